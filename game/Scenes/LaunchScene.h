// The content of the app's first scene: a camera (the layout is read from it), the launch
// canvases of both layouts with their frame animations, the controller that keeps one and
// loads the menu after it, and the holders that live on through every later scene (the
// selected theme and the no-lives notice templates).
#pragma once

#include <memory>

namespace engine {
struct AnimatorController;
class Scene;
} // namespace engine

namespace Scenes {

class LaunchScene {
  public:
    static constexpr const char* Name = "LaunchScene";
    static constexpr int Frames = 8;
    static constexpr float FrameSeconds = 0.15f;
    // The last frame (the title) stays up this long before the menu opens.
    static constexpr float HoldSeconds = 0.8f;

    static void Build(engine::Scene& scene);

    // One state playing launch_<variant>_0..7, then holding the last one, with the end event.
    static std::shared_ptr<const engine::AnimatorController> Animation(bool mobile);
};

} // namespace Scenes
