#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The longest prefix (whole characters) of `word` that fits in `maxWidth`; at least one
// character, so a too-narrow box still makes progress.
std::size_t FittingPrefix(TTF_Font* font, std::string_view word, int maxWidth) {
    std::size_t best = 0;
    std::size_t at = 0;
    while (at < word.size()) {
        std::size_t next = at + 1;
        while (next < word.size() && IsContinuation(word[next])) {
            ++next;
        }
        if (best > 0 && TextLayout::Width(font, word.substr(0, next)) > maxWidth) {
            break;
        }
        best = next;
        at = next;
    }
    return best;
}

// Where a word too wide for its line may end a line without being split: just after the last
// '/' or '\\' of the part that fits (a path breaks between its folders). 0 when there is none.
std::size_t AfterLastSeparator(std::string_view word, std::size_t fit) {
    const std::size_t separator = word.substr(0, fit).find_last_of("/\\");
    const bool usable = separator != std::string_view::npos && separator > 0;
    return usable && separator + 1 < word.size() ? separator + 1 : 0;
}

void WrapParagraph(TTF_Font* font, std::string_view paragraph, int maxWidth,
                   std::vector<TextLine>& lines) {
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // The next word with the blanks that lead it.
        std::size_t end = paragraph.find_first_not_of(' ', at);
        end = end == std::string_view::npos ? paragraph.size() : paragraph.find(' ', end);
        end = end == std::string_view::npos ? paragraph.size() : end;
        std::string_view piece = paragraph.substr(at, end - at);
        const std::string candidate = line + std::string(piece);
        if (line.empty() || TextLayout::Width(font, candidate) <= maxWidth) {
            line = candidate;
            at = end;
        } else {
            lines.push_back({line, TextLayout::Width(font, line)});
            line.clear();
            at = paragraph.find_first_not_of(' ', at);
            at = at == std::string_view::npos ? paragraph.size() : at;
            continue;
        }
        // A single word wider than the box ends a line after a path separator, else is split
        // between characters.
        while (TextLayout::Width(font, line) > maxWidth) {
            const std::size_t fit = FittingPrefix(font, line, maxWidth);
            if (fit >= line.size()) {
                break;
            }
            const std::size_t separator = AfterLastSeparator(line, fit);
            const std::size_t cut = separator > 0 ? separator : fit;
            lines.push_back({line.substr(0, cut), TextLayout::Width(font, line.substr(0, cut)),
                             separator == 0});
            line.erase(0, cut);
        }
    }
    lines.push_back({line, TextLayout::Width(font, line)});
}

} // namespace

int TextLayout::Width(TTF_Font* font, std::string_view text) {
    if (font == nullptr || text.empty()) {
        return 0;
    }
    int width = 0;
    int height = 0;
    const std::string copy(text);
    return TTF_SizeUTF8(font, copy.c_str(), &width, &height) == 0 ? width : 0;
}

std::vector<TextLine> TextLayout::Lines(TTF_Font* font, std::string_view text, int maxWidth) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (maxWidth > 0 && font != nullptr) {
            WrapParagraph(font, paragraph, maxWidth, lines);
        } else {
            lines.push_back({std::string(paragraph), Width(font, paragraph)});
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

TextLine TextLayout::Ellipsized(TTF_Font* font, std::string_view line, int maxWidth) {
    static constexpr std::string_view Ellipsis = "\xE2\x80\xA6"; // …
    if (Width(font, line) <= maxWidth) {
        return {std::string(line), Width(font, line)};
    }
    std::string kept(line);
    while (!kept.empty()) {
        std::size_t cut = kept.size() - 1;
        while (cut > 0 && IsContinuation(kept[cut])) {
            --cut;
        }
        kept.erase(cut);
        const std::string candidate = kept + std::string(Ellipsis);
        if (Width(font, candidate) <= maxWidth) {
            return {candidate, Width(font, candidate)};
        }
    }
    return {std::string(Ellipsis), Width(font, Ellipsis)};
}

} // namespace engine
