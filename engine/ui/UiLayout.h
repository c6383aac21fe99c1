// The layout pass of a UI tree, run before the pointer is routed and before drawing: safe-area
// panels take the safe area, panels too big for their parent shrink, content size fitters size
// their objects, and layout groups place their children; inner objects first, so a parent sees its
// children's final sizes.
#pragma once

namespace engine {

class GameObject;

class UiLayout {
  public:
    static void Rebuild(GameObject& root);
};

} // namespace engine
