// The rectangle maths of the UI: where a rectangle with anchors, pivot, size delta and
// anchored position lands inside its parent, and how a canvas scales its reference resolution
// to the screen.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct RectPlacement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition;
};

class RectLayout {
  public:
    // The rectangle inside `parent`. The anchors mark fractions of the parent; the size is the
    // span between the anchors plus `sizeDelta`; `anchoredPosition` offsets the pivot from the
    // point the pivot fraction marks between the anchors. `scale` grows the rectangle about
    // its pivot.
    static UiRect Place(const UiRect& parent, const RectPlacement& placement,
                        Vector2 scale = {1.0f, 1.0f});

    // The size delta that gives the rectangle `size` with its current anchors.
    static Vector2 SizeDeltaFor(const UiRect& parent, const RectPlacement& placement, Vector2 size);

    // Canvas units per screen pixel are 1 / this factor. `match` 0 follows the width, 1 the
    // height, values between blend the two on a logarithmic scale.
    static float ScaleFactor(Vector2 screen, Vector2 reference, float match);
};

} // namespace engine
