// zarvo-tool sound render FOLDER: renders every game sound into FOLDER (the build runs it
// for assets/audio/).
// zarvo-tool sound levels: renders every sound in memory and prints its levels as the player
// hears them through the mixer, one line per clip, plus each loop's seam.
#include "game/Scenes/GameApp.h"
#include "game/Themes/AudioManager.h"
#include "tools/soundbank/ClipLevels.h"
#include "tools/soundbank/SoundCatalog.h"
#include "tools/zarvo-tool/ToolCommand.h"

#include <cstdio>

namespace {

using soundbank::ClipLevels;
using soundbank::SoundCatalog;
using soundbank::SoundClip;

const char* const Usage = tool::ToolCommand::UsageOf("sound");

// How the game plays a clip: its mixer group and the gain of group and play call together.
struct Route {
    const char* group;
    float gain;
};

Route RouteOf(const std::string& path) {
    using Scenes::GameApp;
    // The music and the game-over clip (played on the music's source at volume 1).
    if (path.ends_with("music.wav") || path == "game_over.wav") {
        return {"Music", GameApp::MusicLevel};
    }
    // Effects whose owner may vanish at once go through the one-shot player.
    for (const char* oneShot : {"crash", "bounce", "crack", "enemy_hit", "enemy_death", "click"}) {
        if (path.ends_with(std::string("/") + oneShot + ".wav")) {
            return {"Effects", GameApp::EffectsLevel * Themes::AudioManager::OneShotVolume};
        }
    }
    return {"Effects", GameApp::EffectsLevel};
}

int Render(const std::string& folder) {
    int count = 0;
    const auto rendered =
        SoundCatalog::RenderAll(folder, [&count](const std::string&) { ++count; });
    if (!rendered) {
        std::fprintf(stderr, "zarvo-tool sound: %s\n", rendered.Error().c_str());
        return 1;
    }
    std::printf("rendered %d sounds into %s\n", count, folder.c_str());
    return 0;
}

int PrintLevels() {
    std::printf("%-26s %6s %2s %7s %7s %8s %6s %7s %7s %7s %6s\n", "clip", "s", "ch", "peak", "rms",
                "speaker", "route", "heard", "seam", "step", "seamdB");
    int unclean = 0;
    for (const SoundClip& clip : SoundCatalog::All()) {
        const ClipLevels levels =
            ClipLevels::Measure(clip.render(SoundCatalog::SampleRate), clip.loops);
        const Route route = RouteOf(clip.path);
        std::printf("%-26s %6.2f %2d %7.1f %7.1f %8.1f %6s %7.1f", clip.path.c_str(),
                    levels.seconds, levels.channels, levels.peakDb, levels.rmsDb, levels.speakerDb,
                    route.group, levels.speakerDb + ClipLevels::Decibels(route.gain));
        if (clip.loops) {
            std::printf(" %7.4f %7.4f %6.1f%s", levels.seamJump, levels.ordinaryStep,
                        levels.seamLevelDb, levels.SeamIsClean() ? "" : "  CLICK");
            unclean += levels.SeamIsClean() ? 0 : 1;
        }
        std::printf("\n");
    }
    return unclean == 0 ? 0 : 1;
}

int Sound(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "render") {
        return Render(args[1]);
    }
    if (args.size() == 1 && args[0] == "levels") {
        return PrintLevels();
    }
    std::fprintf(stderr, "usage: zarvo-tool %s\n", Usage);
    return 2;
}

const tool::ToolCommand::Registrar Register("sound", Sound);

} // namespace
