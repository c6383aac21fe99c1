// The textures of one SDL renderer, made from sprites on demand. An SVG gets a texture per
// shown size (rounded up to a step so small size changes reuse one); textures not used for a
// while are freed once the cache grows large.
#pragma once

#include "engine/render/Sprite.h"

#include <SDL_render.h>

#include <cstdint>
#include <map>
#include <tuple>

namespace engine {

class TextureCache {
  public:
    static constexpr int SizeStep = 16;
    static constexpr int MaxSide = 4096;
    static constexpr size_t EvictAbove = 256;
    static constexpr std::uint64_t KeepFrames = 120;

    explicit TextureCache(SDL_Renderer* renderer) : m_Renderer(renderer) {}
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The texture to draw `sprite` at width x height pixels; nullptr when it cannot be made.
    SDL_Texture* Get(const Sprite& sprite, int width, int height);
    // Frees textures unused for KeepFrames frames when there are more than EvictAbove.
    void EndFrame();
    size_t Count() const { return m_Entries.size(); }

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::uint64_t, int, int>;

    SDL_Renderer* m_Renderer;
    std::map<Key, Entry> m_Entries;
    std::uint64_t m_Frame = 0;
};

} // namespace engine
