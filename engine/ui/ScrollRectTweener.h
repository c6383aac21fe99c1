// Scrolls a scroll view (on the same object) to a normalised position over a duration, easing
// out; a new drag on the view cancels the tween.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class ScrollRectTweener : public ComponentOf<ScrollRectTweener> {
  public:
    void ScrollHorizontal(float normalized, float duration);
    void ScrollVertical(float normalized, float duration);
    bool IsTweening() const { return m_Active; }
    void Stop() { m_Active = false; }

    void Update() override;

  private:
    void Begin(bool horizontal, float normalized, float duration);

    bool m_Active = false;
    bool m_Horizontal = true;
    float m_From = 0.0f;
    float m_To = 0.0f;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
};

} // namespace engine
