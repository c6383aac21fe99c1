// Every sound file the game plays, with the recipe that renders it. The files go under one
// folder (assets/audio/) with the names the theme data refers to.
#pragma once

#include "base/Result.h"
#include "engine/audio/synth/AudioBuffer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace soundbank {

struct SoundClip {
    std::string path; // relative to the audio folder, e.g. "Pies/music.wav"
    bool loops;       // played on a looping source: its end must run on into its start
    std::function<engine::AudioBuffer(int sampleRate)> render;
};

class SoundCatalog {
  public:
    static constexpr int SampleRate = 44100;
    static constexpr const char* ThemeNames[] = {"Pies", "Barriers", "Geometric", "Woods"};

    static std::vector<SoundClip> All();

    // Renders every clip into `folder`, telling `progress` each file written. Fails at the
    // first file that cannot be written.
    static base::Result<void> RenderAll(const std::filesystem::path& folder,
                                        const std::function<void(const std::string&)>& progress);
};

} // namespace soundbank
