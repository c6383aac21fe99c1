/*
 * Keeps the textures made from sprites, so a picture is not rasterised again each time it is
 * drawn. Get finds or makes the base texture; GetScaled builds on it and, with a software
 * renderer, adds a copy at the exact drawn size. Both stamp what they return with the current
 * frame number, and EndFrame advances that number and frees what has gone unused. The cache owns
 * the textures, so a returned pointer lasts only until its entry is evicted.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

// Nearby sizes share one texture, so a sprite that grows slowly is not rasterised at every pixel.
// With a step of 16, for example, 17 to 32 all give 32; 0 and below count as 1.
int RoundUp(int pixels) {
    const int clamped = std::clamp(pixels, 1, TextureCache::MaxSide);
    return (clamped + TextureCache::SizeStep - 1) / TextureCache::SizeStep * TextureCache::SizeStep;
}

// Widened before multiplying, so large sides cannot overflow an int. A failed query leaves both
// sides 0.
std::int64_t PixelsOf(SDL_Texture* texture) {
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    return std::int64_t{width} * height;
}

// A failed query counts as not software, which turns the scaled copies off.
bool ScalesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer)
    : m_Renderer(renderer), m_ScalesInSoftware(ScalesInSoftware(renderer)) {}

// Must run while the renderer still exists, because destroying an SDL renderer frees its textures
// too.
TextureCache::~TextureCache() {
    for (auto& [key, entry] : m_Entries) {
        SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, entry] : m_Scaled) {
        SDL_DestroyTexture(entry.texture);
    }
}

// Rasterise ignores the size for a bitmap, so one key covers all its sizes.
TextureCache::Key TextureCache::KeyOf(const Sprite& sprite, int width, int height) {
    return sprite.IsVector() ? Key{sprite.Id(), RoundUp(width), RoundUp(height)}
                             : Key{sprite.Id(), 0, 0};
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int width, int height) {
    const Key key = KeyOf(sprite, width, height);
    if (auto found = m_Entries.find(key); found != m_Entries.end()) {
        found->second.lastUsed = m_Frame;
        return found->second.texture;
    }
    // Uses the rounded size from the key, not the one asked for, so the texture suits every
    // request that shares the key.
    Sprite::SurfacePtr pixels = sprite.Rasterise(std::get<1>(key), std::get<2>(key));
    SDL_Texture* texture = pixels ? MakeTexture(*pixels, sprite.Name()) : nullptr;
    // A failure is not remembered, so the next call tries again.
    if (texture == nullptr) {
        return nullptr;
    }
    // The pixels are kept only for a software renderer, where Scale reads them later; otherwise
    // they are freed on return.
    m_Entries.emplace(key, Entry{texture, m_Frame,
                                 m_ScalesInSoftware ? std::move(pixels) : Sprite::SurfacePtr{}});
    return texture;
}

SDL_Texture* TextureCache::GetScaled(const Sprite& sprite, int width, int height, int drawWidth,
                                     int drawHeight) {
    SDL_Texture* texture = Get(sprite, width, height);
    if (texture == nullptr || !m_ScalesInSoftware) {
        return texture;
    }
    const Key key = KeyOf(sprite, width, height);
    // Get has just found or stored this key, so the lookup cannot fail.
    const Entry& base = m_Entries.at(key);
    // No copy is made when the base already has the drawn size, or when that size is empty or too
    // large; the base texture serves instead.
    if ((base.pixels->w == drawWidth && base.pixels->h == drawHeight) || drawWidth <= 0 ||
        drawHeight <= 0 || drawWidth > MaxSide || drawHeight > MaxSide) {
        return texture;
    }
    const ScaledKey scaledKey{key, drawWidth, drawHeight};
    if (auto found = m_Scaled.find(scaledKey); found != m_Scaled.end()) {
        found->second.lastUsed = m_Frame;
        return found->second.texture;
    }
    SDL_Texture* scaled = Scale(base, sprite.Name(), drawWidth, drawHeight);
    if (scaled == nullptr) {
        return texture;
    }
    m_Scaled.emplace(scaledKey, Entry{scaled, m_Frame, {}});
    // Adds what PixelsOf will take off again at eviction: a 300 x 200 copy counts 60,000.
    m_ScaledPixels += std::int64_t{drawWidth} * drawHeight;
    return scaled;
}

// The same bilinear scaling SDL's software renderer applies when it draws a texture at another
// size, done once.
SDL_Texture* TextureCache::Scale(const Entry& from, const std::string& name, int width,
                                 int height) {
    // The copy takes the source's pixel format because SDL's stretch needs both surfaces to match.
    Sprite::SurfacePtr scaled(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, from.pixels->format->format));
    if (!scaled || SDL_SoftStretchLinear(from.pixels.get(), nullptr, scaled.get(), nullptr) != 0) {
        Log::Error("TextureCache: cannot scale " + name + ": " + SDL_GetError());
        return nullptr;
    }
    return MakeTexture(*scaled, name);
}

SDL_Texture* TextureCache::MakeTexture(SDL_Surface& pixels, const std::string& name) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_Renderer, &pixels);
    if (texture == nullptr) {
        Log::Error("TextureCache: cannot make a texture of " + name + ": " + SDL_GetError());
        return nullptr;
    }
    Renderer::NoteTextureMade();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void TextureCache::EndFrame() {
    // Advanced before evicting, so textures used in the frame just recorded have an age of 1.
    ++m_Frame;
    EvictScaled();
    // Up to this many base textures stay however old they are; above it, only those past
    // KeepFrames go.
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

// Scaled copies not drawn for KeepFrames frames go; beyond the pixel budget, the least recently
// drawn go too. Runs after a frame is recorded and before it is drawn.
void TextureCache::EvictScaled() {
    const auto evict = [this](auto position) {
        // The size has to be read before the texture is destroyed, or the running total could not
        // be corrected.
        m_ScaledPixels -= PixelsOf(position->second.texture);
        SDL_DestroyTexture(position->second.texture);
        return m_Scaled.erase(position);
    };
    for (auto it = m_Scaled.begin(); it != m_Scaled.end();) {
        it = m_Frame - it->second.lastUsed > KeepFrames ? evict(it) : std::next(it);
    }
    // What this frame draws stays, whatever the budget.
    const std::uint64_t thisFrame = m_Frame - 1;
    while (m_ScaledPixels > ScaledPixels) {
        const auto oldest =
            std::min_element(m_Scaled.begin(), m_Scaled.end(), [](auto& a, auto& b) {
                return a.second.lastUsed < b.second.lastUsed;
            });
        // If even the oldest copy belongs to this frame, they all do. The recorded commands still
        // point at them, so the total may stay over budget until a later frame.
        if (oldest == m_Scaled.end() || oldest->second.lastUsed >= thisFrame) {
            return;
        }
        evict(oldest);
    }
}

} // namespace engine
