// Fades a whole widget tree (alpha multiplies everything drawn below it), and can make it
// ignore the pointer or stop its buttons and fields from reacting.
#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public ComponentOf<CanvasGroup>, public AnimationTarget {
  public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }

    // An animation's alpha fades the whole group.
    void SetAnimatedAlpha(float alpha) override { m_Alpha = alpha; }

  private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

} // namespace engine
