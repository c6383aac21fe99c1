// The size of the game's screen in pixels. The engine sets it from its options; the window
// layer updates it when the window changes size.
#pragma once

namespace engine {

class Screen {
  public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

} // namespace engine
