/*
 * Sends each effect through one shared audio source, found through static references and made on
 * demand in the active scene.
 */
#include "game/Themes/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/Utils/GameSettings.h"

namespace Themes {

void AudioManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip,
                            engine::AudioMixerGroup* mixerGroup) {
    if (!Utils::GameSettings::IsWithSounds() || !clip) {
        return;
    }
    // The carrier goes away with its scene while these references outlive it; an empty one means a
    // new carrier is needed here.
    if (!m_OneShotSound || !m_AudioSource) {
        engine::GameObject& carrier =
            engine::Engine::Current().Scenes().ActiveScene().CreateObject("One shot sound");
        m_OneShotSound = carrier;
        m_AudioSource = carrier.AddComponent<engine::AudioSource>();
    }
    m_AudioSource->SetOutputGroup(mixerGroup);
    m_AudioSource->PlayOneShot(clip, OneShotVolume);
}

} // namespace Themes
