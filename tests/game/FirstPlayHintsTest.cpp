#include "game/Gameplay/FirstPlayHints.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/StaticBoost.h"
#include "game/Utils/UserPrefsManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::FirstPlayHints;
using Gameplay::GameController;
using Utils::UserPrefsManager;

class Hints : public GameTest {
  protected:
    Hints() { DriveInput(input); }

    static std::string Shown() {
        const auto hints = engine::FindObjectsOfType<FirstPlayHints>();
        return hints.size() == 1 ? hints.front()->Shown() : "(not one set of hints)";
    }
    static bool CardShown() {
        engine::GameObject* card = engine::FindObject("GameUICanvas/SafeArea/Hints/Panel");
        return card != nullptr && card->ActiveInHierarchy();
    }

    engine::InputSource input;
};

// The hints follow what the player has yet to do, over a running game: steering first (until
// the player steers), then shooting (until the first shot), then a spring in view (until the
// first bounce on one). Done with both, the card goes; the settings can bring it back.
TEST_F(Hints, TeachSteeringShootingAndSpringsUntilDoneWithoutPausing) {
    StartGame();
    Frames(1);
    EXPECT_EQ(Shown(), FirstPlayHints::SteerHint);
    EXPECT_TRUE(CardShown());
    input.SetTilt(0.3f);
    Frames(1);
    input.SetTilt(0);
    Frames(1);
    EXPECT_EQ(Shown(), FirstPlayHints::ShootHint);
    Frames(2 * FrameRate); // the gun is ready after its first wait
    EXPECT_FALSE(GameController::IsGamePaused()) << "hints never pause";
    input.Tap({270, 480});
    Frames(2);
    EXPECT_TRUE(UserPrefsManager::HasShot());
    EXPECT_EQ(Shown(), "") << "nothing to say while no spring is in view";
    EXPECT_FALSE(CardShown());

    engine::GameObject& spring = Scenes().ActiveScene().CreateObject("Spring");
    spring.GetTransform().SetPosition(Car().GetTransform().Position());
    spring.AddComponent<engine::SpriteRenderer>().SetSize({0.8f, 0.3f});
    auto& boost = spring.AddComponent<Gameplay::StaticBoost>(10, false, nullptr, nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), FirstPlayHints::SpringHint);
    boost.AddBoost(CarBody());
    Frames(1);
    EXPECT_TRUE(UserPrefsManager::HasUsedSpring());
    EXPECT_EQ(Shown(), "");

    UserPrefsManager::ShowHintsAgain();
    Frames(1);
    EXPECT_EQ(Shown(), FirstPlayHints::ShootHint);
}

// A player who has shot and used a spring before sees no hints at all.
TEST_F(Hints, StayAwayOnceLearnt) {
    Boot(); // an earlier run learnt them
    UserPrefsManager::SaveHasShot();
    UserPrefsManager::SaveHasUsedSpring();
    Boot();
    StartGame();
    Frames(FrameRate);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(CardShown());
}

} // namespace
} // namespace gametest
