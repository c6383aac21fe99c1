// Makes the process-wide GameAssets holder with the no-lives notice templates of both
// layouts. Called once at start-up; the holder then survives every scene load.
#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Scenes {

class GameAssetsBuilder {
  public:
    static constexpr const char* HolderName = "GameAssets";
    static constexpr const char* NoticeName = "NoLifeCanvas";
    static constexpr int NoticeOrder = 50;

    static engine::GameObject& Create(engine::Scene& scene);

  private:
    static engine::GameObject& NoticeTemplate(engine::Scene& scene, engine::GameObject& owner,
                                              bool mobile);
};

} // namespace Scenes
