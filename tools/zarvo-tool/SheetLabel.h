// A caption on a contact sheet: dark text centred under a cell, cut to the cell's width.
#pragma once

#include <SDL_ttf.h>

#include <string>

struct SDL_Surface;

namespace tool {

class SheetLabel {
  public:
    static constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static void Draw(SDL_Surface* sheet, TTF_Font* font, const std::string& text, int x, int y,
                     int width);
};

} // namespace tool
