// A scale-and-offset map from one UI space to another (no rotation): how a scaled widget's own
// layout space lands in its canvas.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct UiAffine {
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset;

    constexpr Vector2 Apply(Vector2 p) const {
        return {p.x * scale.x + offset.x, p.y * scale.y + offset.y};
    }
    constexpr UiRect Apply(const UiRect& r) const {
        const Vector2 a = Apply(r.Min());
        return {a.x, a.y, r.width * scale.x, r.height * scale.y};
    }
    // The point of the source space that maps to `p`; a zero scale maps everything to offset.
    constexpr Vector2 Invert(Vector2 p) const {
        return {scale.x != 0.0f ? (p.x - offset.x) / scale.x : 0.0f,
                scale.y != 0.0f ? (p.y - offset.y) / scale.y : 0.0f};
    }
    // First `inner`, then this.
    constexpr UiAffine After(const UiAffine& inner) const {
        return {{scale.x * inner.scale.x, scale.y * inner.scale.y}, Apply(inner.offset)};
    }
    // Scaling by `s` about the point `about`.
    static constexpr UiAffine ScaleAbout(Vector2 about, Vector2 s) {
        return {s, {about.x - about.x * s.x, about.y - about.y * s.y}};
    }
};

} // namespace engine
