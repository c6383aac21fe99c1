/*
 * Relays the end event of the launch clip from the animator to the delegate's listeners; without
 * an Animator on the same object nothing is registered.
 */
#include "game/UI/MenuScripts/LaunchCanvas.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"

namespace UI {

void LaunchCanvas::Awake() {
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->RegisterEvent(AnimationEndedEvent, *this, [this] { AnimationEnded(); });
    }
}

void LaunchCanvas::AnimationEnded() {
    if (animationEndedDelegate.HasHandlers()) {
        animationEndedDelegate.Invoke();
    }
}

} // namespace UI
