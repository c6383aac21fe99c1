/*
 * Stateless arithmetic that treats x and y alike and apart. SizeDeltaFor undoes the size step of
 * Place at scale 1.
 */
#include "engine/ui/RectLayout.h"

#include <cmath>

namespace engine {
namespace {

struct Span {
    float start;
    float size;
};

// Parent 0 to 200, anchors 0.25 and 0.75, pivot 0.5, delta -20, position 10: the size is 100 - 20
// = 80, the pivot lands at 50 + 50 + 10 = 110, and the span starts at 70.
Span PlaceAxis(float parentStart, float parentSize, float anchorMin, float anchorMax, float pivot,
               float sizeDelta, float position, float scale) {
    const float anchorStart = parentStart + parentSize * anchorMin;
    const float anchorSize = parentSize * (anchorMax - anchorMin);
    const float size = (anchorSize + sizeDelta) * scale;
    const float pivotAt = anchorStart + anchorSize * pivot + position;
    return {pivotAt - size * pivot, size};
}

} // namespace

UiRect RectLayout::Place(const UiRect& parent, const RectPlacement& p, Vector2 scale) {
    const Span x = PlaceAxis(parent.x, parent.width, p.anchorMin.x, p.anchorMax.x, p.pivot.x,
                             p.sizeDelta.x, p.anchoredPosition.x, scale.x);
    const Span y = PlaceAxis(parent.y, parent.height, p.anchorMin.y, p.anchorMax.y, p.pivot.y,
                             p.sizeDelta.y, p.anchoredPosition.y, scale.y);
    return {x.start, y.start, x.size, y.size};
}

Vector2 RectLayout::SizeDeltaFor(const UiRect& parent, const RectPlacement& p, Vector2 size) {
    return {size.x - parent.width * (p.anchorMax.x - p.anchorMin.x),
            size.y - parent.height * (p.anchorMax.y - p.anchorMin.y)};
}

float RectLayout::ScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        return 1.0f;
    }
    // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, where a
    // plain average gives 1.25.
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

} // namespace engine
