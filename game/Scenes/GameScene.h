// The content of the "Game" scene: camera, the background collider the view is measured
// against, start positions, backdrop and bottom decoration, both UI layouts, and the game
// controller that assembles a game from the selected theme.
#pragma once

namespace engine {
class Scene;
}

namespace Scenes {

class GameScene {
  public:
    static constexpr const char* Name = "Game";
    // Physics layer of the view-measuring background collider.
    static constexpr int BackgroundLayer = 8;
    // Camera placement: the gameplay plane z = 0 is this far in front of it.
    static constexpr float CameraDistance = 10;
    static constexpr float FieldOfView = 60;

    static void Build(engine::Scene& scene);
};

} // namespace Scenes
