/*
 * Turns canvas-space drawing calls into renderer calls. Transforms, clips and alphas each have a
 * stack whose top entry already combines all the enclosing ones, so drawing reads only the top.
 * Each push needs its matching pop, in reverse order.
 */
#include "engine/ui/UiPainter.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RoundedCorners.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Each stack starts with a neutral entry that the pops refuse to remove, so back() is valid even
// after an unmatched pop.
UiPainter::UiPainter(Renderer& renderer, float pixelsPerUnit)
    : m_Renderer(&renderer), m_PixelsPerUnit(pixelsPerUnit),
      m_RendererHeight(static_cast<float>(renderer.Height())), m_Affines{UiAffine{}},
      m_Clips{std::nullopt}, m_Alphas{1.0f} {}

// The renderer outlives this painter's clip, so the clip is lifted for whatever draws next.
UiPainter::~UiPainter() {
    m_Renderer->SetClip(nullptr);
}

float UiPainter::PixelsPerUnit() const {
    return m_PixelsPerUnit * m_Affines.back().scale.y;
}

SDL_FRect UiPainter::ToPixels(const UiRect& rect) const {
    const UiRect r = m_Affines.back().Apply(rect);
    // The y axis flips, so the top edge comes from YMax: at 2 pixels per unit and a height of 600,
    // a rectangle from y 10 to 30 starts at 600 - 60 = 540.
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
    // The radius is capped at half the shorter side, where the corners meet.
    const float radius = std::min({cornerRadius * PixelsPerUnit(), px.w * 0.5f, px.h * 0.5f});
    RoundedCorners::Fill(*m_Renderer, px, radius, faded);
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
    // The new map applies first and the enclosing one second, so nested scales multiply.
    m_Affines.push_back(m_Affines.back().After(affine));
}

void UiPainter::PopAffine() {
    if (m_Affines.size() > 1) {
        m_Affines.pop_back();
    }
}

void UiPainter::PushClip(const UiRect& rect) {
    // The clip is stored in pixels, so later affine pushes do not move it.
    SDL_FRect px = ToPixels(rect);
    if (const auto& outer = m_Clips.back()) {
        SDL_FRect both{};
        if (!SDL_IntersectFRect(&px, &*outer, &both)) {
            // Without an overlap the clip becomes empty rather than absent, which hides everything
            // until the pop.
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
        m_Renderer->SetClip(nullptr);
        return;
    }
    // An empty clip rectangle means "no clipping" to SDL, so a closed clip gets a spot
    // outside the target.
    SDL_Rect pixels{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                    static_cast<int>(std::ceil(clip->x + clip->w) - std::floor(clip->x)),
                    static_cast<int>(std::ceil(clip->y + clip->h) - std::floor(clip->y))};
    // The test uses the unrounded size because rounding outward can widen an empty clip: x 10.4
    // with width 0 gives 11 - 10 = 1 pixel.
    if (clip->w <= 0.0f || clip->h <= 0.0f) {
        pixels = {-2, -2, 1, 1};
    }
    m_Renderer->SetClip(&pixels);
}

bool UiPainter::IsVisible(const UiRect& rect) const {
    return IsVisiblePixels(ToPixels(rect));
}

bool UiPainter::IsVisiblePixels(const SDL_FRect& pixels) const {
    const auto& clip = m_Clips.back();
    if (!clip) {
        return true;
    }
    SDL_FRect both{};
    return SDL_IntersectFRect(&pixels, &*clip, &both) == SDL_TRUE;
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
