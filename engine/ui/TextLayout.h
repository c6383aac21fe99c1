// Breaks a text into the lines a text box shows: at line breaks, and, when wrapping, between
// words (inside a word only when the word alone is too wide: after a path's '/' where it has
// one, else between characters), measured with the font.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    std::string text;
    int width = 0; // pixels
    // The line ends inside a word, not at a path separator: the word alone is wider than the
    // box.
    bool splitsWord = false;
};

class TextLayout {
  public:
    // `maxWidth` <= 0 means no wrapping. Without a font every line has width 0.
    static std::vector<TextLine> Lines(TTF_Font* font, std::string_view text, int maxWidth);
    static int Width(TTF_Font* font, std::string_view text);
    // The line as it stands when it fits in `maxWidth`, otherwise cut between characters and
    // ended with "…" so that it fits (just "…" in a box too narrow for more).
    static TextLine Ellipsized(TTF_Font* font, std::string_view line, int maxWidth);
};

} // namespace engine
