// Zarvo Car Jump: the game's entry point. Opens the launch scene, which creates the holders
// every later scene uses and then opens the menu (`--scene NAME` opens another registered
// scene straight away, with the holders made here); the window, --headless and --script
// options are the engine launcher's.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Scenes/GameAssetsBuilder.h"
#include "Scenes/GameScene.h"
#include "Scenes/LaunchScene.h"
#include "Themes/ThemeBuilder.h"
#include "Themes/ThemeLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Engine.h"
#include "engine/platform/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/script/AppLauncher.h"

namespace {

// Every theme must load before a window opens: a broken file is reported, not played.
bool ThemesLoad() {
    for (const auto name : Themes::SkinNames) {
        const auto skin = *Themes::SkinFromName(name);
        const auto loaded =
            Themes::ThemeLoader::LoadFile(engine::AssetsPath(Themes::ThemeLoader::ThemeFile(skin)));
        if (!loaded) {
            std::fprintf(stderr, "zarvo: %s\n", loaded.error.c_str());
            return false;
        }
    }
    return true;
}

// The music sits a little under the effects; the clips carry their own levels.
constexpr float MusicLevel = 0.8f;
constexpr float EffectsLevel = 1.0f;

// False, with the reason printed and the engine told to quit, when the game cannot start.
bool SetUp(engine::Engine& engine, const std::string& scene) {
    engine::AudioMixer::Group("Music")->SetVolume(MusicLevel);
    engine::AudioMixer::Group("Effects")->SetVolume(EffectsLevel);
    engine::SceneManager& scenes = engine.Scenes();
    scenes.Register(Scenes::LaunchScene::Name, Scenes::LaunchScene::Build);
    scenes.Register(Scenes::GameScene::Name, Scenes::GameScene::Build);
    if (scene != Scenes::LaunchScene::Name) {
        const std::string error = Themes::ThemeBuilder::CreateSkinManager(scenes.ActiveScene());
        if (!error.empty()) {
            std::fprintf(stderr, "zarvo: %s\n", error.c_str());
            engine.Quit();
            return false;
        }
        Scenes::GameAssetsBuilder::Create(scenes.ActiveScene());
        engine.RunFrame(); // the theme holder takes its place before any scene asks for it
    }
    if (!scenes.LoadScene(scene)) {
        std::fprintf(stderr, "zarvo: there is no scene \"%s\"\n", scene.c_str());
        engine.Quit();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zarvo %s\n", ZARVO_VERSION);
        return 0;
    }
    std::string scene = Scenes::LaunchScene::Name;
    std::vector<const char*> launcherArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scene") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zarvo: --scene needs a scene name\n");
                return engine::AppLauncher::UsageExitCode;
            }
            scene = argv[++i];
        } else {
            launcherArgs.push_back(argv[i]);
        }
    }
    if (!ThemesLoad()) {
        return 1;
    }
    bool started = true;
    const int code = engine::AppLauncher::Run(
        static_cast<int>(launcherArgs.size()), launcherArgs.data(),
        [&](engine::Engine& engine) { started = SetUp(engine, scene); }, "Zarvo Car Jump");
    return started ? code : 1;
}
