// The click heard on every button, switch and checkbox of the app. It plays on a carrier
// object of its own that survives scene loads, so the click of a button that changes the
// scene still finishes. Silent while sounds are off.
#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Themes {

class ClickSound {
  public:
    static constexpr const char* ClipFile = "audio/ui/click.wav";
    static constexpr const char* CarrierName = "Click sound";

    // From now on every widget click of the current run plays the click; once per run.
    static void Install();
    static void Play();

  private:
    static inline engine::Ref<engine::AudioSource> m_Source;
    static inline std::shared_ptr<engine::AudioClip> m_Clip;
};

} // namespace Themes
