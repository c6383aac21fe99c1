// What every run of the game does before its first scene: the mixer levels, the scenes by
// name and the holders that outlive scene loads (themes, shared screen templates).
#pragma once

#include "base/Result.h"

namespace engine {
class Engine;
}

namespace Scenes {

class GameApp {
  public:
    // The mixer groups' levels: the music sits a little under the effects; the clips carry
    // their own levels.
    static constexpr float MusicLevel = 0.8f;
    static constexpr float EffectsLevel = 1.0f;

    // Fails with why the game cannot start. With `withHolders` it makes the holders and
    // runs one frame, so they are in place before the first scene asks for them; without, the
    // first scene is the launch scene, which makes them itself.
    static base::Result<void> Prepare(engine::Engine& engine, bool withHolders = true);
};

} // namespace Scenes
