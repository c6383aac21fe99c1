#include "game/Themes/ClickSound.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "game/Themes/AudioManager.h"
#include "game/Themes/ThemeAssets.h"
#include "game/Utils/GameSettings.h"

namespace Themes {

void ClickSound::Install() {
    engine::Selectable::AnyClick() += [] { Play(); };
}

void ClickSound::Play() {
    if (!Utils::GameSettings::IsWithSounds()) {
        return;
    }
    if (!m_Source) {
        engine::GameObject& carrier =
            engine::Engine::Current().Scenes().ActiveScene().CreateObject(CarrierName);
        engine::DontDestroyOnLoad(carrier);
        auto& source = carrier.AddComponent<engine::AudioSource>();
        source.SetOutputGroup(engine::AudioMixer::Group("Effects"));
        m_Source = source;
        // The clip is loaded with each carrier: a clip belongs to the audio of its engine.
        m_Clip = ThemeAssets::LoadClip(ClipFile);
    }
    if (m_Clip) {
        m_Source->PlayOneShot(m_Clip, AudioManager::OneShotVolume);
    }
}

} // namespace Themes
