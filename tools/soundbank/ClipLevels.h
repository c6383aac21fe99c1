// Loudness figures of a rendered clip, for balancing the sounds against each other and the
// mixer groups without listening: peak and RMS, the loudness a phone speaker gives (the deep
// bass filtered out), and for loops how the end runs into the start.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"

namespace soundbank {

// Every theme's music is rendered to this speaker loudness (dB), give or take half a dB.
constexpr float MusicSpeakerDb = -20.0f;

struct ClipLevels {
    double seconds = 0;
    int channels = 0;
    float peakDb = 0;       // loudest sample, dB full scale
    float rmsDb = 0;        // whole clip
    float speakerDb = 0;    // RMS above 150 Hz: the whole clip for a loop, else its loudest 100 ms
    float seamJump = 0;     // sample jump from the last frame to the first
    float ordinaryStep = 0; // the step between neighbours only 0.1% of the clip exceeds
    float seamLevelDb = 0;  // RMS of the last 50 ms minus that of the first 50 ms

    // The seam is click-free: the jump is no bigger than the clip makes anyway.
    bool SeamIsClean() const;

    static ClipLevels Measure(const engine::AudioBuffer& clip, bool loops);
    // Linear gain (0..1] as decibels.
    static float Decibels(float gain);
};

} // namespace soundbank
