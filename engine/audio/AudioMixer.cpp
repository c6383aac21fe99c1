#include "engine/audio/AudioMixer.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

AudioMixerGroup* AudioMixer::Group(std::string_view name) {
    static std::map<std::string, std::unique_ptr<AudioMixerGroup>, std::less<>> groups = [] {
        std::map<std::string, std::unique_ptr<AudioMixerGroup>, std::less<>> initial;
        initial.emplace("Music", std::make_unique<AudioMixerGroup>("Music"));
        initial.emplace("Effects", std::make_unique<AudioMixerGroup>("Effects"));
        return initial;
    }();
    auto found = groups.find(name);
    if (found == groups.end()) {
        found =
            groups.emplace(std::string(name), std::make_unique<AudioMixerGroup>(std::string(name)))
                .first;
    }
    return found->second.get();
}

} // namespace engine
