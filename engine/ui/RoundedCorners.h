// Fills rectangles, with smooth (anti-aliased) rounded corners when asked: a quarter-circle
// texture per radius, made once per renderer, drawn at the four corners, with plain fills
// between them.
#pragma once

#include "engine/render/Color.h"

#include <SDL_rect.h>

namespace engine {

class Renderer;

class RoundedCorners {
  public:
    // `pixels` in renderer pixels (top-left origin); `radius` in pixels (0: square).
    static void Fill(Renderer& renderer, const SDL_FRect& pixels, float radius, Color color);
};

} // namespace engine
