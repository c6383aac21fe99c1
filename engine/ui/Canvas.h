// The root of a UI tree drawn in screen space on top of the world. Its units are those of a
// reference resolution scaled to the screen (following the width, the height, or a blend);
// canvases with a higher sort order are drawn above and get the pointer first. A canvas
// inside another canvas's tree is simply part of that tree.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {

class Renderer;

class Canvas : public ComponentOf<Canvas> {
  public:
    Canvas() = default;
    Canvas(const Canvas& other);
    ~Canvas() override;
    Canvas& operator=(const Canvas&) = delete;

    Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { m_ReferenceResolution = resolution; }
    // 0 follows the screen width, 1 the height.
    float MatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float match) { m_Match = match; }
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's size in canvas units: the screen divided by the scale factor.
    Vector2 Size() const;
    // Screen pixels (origin bottom-left) to canvas units and back.
    Vector2 ScreenToCanvas(Vector2 pixels) const;
    Vector2 CanvasToScreen(Vector2 point) const;
    static Vector2 ScreenSize();

    // False for a canvas inside another canvas's tree.
    bool IsRootCanvas() const;
    // Which of two canvases with the same sort order came later (is drawn above).
    std::uint64_t Sequence() const { return m_Sequence; }

    void OnEnable() override;
    void OnDisable() override;

    // Lays out and draws the canvas's tree.
    void Draw(Renderer& renderer);

  private:
    Vector2 m_ReferenceResolution{540.0f, 960.0f};
    float m_Match = 0.5f;
    int m_SortingOrder = 0;
    std::uint64_t m_Sequence = 0;
};

} // namespace engine
