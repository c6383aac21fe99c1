// Draws one canvas's widgets with the frame's renderer: converts canvas units (origin
// bottom-left) to renderer pixels (origin top-left) and keeps the nested state of a tree
// walk: extra scaling (a pressed button), clipping (a scroll viewport) and group alpha.
#pragma once

#include "engine/render/Color.h"
#include "engine/ui/UiAffine.h"
#include "engine/ui/UiRect.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <optional>
#include <vector>

namespace engine {

class Renderer;
class Sprite;

class UiPainter {
  public:
    // `pixelsPerUnit` is the canvas scale factor in renderer pixels.
    UiPainter(Renderer& renderer, float pixelsPerUnit);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    Renderer& GetRenderer() const { return *m_Renderer; }
    // Renderer pixels per canvas unit, with the current extra scale.
    float PixelsPerUnit() const;
    SDL_FRect ToPixels(const UiRect& rect) const;

    // A rectangle of colour, its corners rounded by `cornerRadius` canvas units.
    void FillRect(const UiRect& rect, Color color, float cornerRadius = 0.0f);
    void DrawSprite(const Sprite& sprite, const UiRect& rect, Color color);
    // A texture at exact renderer pixels (text, already rendered at the right size).
    void DrawTexture(SDL_Texture* texture, const SDL_FRect& pixels, Color color);

    void PushAffine(const UiAffine& affine);
    void PopAffine();
    // Limits drawing to the rectangle (intersected with the current limit).
    void PushClip(const UiRect& rect);
    void PopClip();
    // Multiplies the alpha of everything drawn until the matching pop.
    void PushAlpha(float alpha);
    void PopAlpha();
    float Alpha() const { return m_Alphas.back(); }
    // Whether anything drawn in `rect` could show (inside the clip).
    bool IsVisible(const UiRect& rect) const;
    bool IsVisiblePixels(const SDL_FRect& pixels) const;

  private:
    Color Faded(Color color) const;
    void ApplyClip() const;

    Renderer* m_Renderer;
    float m_PixelsPerUnit;
    float m_RendererHeight;
    std::vector<UiAffine> m_Affines;
    std::vector<std::optional<SDL_FRect>> m_Clips; // in renderer pixels
    std::vector<float> m_Alphas;
};

} // namespace engine
