// Where content sits inside a box: one of nine spots, rows from the top.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The spot as fractions: x 0 left .. 1 right, y 0 top .. 1 bottom.
constexpr Vector2 AnchorFractions(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

} // namespace engine
