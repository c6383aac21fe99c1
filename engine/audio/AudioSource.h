// Plays clips on its object: one main clip (play, stop, loop, volume) and any number of
// overlapping one-shots, routed through a mixer group. "Is playing" follows the game clock:
// it is true for the clip's length (forever while looping) even with no audio device, so
// gameplay can wait on it in headless runs. A main clip still being decoded (in a browser)
// starts sounding once it is ready; a one-shot of it is not heard.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioSource() = default;
    // A clone has the same settings and plays nothing yet.
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_Clip = std::move(clip); }
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    // 0..1; applies to what is playing at once.
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    AudioMixerGroup* OutputGroup() const { return m_Group; }
    void SetOutputGroup(AudioMixerGroup* group) { m_Group = group; }
    // Starts the clip whenever the object becomes active (off by default).
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // Starts the main clip from its beginning (restarting it when it plays).
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays a clip once on top of whatever plays, at Volume() × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // The main clip or a one-shot is still sounding.
    bool IsPlaying() const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Playing {
        std::shared_ptr<AudioClip> clip;
        AudioSystem::Voice voice;
        double endsAt; // game clock; infinite while looping
        float volumeScale;
    };
    static double Now();
    void Forget();

    std::shared_ptr<AudioClip> m_Clip;
    bool m_Loop = false;
    float m_Volume = 1.0f;
    AudioMixerGroup* m_Group = nullptr;
    bool m_PlayOnAwake = false;
    std::unique_ptr<Playing> m_Main;
    std::vector<Playing> m_OneShots;
};

} // namespace engine
