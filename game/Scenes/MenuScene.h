// The content of the "MenuScene": a camera, the mobile and web layout roots ("MobileCanvases",
// "WebCanvases") with the main menu screen ("MenuCanvas"), the sign-in and registration forms,
// the leaderboard and the loader, and the MainMenuSelector that keeps one layout.
#pragma once

namespace engine {
class Scene;
}

namespace Scenes {

class MenuScene {
  public:
    static constexpr const char* Name = "MenuScene";

    static void Build(engine::Scene& scene);
};

} // namespace Scenes
