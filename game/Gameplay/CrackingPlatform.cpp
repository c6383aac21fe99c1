/*
 * Takes a platform from whole to gone in two stages. CrackPlatform marks it, starts the animation
 * and plays the sound; the animation's own end event, registered in Awake, then calls
 * CrackAnimationEnded, which destroys the object. The animator therefore decides how long the
 * cracked platform stays.
 */
#include "game/Gameplay/CrackingPlatform.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/Themes/AudioManager.h"
#include "game/Utils/GameSettings.h"

namespace Gameplay {

CrackingPlatform::CrackingPlatform(std::shared_ptr<engine::AudioClip> crackingClip)
    : m_CrackingClip(std::move(crackingClip)) {}

int CrackingPlatform::CrackedTriggerId() {
    static const int id = engine::Animator::StringToHash("PlatformCracked");
    return id;
}

void CrackingPlatform::Awake() {
    m_AudioSource = GetGameObject().GetComponent<engine::AudioSource>();
    m_Animator = GetGameObject().GetComponent<engine::Animator>();
    if (m_Animator != nullptr) {
        // The name must match the event in the cracking animation, or the platform is never told
        // that the animation has ended.
        m_Animator->RegisterEvent("CrackAnimationEnded", *this, [this] { CrackAnimationEnded(); });
    }
}

void CrackingPlatform::CrackPlatform() {
    // Repeated contacts while the animation runs must not trigger it or the sound again.
    if (m_IsCracked) {
        return;
    }
    m_IsCracked = true;
    if (m_Animator != nullptr) {
        m_Animator->SetTrigger(CrackedTriggerId());
    }
    if (Utils::GameSettings::IsWithSounds()) {
        Themes::AudioManager::PlayClip(m_CrackingClip,
                                       m_AudioSource ? m_AudioSource->OutputGroup() : nullptr);
    }
}

void CrackingPlatform::CrackAnimationEnded() {
    engine::Destroy(GetGameObject());
}

} // namespace Gameplay
