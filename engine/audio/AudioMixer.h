// The mixer: the groups sounds are routed through, kept by the current run ("Music",
// "Effects", ...): a name makes its group, at full level, on its first use in a run.
#pragma once

#include "engine/audio/AudioMixerGroup.h"

#include <string_view>

namespace engine {

class AudioMixer {
  public:
    static AudioMixerGroup* Group(std::string_view name);
};

} // namespace engine
