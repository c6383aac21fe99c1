// The current run's audio device and mixing channels. Sounds play on channels at their source's
// volume times their group's level. When no device can be opened the game runs silent: playing does
// nothing, and sources still time their clips.
#pragma once

#include <SDL_audio.h>

#include <cstdint>

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioSystem {
  public:
    struct Format {
        int frequency = 44100;
        SDL_AudioFormat format = AUDIO_S16SYS;
        int channels = 2;
    };
    // One playing sound; an empty voice (channel -1) stands for a sound that could not play.
    struct Voice {
        int channel = -1;
        std::uint64_t serial = 0;
    };

    // `dummyDriver` selects SDL's silent driver (headless runs). True when a device is open.
    static bool Open(bool dummyDriver);
    static void Close();
    static bool IsOpen();
    static Format OutputFormat();

    static Voice Play(const AudioClip& clip, bool loop, float volume, AudioMixerGroup* group);
    // Stopping or changing a voice that already ended (its channel reused) does nothing.
    static void Stop(Voice voice);
    static void SetVolume(Voice voice, float volume);
    // The level the sound on a mixing channel plays at (its volume times its group's level),
    // 0 when the channel is silent.
    static float ChannelLevel(int channel);
    // Applies a group's new level to the sounds playing through it.
    static void RefreshGroup(const AudioMixerGroup& group);
    // Holds every channel while the app is paused (in the background) and lets them go on.
    static void SetPaused(bool paused);
};

} // namespace engine
