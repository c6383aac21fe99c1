// Clips the drawing of its object's children to its rectangle, and lets the pointer reach them
// only inside it (a scroll view's viewport).
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class RectMask : public ComponentOf<RectMask> {};

} // namespace engine
