// The UI's fonts: DejaVu Sans (regular and bold) opened once per pixel size and kept for the
// life of the process.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <string>

namespace engine {

enum class FontStyle { Normal, Bold };

class Font {
  public:
    // The font of `style` whose em is `pixelSize` pixels high. nullptr when the font file
    // cannot be opened (logged once per file and size), so text simply stays undrawn.
    static TTF_Font* Get(FontStyle style, int pixelSize);

    // The folder the font files are read from; DejaVu's Debian folder by default.
    static void SetDirectory(std::string directory);
    static const std::string& Directory();

    // Closes every open font (before TTF_Quit).
    static void CloseAll();
    // Changes whenever open fonts were closed: font pointers from an older one are gone.
    static std::uint64_t Generation();
};

} // namespace engine
