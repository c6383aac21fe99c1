/*
 * Looks a group up by name in the current run's audio state and adds it when absent. The table
 * owns groups through unique_ptr, so returned pointers stay valid as others are added.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioState.h"

#include <memory>
#include <string>

namespace engine {

AudioMixerGroup* AudioMixer::Group(std::string_view name) {
    auto& groups = CurrentAudio().groups;
    auto found = groups.find(name);
    if (found == groups.end()) {
        found =
            groups.emplace(std::string(name), std::make_unique<AudioMixerGroup>(std::string(name)))
                .first;
    }
    return found->second.get();
}

} // namespace engine
