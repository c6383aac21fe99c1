// What every run of the game does before its first scene: the mixer levels, the scenes by
// name and the holders that outlive scene loads (themes, shared screen templates).
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace Scenes {

class GameApp {
  public:
    // Returns why the game cannot start, or "". Runs one frame, so the holders are in place
    // before the first scene asks for them.
    static std::string Prepare(engine::Engine& engine);
};

} // namespace Scenes
