/*
 * Renders one line of text and blits it onto a surface, centred in the given width. Without a font
 * or a rendered label the sheet stays as it was.
 */
#include "tools/zarvo-tool/SheetLabel.h"

#include <SDL.h>

#include <algorithm>

namespace tool {

void SheetLabel::Draw(SDL_Surface* sheet, TTF_Font* font, const std::string& text, int x, int y,
                      int width) {
    if (font == nullptr) {
        return;
    }
    SDL_Surface* label = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{30, 30, 40, 255});
    if (label == nullptr) {
        return;
    }
    SDL_Rect src{0, 0, std::min(label->w, width), label->h};
    // `src.w` never exceeds `width`, so a 40-pixel label in a 100-pixel cell starts 30 pixels in.
    SDL_Rect dst{x + (width - src.w) / 2, y, src.w, src.h};
    SDL_BlitSurface(label, &src, sheet, &dst);
    SDL_FreeSurface(label);
}

} // namespace tool
