// The content of a layout's "GameOverCanvas": the results panel ("GameOverUi") with the score,
// the best and top results, the player's name and lives, the play-again, share and menu
// buttons and a spinner, and the GameOverMenu on the canvas object.
#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Gameplay {
class GameOverMenu;
}

namespace Scenes {

class GameOverCanvasBuilder {
  public:
    // Shown until the server's answer replaces them.
    static constexpr const char* AwaitedResult = "-";

    static Gameplay::GameOverMenu& Build(engine::Scene& scene, engine::GameObject& canvas,
                                         bool mobile);
};

} // namespace Scenes
