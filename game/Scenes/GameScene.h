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
    // Camera placement: the gameplay plane z = 0 is this far in front of it. A landscape
    // window (the web layout) comes closer, so the car reads as large in a wide view, but not
    // so close that the view is less than about two jumps tall: the camera keeps the rising
    // car in the middle, and a platform the car jumps from must not drop out of the view (and
    // be removed) before the car has come down on it again.
    static constexpr float CameraDistance = 10;
    static constexpr float WebCameraDistance = 9;

    // The camera distance for the window the game runs in.
    static float ViewDistance();
    static constexpr float FieldOfView = 60;

    static void Build(engine::Scene& scene);
};

} // namespace Scenes
