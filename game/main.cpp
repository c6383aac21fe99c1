// Zarvo Car Jump: the game's entry point. Opens the launch scene, which makes the holders
// every later scene uses and then opens the menu (`--scene NAME` opens another registered
// scene straight away, with the holders made first); the window, --headless and --script
// options are the engine launcher's.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/AppLauncher.h"
#include "engine/core/Engine.h"
#include "engine/platform/Assets.h"
#include "engine/scene/SceneManager.h"
#include "game/CommandHelp.h" // generated from game/command-line.json
#include "game/Scenes/GameApp.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/LaunchScene.h"
#include "game/Themes/ThemeLoader.h"
#include "game/Utils/ClientSettings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// Every theme must load before a window opens: a broken file is reported, not played.
bool ThemesLoad() {
    for (const auto name : Themes::SkinNames) {
        const auto skin = *Themes::SkinFromName(name);
        const auto loaded =
            Themes::ThemeLoader::LoadFile(engine::AssetsPath(Themes::ThemeLoader::ThemeFile(skin)));
        if (!loaded) {
            std::fprintf(stderr, "zarvo: %s\n", loaded.Error().c_str());
            return false;
        }
    }
    return true;
}

// Prepares the app and opens the first scene; when the game cannot start it prints why and
// makes the run end with exit code 1.
void SetUp(engine::Engine& engine, const std::string& scene) {
    const auto prepared = Scenes::GameApp::Prepare(engine, scene != Scenes::LaunchScene::Name);
    if (!prepared) {
        std::fprintf(stderr, "zarvo: %s\n", prepared.Error().c_str());
        engine::AppLauncher::Fail();
        return;
    }
    if (!engine.Scenes().LoadScene(scene)) {
        std::fprintf(stderr, "zarvo: there is no scene \"%s\"\n", scene.c_str());
        engine::AppLauncher::Fail();
    }
}

// A mistake on the command line: the reason and the usage on standard error.
int UsageError(const std::string& reason) {
    std::fprintf(stderr, "zarvo: %s\n%s", reason.c_str(), command_help::Usage);
    return engine::AppLauncher::UsageExitCode;
}

#ifdef __EMSCRIPTEN__
// In a browser the game talks to the server that served its page, on the same origin, and
// trusts what the browser trusts.
bool UsePageOrigin() {
    auto settings = Utils::ClientSettings::FromFile(Utils::ClientSettings::DefaultFile());
    if (!settings) {
        std::fprintf(stderr, "zarvo: %s\n", settings.Error().c_str());
        return false;
    }
    settings->serverBaseUrl =
        std::string(emscripten_run_script_string("window.location.origin")) + "/api/zarvocar/";
    settings->caFile.clear();
    Utils::ClientSettings::Use(std::move(*settings));
    return true;
}
#endif

} // namespace

int main(int argc, char** argv) {
    std::string scene = Scenes::LaunchScene::Name;
    std::vector<const char*> launcherArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(command_help::Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(command_help::Version, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--scene") == 0) {
            if (i + 1 >= argc) {
                return UsageError("--scene needs a scene name");
            }
            scene = argv[++i];
        } else {
            launcherArgs.push_back(argv[i]);
        }
    }
    const auto parsed =
        engine::AppLauncher::Parse(static_cast<int>(launcherArgs.size()), launcherArgs.data());
    if (!parsed) {
        return UsageError(parsed.Error());
    }
    if (!ThemesLoad()) {
        return 1;
    }
#ifdef __EMSCRIPTEN__
    if (!UsePageOrigin()) {
        return 1;
    }
#endif
    return engine::AppLauncher::Run(
        static_cast<int>(launcherArgs.size()), launcherArgs.data(),
        [&scene](engine::Engine& engine) { SetUp(engine, scene); }, "Zarvo Car Jump");
}
