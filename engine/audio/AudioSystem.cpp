/*
 * Plays clips on SDL_mixer channels, with all state held in the current run's AudioState. Play
 * picks a channel, stamps it with a fresh serial and returns both as a Voice; Stop and SetVolume
 * act only while that pair still matches. With 16-bit output a level travels through the atomic
 * levels to ScaleChannel on the device's thread, and LimitMix then processes the sum. With other
 * formats the mixer's own channel volume carries the level. Until Open succeeds, Play returns an
 * empty voice.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioState.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <string>

namespace engine {
namespace {

AudioState& S() {
    return CurrentAudio();
}

void ApplyVolume(int channel) {
    const AudioState::Channel& state = S().channels[static_cast<size_t>(channel)];
    const float group = state.group != nullptr ? state.group->Volume() : 1.0f;
    const float gain = std::clamp(state.volume * group, 0.0f, 1.0f);
    if (S().limiter) {
        S().levels[static_cast<size_t>(channel)].store(gain);
        Mix_Volume(channel, MIX_MAX_VOLUME);
    } else {
        Mix_Volume(channel, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
    }
}

// A channel's samples at its level and the mix's headroom, on the device's thread.
void SDLCALL ScaleChannel(int channel, void* stream, int length, void* audio) {
    // The length comes in bytes, while ScaleVoice takes a count of 16-bit samples.
    AudioLimiter::ScaleVoice(
        static_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t),
        static_cast<AudioState*>(audio)->levels[static_cast<size_t>(channel)].load());
}

void SDLCALL LimitMix(void* limiter, Uint8* stream, int length) {
    static_cast<AudioLimiter*>(limiter)->Process(reinterpret_cast<std::int16_t*>(stream),
                                                 static_cast<std::size_t>(length) /
                                                     sizeof(std::int16_t));
}

// A voice is current only if its serial is still the channel's, since a later sound on the same
// channel gets a new one. Mix_Playing also counts paused channels, so voices can be changed during
// a pause.
bool Owns(AudioSystem::Voice voice) {
    return S().open && voice.channel >= 0 &&
           voice.channel < static_cast<int>(S().channels.size()) &&
           S().channels[static_cast<size_t>(voice.channel)].serial == voice.serial &&
           Mix_Playing(voice.channel) != 0;
}

// A free channel, growing the pool when all are busy; -1 when none can be had.
int FreeChannel() {
    for (int i = 0; i < static_cast<int>(S().channels.size()); ++i) {
        if (Mix_Playing(i) == 0) {
            return i;
        }
    }
    const int count = static_cast<int>(S().channels.size());
    if (count >= AudioState::MaxChannels) {
        return -1;
    }
    // The pool doubles, from 32 to 64 to 128, and stops there because levels has a fixed
    // MaxChannels entries. The mixer may grant fewer than asked, so the list takes the size it
    // reports; the first new channel has the old count as its index.
    const int grown = Mix_AllocateChannels(std::min(AudioState::MaxChannels, count * 2));
    S().channels.resize(static_cast<size_t>(grown));
    return grown > count ? count : -1;
}

} // namespace

bool AudioSystem::Open(bool dummyDriver) {
    if (S().open) {
        return true;
    }
    if (dummyDriver) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        // Hints outlive a closed device, so an earlier dummy choice has to be undone here.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    const Format wanted;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(wanted.frequency, wanted.format, wanted.channels, 1024) != 0) {
        Log::Error(std::string("Audio: no device, running silent: ") + SDL_GetError());
        return false;
    }
    Format actual;
    int channels = 0;
    // The device may run at another rate or channel count than asked, and the limiter must be
    // built for the real ones.
    Mix_QuerySpec(&actual.frequency, &actual.format, &channels);
    actual.channels = channels;
    S().format = actual;
    // Both callbacks treat the stream as 16-bit samples, so they are used with that format alone.
    if (actual.format == AUDIO_S16SYS) {
        S().limiter = std::make_unique<AudioLimiter>(actual.frequency, actual.channels);
        Mix_SetPostMix(LimitMix, S().limiter.get());
    }
    // Fresh channels have serial 0, while nextSerial starts at 1, so no played voice matches an
    // unused channel.
    S().channels.assign(static_cast<size_t>(Mix_AllocateChannels(AudioState::InitialChannels)), {});
    S().open = true;
    return true;
}

void AudioSystem::Close() {
    S().Close();
}

bool AudioSystem::IsOpen() {
    return S().open;
}

AudioSystem::Format AudioSystem::OutputFormat() {
    return S().format;
}

AudioSystem::Voice AudioSystem::Play(const AudioClip& clip, bool loop, float volume,
                                     AudioMixerGroup* group) {
    if (!S().open || clip.Chunk() == nullptr) {
        return {};
    }
    const int channel = FreeChannel();
    if (channel < 0) {
        return {};
    }
    const std::uint64_t serial = S().nextSerial++;
    S().channels[static_cast<size_t>(channel)] = {serial, group, volume};
    // Set before the sound starts, so that its first buffer doesn't use the level of the channel's
    // previous sound.
    ApplyVolume(channel);
    // The level is applied by an effect, registered before the first buffer can be mixed.
    SDL_LockAudio();
    const bool playing = Mix_PlayChannel(channel, clip.Chunk(), loop ? -1 : 0) >= 0;
    if (playing && S().limiter) {
        // SDL_mixer drops a channel's effects when its sound ends, so each play registers this one
        // again.
        Mix_RegisterEffect(channel, ScaleChannel, nullptr, &S());
    }
    SDL_UnlockAudio();
    if (!playing) {
        return {};
    }
    return {channel, serial};
}

void AudioSystem::Stop(Voice voice) {
    if (Owns(voice)) {
        Mix_HaltChannel(voice.channel);
    }
}

void AudioSystem::SetVolume(Voice voice, float volume) {
    if (Owns(voice)) {
        // The source's volume is kept apart from the group's, so RefreshGroup can later combine it
        // with a new group level.
        S().channels[static_cast<size_t>(voice.channel)].volume = volume;
        ApplyVolume(voice.channel);
    }
}

void AudioSystem::SetPaused(bool paused) {
    if (!S().open) {
        return;
    }
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

float AudioSystem::ChannelLevel(int channel) {
    if (!S().open || channel < 0 || channel >= static_cast<int>(S().channels.size()) ||
        Mix_Playing(channel) == 0) {
        return 0;
    }
    // With a limiter the mixer's volume is always full, so the real level is found only in levels.
    if (S().limiter) {
        return S().levels[static_cast<size_t>(channel)].load();
    }
    // Passing -1 reads the volume without changing it.
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

void AudioSystem::RefreshGroup(const AudioMixerGroup& group) {
    for (int i = 0; i < static_cast<int>(S().channels.size()); ++i) {
        if (S().channels[static_cast<size_t>(i)].group == &group && Mix_Playing(i) != 0) {
            ApplyVolume(i);
        }
    }
}

} // namespace engine
