/*
 * Sets up the sound levels and click sound, registers the scenes by name and, if asked, fills the
 * active scene with the holders. Registration comes before the early return, so both kinds of
 * start can load scenes.
 */
#include "game/Scenes/GameApp.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/LaunchScene.h"
#include "game/Scenes/MenuScene.h"
#include "game/Themes/ClickSound.h"
#include "game/Themes/ThemeBuilder.h"

namespace Scenes {

base::Result<void> GameApp::Prepare(engine::Engine& engine, bool withHolders) {
    engine::AudioMixer::Group("Music")->SetVolume(MusicLevel);
    engine::AudioMixer::Group("Effects")->SetVolume(EffectsLevel);
    Themes::ClickSound::Install();
    engine::SceneManager& scenes = engine.Scenes();
    scenes.Register(LaunchScene::Name, LaunchScene::Build);
    scenes.Register(GameScene::Name, GameScene::Build);
    scenes.Register(MenuScene::Name, MenuScene::Build);
    if (!withHolders) {
        return {};
    }
    // A failure is handed to the caller as it is, before the shared templates are made or a frame
    // is run.
    if (auto made = Themes::ThemeBuilder::CreateSkinManager(scenes.ActiveScene()); !made) {
        return made;
    }
    GameAssetsBuilder::Create(scenes.ActiveScene());
    engine.RunFrame();
    return {};
}

} // namespace Scenes
