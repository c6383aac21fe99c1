#include "engine/ui/UiPainter.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

UiPainter::UiPainter(Renderer& renderer, float pixelsPerUnit)
    : m_Renderer(&renderer), m_PixelsPerUnit(pixelsPerUnit),
      m_RendererHeight(static_cast<float>(renderer.Height())), m_Affines{UiAffine{}},
      m_Clips{std::nullopt}, m_Alphas{1.0f} {}

UiPainter::~UiPainter() {
    SDL_RenderSetClipRect(m_Renderer->SDL(), nullptr);
}

float UiPainter::PixelsPerUnit() const {
    return m_PixelsPerUnit * m_Affines.back().scale.y;
}

SDL_FRect UiPainter::ToPixels(const UiRect& rect) const {
    const UiRect r = m_Affines.back().Apply(rect);
    return {r.x * m_PixelsPerUnit, m_RendererHeight - r.YMax() * m_PixelsPerUnit,
            r.width * m_PixelsPerUnit, r.height * m_PixelsPerUnit};
}

Color UiPainter::Faded(Color color) const {
    return {color.r, color.g, color.b, color.a * Alpha()};
}

void UiPainter::FillRect(const UiRect& rect, Color color, float cornerRadius) {
    const Color faded = Faded(color);
    if (faded.a <= 0.0f || !IsVisible(rect)) {
        return;
    }
    const SDL_FRect px = ToPixels(rect);
    const float radius = std::min({cornerRadius * PixelsPerUnit(), px.w * 0.5f, px.h * 0.5f});
    if (radius < 0.5f) {
        m_Renderer->FillRect(px, faded);
        return;
    }
    // A fan around the centre through the four quarter circles.
    const SDL_Color c{Color::Byte(faded.r), Color::Byte(faded.g), Color::Byte(faded.b),
                      Color::Byte(faded.a)};
    const int steps = std::clamp(static_cast<int>(radius / 2.0f), 3, 16);
    const SDL_FPoint centres[4] = {{px.x + px.w - radius, px.y + radius},
                                   {px.x + radius, px.y + radius},
                                   {px.x + radius, px.y + px.h - radius},
                                   {px.x + px.w - radius, px.y + px.h - radius}};
    std::vector<SDL_Vertex> vertices;
    vertices.push_back({{px.x + px.w * 0.5f, px.y + px.h * 0.5f}, c, {0, 0}});
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= steps; ++i) {
            const float angle = (static_cast<float>(corner) + static_cast<float>(i) / steps) *
                                std::numbers::pi_v<float> * 0.5f;
            vertices.push_back({{centres[corner].x + std::cos(angle) * radius,
                                 centres[corner].y - std::sin(angle) * radius},
                                c,
                                {0, 0}});
        }
    }
    std::vector<int> indices;
    const int ring = static_cast<int>(vertices.size()) - 1;
    for (int i = 0; i < ring; ++i) {
        indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % ring});
    }
    SDL_RenderGeometry(m_Renderer->SDL(), nullptr, vertices.data(),
                       static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void UiPainter::DrawSprite(const Sprite& sprite, const UiRect& rect, Color color) {
    const Color faded = Faded(color);
    if (faded.a > 0.0f && IsVisible(rect)) {
        m_Renderer->DrawSprite(sprite, ToPixels(rect), faded);
    }
}

void UiPainter::DrawTexture(SDL_Texture* texture, const SDL_FRect& pixels, Color color) {
    const Color faded = Faded(color);
    if (texture != nullptr && faded.a > 0.0f) {
        m_Renderer->DrawTexture(texture, pixels, faded);
    }
}

void UiPainter::PushAffine(const UiAffine& affine) {
    m_Affines.push_back(m_Affines.back().After(affine));
}

void UiPainter::PopAffine() {
    if (m_Affines.size() > 1) {
        m_Affines.pop_back();
    }
}

void UiPainter::PushClip(const UiRect& rect) {
    SDL_FRect px = ToPixels(rect);
    if (const auto& outer = m_Clips.back()) {
        SDL_FRect both{};
        if (!SDL_IntersectFRect(&px, &*outer, &both)) {
            both = {px.x, px.y, 0.0f, 0.0f};
        }
        px = both;
    }
    m_Clips.push_back(px);
    ApplyClip();
}

void UiPainter::PopClip() {
    if (m_Clips.size() > 1) {
        m_Clips.pop_back();
        ApplyClip();
    }
}

void UiPainter::ApplyClip() const {
    const auto& clip = m_Clips.back();
    if (!clip) {
        SDL_RenderSetClipRect(m_Renderer->SDL(), nullptr);
        return;
    }
    // An empty clip rectangle means "no clipping" to SDL, so a closed clip gets a spot
    // outside the target.
    SDL_Rect pixels{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                    static_cast<int>(std::ceil(clip->x + clip->w) - std::floor(clip->x)),
                    static_cast<int>(std::ceil(clip->y + clip->h) - std::floor(clip->y))};
    if (clip->w <= 0.0f || clip->h <= 0.0f) {
        pixels = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(m_Renderer->SDL(), &pixels);
}

bool UiPainter::IsVisible(const UiRect& rect) const {
    const auto& clip = m_Clips.back();
    if (!clip) {
        return true;
    }
    const SDL_FRect px = ToPixels(rect);
    SDL_FRect both{};
    return SDL_IntersectFRect(&px, &*clip, &both) == SDL_TRUE;
}

void UiPainter::PushAlpha(float alpha) {
    m_Alphas.push_back(m_Alphas.back() * alpha);
}

void UiPainter::PopAlpha() {
    if (m_Alphas.size() > 1) {
        m_Alphas.pop_back();
    }
}

} // namespace engine
