/*
 * Shows and hides a spinner through one animator flag. AnimateLoader raises the flag, HideLoader
 * lowers it, and DeactivateLoader ends the cycle, called by the clip's event or, when the object
 * is off the screen, by EndHidingNow.
 */
#include "game/UI/MenuScripts/LoaderWithSpinner.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace UI {

LoaderWithSpinner::LoaderWithSpinner(engine::GameObject* button)
    : m_Button(button), m_IsShownKey(engine::Animator::StringToHash(IsShownParameter)) {}

void LoaderWithSpinner::Awake() {
    SetUp();
}

void LoaderWithSpinner::SetUp() {
    if (m_IsSetUp) {
        return;
    }
    m_IsSetUp = true;
    animator = GetComponent<engine::Animator>();
    if (animator) {
        animator->SetKeepStateOnDisable(true);
        animator->RegisterEvent(DeactivateEvent, *this, [this] { DeactivateLoader(); });
    } else {
        engine::Log::Error("LoaderWithSpinner on " + GetGameObject().Name() +
                           " has no animation controller");
    }
    if (m_Button) {
        m_Button->SetActive(false);
    }
}

void LoaderWithSpinner::AnimateLoader() {
    // This call may come before Awake. SetUp hides the button, so it has to run before the button
    // is shown below; Awake's own call then returns early and cannot hide it again.
    SetUp();
    m_IsUp = true;
    if (m_Button) {
        m_Button->SetActive(true);
    }
    if (animator) {
        animator->SetBool(m_IsShownKey, true);
        // Starts the show animation now, so an answer that comes before the next frame
        // still ends in the hide animation.
        animator->Advance(0.0f);
    }
}

void LoaderWithSpinner::HideLoader() {
    SetUp();
    if (animator) {
        animator->SetBool(m_IsShownKey, false);
        animator->Advance(0.0f);
    }
    if (m_IsUp && !GetGameObject().ActiveInHierarchy()) {
        EndHidingNow();
    }
}

void LoaderWithSpinner::OnDisable() {
    // Only a hide already under way is cut short; a spinner still meant to be shown stays up.
    if (m_IsUp && animator && !animator->GetBool(m_IsShownKey)) {
        EndHidingNow();
    }
}

void LoaderWithSpinner::EndHidingNow() {
    const engine::AnimatorController* controller = animator ? animator->Controller() : nullptr;
    if (controller != nullptr && !controller->states.empty()) {
        animator->Play(controller->states.front().name); // the controller's resting state
    }
    DeactivateLoader();
}

void LoaderWithSpinner::DeactivateLoader() {
    // Cleared before the listeners run: Loader's handler deactivates its object, and if that
    // disables this spinner too, OnDisable must not end the hide a second time.
    m_IsUp = false;
    if (m_Button) {
        m_Button->SetActive(false);
    }
    if (onLoaderHiddenDelegate.HasHandlers()) {
        onLoaderHiddenDelegate.Invoke();
    }
}

} // namespace UI
