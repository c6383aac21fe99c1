// Reads an SVG's own size (the pixels it has when drawn at scale 1) from its root element's
// width, height and viewBox, without drawing it, so loading art stays cheap.
#pragma once

#include "engine/math/Vector2.h"

#include <optional>
#include <string_view>

namespace engine {

class SvgSize {
  public:
    // The whole-pixel size the rasteriser gives the picture at scale 1, or nullopt when the
    // root element does not state it plainly (units other than px, percentages, no size at
    // all): the caller then has to draw the picture to learn it.
    static std::optional<Vector2> Read(std::string_view svg);
};

} // namespace engine
