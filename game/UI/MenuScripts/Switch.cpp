/*
 * Stores the switch's value and mirrors it into the animator that Awake looks up, skipping the
 * animator when there is none.
 */
#include "game/UI/MenuScripts/Switch.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"

namespace UI {

void Switch::Awake() {
    m_Animator = GetComponent<engine::Animator>();
    if (m_Animator) {
        m_Animator->SetKeepStateOnDisable(true);
    }
}

void Switch::SetIsOn(bool isOn) {
    m_IsOn = isOn;
    if (m_Animator) {
        m_Animator->SetBool(IsOnParameter, isOn);
    }
}

} // namespace UI
