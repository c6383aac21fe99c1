/*
 * Starts, tracks and stops the voices of one object. A started clip gets a Playing record with its
 * voice and its end on the game clock: IsPlaying compares only the end times, while volume changes
 * and stops reach AudioSystem through the voice. Records can outlast their sound, since the main
 * one stays until the next Play or Stop and finished one-shots are swept when another is added.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <limits>

namespace engine {

// The playing records are left out, so a clone does not hold the original's voices and cannot stop
// them.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), m_Clip(other.m_Clip), m_Loop(other.m_Loop),
      m_Volume(other.m_Volume), m_Group(other.m_Group), m_PlayOnAwake(other.m_PlayOnAwake) {}

double AudioSource::Now() {
    return Time::TimeSinceStart();
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_Main) {
        AudioSystem::SetVolume(m_Main->voice, m_Volume);
    }
    for (const Playing& shot : m_OneShots) {
        // The shot's own scale is kept so its share survives a change: at volume 0.5 a shot scaled
        // by 0.8 plays at 0.4.
        AudioSystem::SetVolume(shot.voice, m_Volume * shot.volumeScale);
    }
}

void AudioSource::Play() {
    // Comes before the clip check, so Play without a clip still silences the old one.
    if (m_Main) {
        AudioSystem::Stop(m_Main->voice);
        m_Main.reset();
    }
    if (!m_Clip) {
        return;
    }
    // Fixed at the start: a later SetLoop changes this only at the next Play.
    const double endsAt =
        m_Loop ? std::numeric_limits<double>::infinity() : Now() + m_Clip->Length();
    m_Main = std::make_unique<Playing>(
        Playing{m_Clip, AudioSystem::Play(*m_Clip, m_Loop, m_Volume, m_Group), endsAt, 1.0f});
}

// A clip the browser was still decoding when it was played starts once it is ready.
void AudioSource::Update() {
    // Tries again while the clip is still decoding, because IsDecoding turns false only when a
    // Chunk call collects the result; waiting for false first could wait forever.
    if (m_Main && m_Main->voice.channel < 0 && m_Main->clip->IsDecoding()) {
        m_Main->voice = AudioSystem::Play(*m_Main->clip, m_Loop, m_Volume, m_Group);
    }
}

void AudioSource::Stop() {
    if (m_Main) {
        AudioSystem::Stop(m_Main->voice);
    }
    for (const Playing& shot : m_OneShots) {
        AudioSystem::Stop(shot.voice);
    }
    Forget();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        return;
    }
    const double now = Now();
    std::erase_if(m_OneShots, [now](const Playing& shot) { return shot.endsAt <= now; });
    // Negative scales become silence, but there is no upper limit here.
    const float scale = std::max(0.0f, volumeScale);
    m_OneShots.push_back(Playing{clip, AudioSystem::Play(*clip, false, m_Volume * scale, m_Group),
                                 now + clip->Length(), scale});
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    if (m_Main && m_Main->endsAt > now) {
        return true;
    }
    return std::any_of(m_OneShots.begin(), m_OneShots.end(),
                       [now](const Playing& shot) { return shot.endsAt > now; });
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Forget() {
    m_Main.reset();
    m_OneShots.clear();
}

} // namespace engine
