// One pointer event as widgets receive it; positions are in the units of the canvas the press
// started on.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Canvas;

struct PointerEvent {
    Vector2 position;
    Vector2 pressPosition;
    // Movement since the previous event of this press.
    Vector2 delta;
    Canvas* canvas = nullptr;
};

} // namespace engine
