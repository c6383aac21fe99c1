/*
 * Keeps one process-wide cache of SDL_ttf fonts keyed by style and pixel size, which Font's static
 * functions share. Get starts SDL_ttf on demand and opens a font on first request; closing the
 * fonts empties the cache and raises the generation, so holders of old pointers can tell that they
 * are stale.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <map>
#include <utility>

namespace engine {
namespace {

struct FontCache {
    std::string directory = "/usr/share/fonts/truetype/dejavu";
    std::map<std::pair<FontStyle, int>, TTF_Font*> open;
    std::uint64_t generation = 1;

    // Fonts close at exit, unless SDL_ttf was shut down first and closing would touch its
    // freed state.
    ~FontCache() {
        if (TTF_WasInit() > 0) {
            Close();
        }
    }
    void Close() {
        for (auto& [key, font] : open) {
            // Failed opens are stored as nullptr and have nothing to close.
            if (font != nullptr) {
                TTF_CloseFont(font);
            }
        }
        open.clear();
        ++generation;
    }
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

const char* FileName(FontStyle style) {
    return style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

bool EnsureTtf() {
    if (TTF_WasInit() > 0) {
        return true;
    }
    if (TTF_Init() != 0) {
        Log::Error(std::string("Font: cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    return true;
}

} // namespace

// The cache owns the returned font: callers must not close it, nor keep it past a change of
// Generation().
TTF_Font* Font::Get(FontStyle style, int pixelSize) {
    if (pixelSize < 1 || !EnsureTtf()) {
        return nullptr;
    }
    FontCache& cache = Cache();
    const auto key = std::make_pair(style, pixelSize);
    if (const auto found = cache.open.find(key); found != cache.open.end()) {
        return found->second;
    }
    const std::string path = cache.directory + "/" + FileName(style);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr) {
        Log::Error("Font: cannot open " + path + ": " + TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    // A failure is remembered too, so it is reported once, not every frame.
    cache.open.emplace(key, font);
    return font;
}

void Font::SetDirectory(std::string directory) {
    // The key does not include the folder, so without this fonts from the old one would still be
    // returned. It also forgets failed opens, which are then tried again.
    CloseAll();
    Cache().directory = std::move(directory);
}

const std::string& Font::Directory() {
    return Cache().directory;
}

void Font::CloseAll() {
    Cache().Close();
}

std::uint64_t Font::Generation() {
    return Cache().generation;
}

} // namespace engine
