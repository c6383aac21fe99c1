// The mixer: the groups sounds are routed through. "Music" and "Effects" always exist; other
// names make a new group on first use.
#pragma once

#include "engine/audio/AudioMixerGroup.h"

#include <string_view>

namespace engine {

class AudioMixer {
  public:
    static AudioMixerGroup* Group(std::string_view name);
};

} // namespace engine
