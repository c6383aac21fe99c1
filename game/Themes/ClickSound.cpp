/*
 * Hooks the widgets' shared click event and plays one clip for it through a carrier kept in the
 * engine's own storage, so a new engine starts with an empty one.
 */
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
    // Adds a handler at each call, so a second call would play every click twice.
    engine::Selectable::AnyClick() += [] { Play(); };
}

void ClickSound::Play() {
    if (!Utils::GameSettings::IsWithSounds()) {
        return;
    }
    Carrier& carrier = CurrentCarrier();
    // No clip means no sound, and the click itself goes on.
    if (carrier.clip) {
        carrier.source->PlayOneShot(carrier.clip, AudioManager::OneShotVolume);
    }
}

ClickSound::Carrier& ClickSound::CurrentCarrier() {
    engine::Engine& engine = engine::Engine::Current();
    Carrier& carrier = engine.Locals().Get<Carrier>();
    // Source and clip are set together, so the file is loaded once per carrier and not at each
    // click.
    if (!carrier.source) {
        engine::GameObject& object = engine.Scenes().ActiveScene().CreateObject(CarrierName);
        engine::DontDestroyOnLoad(object);
        auto& source = object.AddComponent<engine::AudioSource>();
        source.SetOutputGroup(engine::AudioMixer::Group("Effects"));
        carrier.source = source;
        carrier.clip = ThemeAssets::LoadClip(ClipFile);
    }
    return carrier;
}

} // namespace Themes
