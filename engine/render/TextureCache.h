// The textures of one SDL renderer, made from sprites on demand. An SVG gets a texture per
// shown size (rounded up to a step so small size changes reuse one); textures not used for a
// while are freed once the cache grows large. When the renderer draws in software, a picture
// shown at another size than its texture's is also kept scaled to that size: SDL would scale
// it again on every frame, with the same result.
#pragma once

#include "engine/render/Sprite.h"

#include <SDL_render.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace engine {

class TextureCache {
  public:
    static constexpr int SizeStep = 16;
    static constexpr int MaxSide = 4096;
    static constexpr size_t EvictAbove = 256;
    static constexpr std::uint64_t KeepFrames = 120;
    // The scaled copies kept hold at most this many pixels; the least recently drawn go first.
    static constexpr std::int64_t ScaledPixels = 16 * 1024 * 1024;

    explicit TextureCache(SDL_Renderer* renderer);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The texture to draw `sprite` at width x height pixels; nullptr when it cannot be made.
    SDL_Texture* Get(const Sprite& sprite, int width, int height);
    // As Get, for drawing at exactly drawWidth x drawHeight pixels: on a software renderer the
    // texture is then already that size.
    SDL_Texture* GetScaled(const Sprite& sprite, int width, int height, int drawWidth,
                           int drawHeight);
    // Frees textures unused for KeepFrames frames when there are more than EvictAbove.
    void EndFrame();
    size_t Count() const { return m_Entries.size(); }
    size_t ScaledCount() const { return m_Scaled.size(); }

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        // The texture's pixels, kept to scale them from (software renderers only).
        Sprite::SurfacePtr pixels;
    };
    using Key = std::tuple<std::uint64_t, int, int>;
    using ScaledKey = std::tuple<Key, int, int>;

    static Key KeyOf(const Sprite& sprite, int width, int height);
    SDL_Texture* MakeTexture(SDL_Surface& pixels, const std::string& name);
    SDL_Texture* Scale(const Entry& from, const std::string& name, int width, int height);
    void EvictScaled();

    SDL_Renderer* m_Renderer;
    bool m_ScalesInSoftware = false;
    std::map<Key, Entry> m_Entries;
    std::map<ScaledKey, Entry> m_Scaled;
    std::int64_t m_ScaledPixels = 0;
    std::uint64_t m_Frame = 0;
};

} // namespace engine
