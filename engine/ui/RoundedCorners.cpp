/*
 * Covers a rectangle with seven pieces that do not overlap: four tinted corner textures and three
 * plain fills. Fill first snaps the edges and the radius to whole pixels, then asks Corner for the
 * texture, which is looked up by renderer id and radius and built by MakeCorner on first use. When
 * there is no texture to draw, a single square fill replaces all seven pieces.
 */
#include "engine/ui/RoundedCorners.h"

#include "engine/render/Renderer.h"

#include <SDL_render.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr int Samples = 4; // per pixel side, for the edge coverage

// The top-left quarter of a disc of that radius, white with coverage in alpha.
SDL_Texture* MakeCorner(SDL_Renderer* renderer, int radius) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(radius * radius));
    const float r = static_cast<float>(radius);
    for (int y = 0; y < radius; ++y) {
        for (int x = 0; x < radius; ++x) {
            int inside = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    // The disc's centre is the texture's bottom-right corner, so samples are
                    // measured from (radius, radius). With radius 4, the first sample of pixel 0
                    // lies at 0.125 - 4 = -3.875.
                    const float px = static_cast<float>(x) + (sx + 0.5f) / Samples - r;
                    const float py = static_cast<float>(y) + (sy + 0.5f) / Samples - r;
                    inside += px * px + py * py <= r * r ? 1 : 0;
                }
            }
            // Of 16 samples, 8 inside the disc give 8 * 255 / 16 = 127; all 16 give exactly 255.
            const auto alpha = static_cast<std::uint32_t>(inside * 255 / (Samples * Samples));
            pixels[static_cast<std::size_t>(y * radius + x)] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, radius, radius);
    if (texture != nullptr) {
        Renderer::NoteTextureMade();
        // The last argument is the length of a row in bytes, at four bytes a pixel.
        SDL_UpdateTexture(texture, nullptr, pixels.data(), radius * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

SDL_Texture* Corner(const Renderer& renderer, int radius) {
    // Textures die with their renderer; a renderer's id is never reused, so old entries are
    // never looked up again.
    static std::map<std::pair<std::uint64_t, int>, SDL_Texture*> corners;
    const auto key = std::make_pair(renderer.Id(), radius);
    auto found = corners.find(key);
    // A null result is stored as well, so a failed radius is not tried again for that renderer.
    if (found == corners.end()) {
        found = corners.emplace(key, MakeCorner(renderer.SDL(), radius)).first;
    }
    return found->second;
}

// Opaque fills need no blending, which a software target does much faster.
void FillPlain(Renderer& renderer, std::initializer_list<SDL_FRect> rects, Color color) {
    // Translucent colours leave the blend state alone and so rely on blending already being on,
    // which is how an opaque fill leaves it.
    const bool opaque = Color::Byte(color.a) == 255;
    if (opaque) {
        renderer.SetBlending(false);
    }
    for (const SDL_FRect& rect : rects) {
        renderer.FillRect(rect, color);
    }
    if (opaque) {
        renderer.SetBlending(true);
    }
}

} // namespace

void RoundedCorners::Fill(Renderer& renderer, const SDL_FRect& pixels, float radius, Color color) {
    // Whole pixels, so corners and fills meet without seams.
    const float x0 = std::round(pixels.x);
    const float y0 = std::round(pixels.y);
    const float x1 = std::round(pixels.x + pixels.w);
    const float y1 = std::round(pixels.y + pixels.h);
    // The radius stops at half the shorter side so that opposite corners cannot overlap: a 100 by
    // 30 rectangle asked for 20 gets min(20, 50, 15) = 15.
    const int r = static_cast<int>(
        std::min({std::round(radius), std::floor((x1 - x0) / 2), std::floor((y1 - y0) / 2)}));
    SDL_Texture* corner = r >= 1 ? Corner(renderer, r) : nullptr;
    if (corner == nullptr) {
        // Square corners keep the exact (unrounded) edges.
        FillPlain(renderer, {pixels}, color);
        return;
    }
    const float f = static_cast<float>(r);
    // One top-left texture serves all four corners by mirroring it.
    const struct {
        float x, y;
        int flip;
    } corners[] = {{x0, y0, SDL_FLIP_NONE},
                   {x1 - f, y0, SDL_FLIP_HORIZONTAL},
                   {x0, y1 - f, SDL_FLIP_VERTICAL},
                   {x1 - f, y1 - f, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL}};
    for (const auto& c : corners) {
        const SDL_FRect target{c.x, c.y, f, f};
        renderer.DrawTextureExact(corner, target, color, c.flip);
    }
    // The top strip, the full-width middle and the bottom strip share no pixel with each other or
    // the corners; an overlap would show as a darker band in a translucent colour.
    FillPlain(renderer,
              {{x0 + f, y0, x1 - x0 - 2 * f, f},
               {x0, y0 + f, x1 - x0, y1 - y0 - 2 * f},
               {x0 + f, y1 - f, x1 - x0 - 2 * f, f}},
              color);
}

} // namespace engine
