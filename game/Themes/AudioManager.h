// Plays short effects once on a carrier object of its own, so that a clip finishes even when
// the object that asked for it is destroyed in the same frame. Silent while sounds are off.
#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class GameObject;
} // namespace engine

namespace Themes {

class AudioManager {
  public:
    // Volume scale of every effect played here.
    static constexpr float OneShotVolume = 0.8f;

    // Routes the carrier's source to `mixerGroup` (the caller's own group) and plays `clip`
    // once, over whatever the carrier still plays.
    static void PlayClip(const std::shared_ptr<engine::AudioClip>& clip,
                         engine::AudioMixerGroup* mixerGroup);

  private:
    static inline engine::Ref<engine::GameObject> m_OneShotSound;
    static inline engine::Ref<engine::AudioSource> m_AudioSource;
};

} // namespace Themes
