// The click heard on every button, switch and checkbox of the app. It plays on a carrier
// object of its own that survives scene loads, so the click of a button that changes the
// scene still finishes; the carrier and its clip are the run's, made at its first click.
// Silent while sounds are off.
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
    struct Carrier {
        engine::Ref<engine::AudioSource> source;
        std::shared_ptr<engine::AudioClip> clip;
    };

    // The current run's carrier, made on the first call.
    static Carrier& CurrentCarrier();
};

} // namespace Themes
