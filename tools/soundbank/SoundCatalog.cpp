/*
 * Lists the game's sound files as paths paired with functions that render them, then renders and
 * writes them one by one. Building the list makes no sound: synthesis starts when a clip's
 * function is called with a sample rate.
 */
#include "tools/soundbank/SoundCatalog.h"

#include "engine/audio/synth/WavFile.h"
#include "tools/soundbank/Effects.h"
#include "tools/soundbank/ThemeMusic.h"

namespace soundbank {

// Four themes with one music loop and ten effects each, plus two shared clips, make 46 entries.
std::vector<SoundClip> SoundCatalog::All() {
    struct Named {
        const char* file;
        Effects::Kind kind;
    };
    static constexpr Named ThemeEffects[] = {
        {"engine.wav", Effects::Kind::Engine},      {"shot.wav", Effects::Kind::Shot},
        {"crash.wav", Effects::Kind::Crash},        {"bounce.wav", Effects::Kind::Bounce},
        {"crack.wav", Effects::Kind::Crack},        {"spring.wav", Effects::Kind::Spring},
        {"siren.wav", Effects::Kind::Siren},        {"enemy_loop.wav", Effects::Kind::EnemyLoop},
        {"enemy_hit.wav", Effects::Kind::EnemyHit}, {"enemy_death.wav", Effects::Kind::EnemyDeath},
    };
    std::vector<SoundClip> clips;
    // The count must match ThemeNames and the theme numbers that ThemeMusic::Render accepts.
    for (int theme = 0; theme < 4; ++theme) {
        const std::string folder = std::string(ThemeNames[theme]) + "/";
        clips.push_back({folder + "music.wav", true,
                         [theme](int rate) { return ThemeMusic::Render(theme, rate); }});
        for (const Named& effect : ThemeEffects) {
            // Theme and kind are captured by value, because the function runs after these loops
            // have ended.
            clips.push_back({folder + effect.file, Effects::Loops(effect.kind),
                             [theme, kind = effect.kind](int rate) {
                                 return Effects::Render(kind, theme, rate);
                             }});
        }
    }
    clips.push_back({"game_over.wav", false, [](int rate) { return Effects::GameOver(rate); }});
    clips.push_back({"ui/click.wav", false, [](int rate) { return Effects::Click(rate); }});
    return clips;
}

base::Result<void>
SoundCatalog::RenderAll(const std::filesystem::path& folder,
                        const std::function<void(const std::string&)>& progress) {
    for (const SoundClip& clip : All()) {
        // Stops at the first failed write, leaving earlier files in place. Exceptions thrown while
        // rendering pass through to the caller instead of becoming a Result.
        if (auto written = engine::WavFile::Write(folder / clip.path, clip.render(SampleRate));
            !written) {
            return written;
        }
        progress(clip.path);
    }
    return {};
}

} // namespace soundbank
