/*
 * Passes a tap on to the menu as a request and leaves the dot's look alone; the look changes when
 * the menu calls Select or Deselect.
 */
#include "game/UI/MenuScripts/SkinSelectorCircle.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace UI {

SkinSelectorCircle::SkinSelectorCircle(engine::Button* button) : m_Button(button) {}

void SkinSelectorCircle::Awake() {
    m_Animator = GetComponent<engine::Animator>();
    if (m_Animator) {
        // Keeps the dot's selected state when the screen is hidden and shown again.
        m_Animator->SetKeepStateOnDisable(true);
    }
    if (m_Button) {
        m_Button->onClick.Add(this, &SkinSelectorCircle::SelectOnClick);
    }
}

void SkinSelectorCircle::SelectOnClick() {
    if (selectorDelegate.HasHandlers()) {
        selectorDelegate.Invoke(circleIndex, true);
    }
}

void SkinSelectorCircle::Select(bool animated) {
    if (!m_Animator) {
        return;
    }
    // The bool is set in both cases, so that after the jump below the animator's parameter agrees
    // with the state it plays.
    m_Animator->SetBool(IsSelectedParameter, true);
    if (!animated) {
        m_Animator->Play(SelectedState, 1.0f);
    }
}

void SkinSelectorCircle::Deselect() {
    if (m_Animator) {
        m_Animator->SetBool(IsSelectedParameter, false);
    }
}

} // namespace UI
