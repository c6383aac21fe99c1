#include "engine/render/TextureCache.h"

#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

int RoundUp(int pixels) {
    const int clamped = std::clamp(pixels, 1, TextureCache::MaxSide);
    return (clamped + TextureCache::SizeStep - 1) / TextureCache::SizeStep * TextureCache::SizeStep;
}

} // namespace

TextureCache::~TextureCache() {
    for (auto& [key, entry] : m_Entries) {
        SDL_DestroyTexture(entry.texture);
    }
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int width, int height) {
    const Key key = sprite.IsVector() ? Key{sprite.Id(), RoundUp(width), RoundUp(height)}
                                      : Key{sprite.Id(), 0, 0};
    if (auto found = m_Entries.find(key); found != m_Entries.end()) {
        found->second.lastUsed = m_Frame;
        return found->second.texture;
    }
    Sprite::SurfacePtr pixels = sprite.Rasterise(std::get<1>(key), std::get<2>(key));
    SDL_Texture* texture =
        pixels ? SDL_CreateTextureFromSurface(m_Renderer, pixels.get()) : nullptr;
    if (texture == nullptr) {
        Log::Error("TextureCache: cannot make a texture of " + sprite.Name() + ": " +
                   SDL_GetError());
        return nullptr;
    }
    Renderer::NoteTextureMade();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    m_Entries.emplace(key, Entry{texture, m_Frame});
    return texture;
}

void TextureCache::EndFrame() {
    ++m_Frame;
    if (m_Entries.size() <= EvictAbove) {
        return;
    }
    std::erase_if(m_Entries, [this](auto& item) {
        if (m_Frame - item.second.lastUsed <= KeepFrames) {
            return false;
        }
        SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

} // namespace engine
