// The launch scene: only the canvas of the current layout is left after set-up, its animation
// ends in the menu scene, the holders live on, and a canvas nobody listens to ends quietly.
#include "game/Scenes/LaunchScene.h"
#include "engine/scene/Scene.h"
#include "game/UI/MenuScripts/GameAssets.h"
#include "game/UI/MenuScripts/LaunchCanvas.h"
#include "tests/game/GameFixture.h"

namespace {

class Launch : public gametest::GameTest {
  protected:
    void Open(int width, int height) {
        Boot(width, height);
        Scenes().Register(Scenes::LaunchScene::Name, Scenes::LaunchScene::Build);
        Scenes().Register("MenuScene", [](engine::Scene& scene) { scene.CreateObject("Menu"); });
        Scenes().LoadScene(Scenes::LaunchScene::Name);
        Scenes().ApplyPendingLoad();
        engine::Time::SetTargetFrameRate(FrameRate);
        Frames(2);
    }
    // Length of the whole launch: every animation frame, then the hold on the last one.
    static constexpr float Seconds =
        Scenes::LaunchScene::Frames * Scenes::LaunchScene::FrameSeconds +
        Scenes::LaunchScene::HoldSeconds;
};

TEST_F(Launch, KeepsOnlyTheVariantOfTheLayoutAndThenOpensTheMenu) {
    struct Case {
        int width, height;
        const char *kept, *gone;
    };
    // The square window belongs to the mobile layout; only a view wider than tall gets the web
    // canvases.
    for (const Case& c : {Case{540, 960, "MobileCanvases", "WebCanvases"},
                          Case{960, 960, "MobileCanvases", "WebCanvases"},
                          Case{1280, 720, "WebCanvases", "MobileCanvases"}}) {
        Open(c.width, c.height);
        engine::GameObject* kept = engine::FindObject(std::string(c.kept) + "/LaunchCanvas");
        ASSERT_NE(kept, nullptr) << c.width;
        EXPECT_TRUE(kept->ActiveInHierarchy());
        EXPECT_EQ(engine::FindObject(std::string(c.gone) + "/LaunchCanvas"), nullptr) << c.width;

        // Open has already run two frames, so this stops about six frames before the end. The 16
        // that follow go about ten past it, which leaves room for rounding and for the scene
        // change.
        Frames(static_cast<int>(Seconds * FrameRate) - 8);
        EXPECT_EQ(Scenes().ActiveSceneName(), Scenes::LaunchScene::Name) << "still animating";
        Frames(16);
        EXPECT_EQ(Scenes().ActiveSceneName(), "MenuScene");
        // The holders outlive the scene that made them, while its canvas goes with it.
        EXPECT_NE(Themes::SkinManager::instance, nullptr);
        EXPECT_NE(UI::GameAssets::Instance(), nullptr);
        EXPECT_EQ(engine::FindObject(std::string(c.kept) + "/LaunchCanvas"), nullptr);
    }
}

TEST_F(Launch, AnEndWithoutListenersDoesNothing) {
    Boot();
    auto& canvas = Scenes().ActiveScene().CreateObject("Canvas").AddComponent<UI::LaunchCanvas>();
    // Called directly, with nobody subscribed to the end of the animation, so no scene change may
    // follow.
    canvas.AnimationEnded();
    Frames(1);
    EXPECT_EQ(Scenes().ActiveSceneName(), Scenes().ActiveScene().Name());
}

} // namespace
