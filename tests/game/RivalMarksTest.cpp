#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Gameplay/RivalMarks.h"
#include "game/Utils/LeaderboardCache.h"
#include "game/Utils/UserManager.h"
#include "game/Utils/UserPrefsManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::RivalMarks;

// A game over a board the menu fetched: five rivals close together, one far up, and the
// player's best of 26 (scores are 1.5 a unit of height).
class Rivals : public GameTest {
  protected:
    void StartWithBest() {
        Boot();
        Utils::LeaderboardCache::Store(
            "mobile", {{"fay", 300}, {"ann", 22}, {"bob", 23}, {"cy", 24}, {"dee", 25}});
        Utils::UserManager::UserInfoBean user;
        user.login = "me";
        ASSERT_TRUE(Utils::UserManager::SaveUserData(user));
        Utils::UserPrefsManager::SaveBestResult("mobile", "me", 26);
        StartGame();
    }

    static RivalMarks& Marks() { return *engine::FindObjectsOfType<RivalMarks>().front(); }
    static std::vector<std::string> Logins() {
        std::vector<std::string> logins;
        for (const auto& mark : Marks().Shown()) {
            logins.push_back(mark.login);
        }
        return logins;
    }
    // Holds the car at `height` until the camera has caught up.
    void HoldCarAt(float height) {
        PinCar({0, height, 0});
        Frames(FrameRate);
    }
    // The world height at which the mark showing `login` is drawn.
    static float DrawnHeight(const std::string& login) {
        for (int i = 1; i <= 2 * RivalMarks::MarksAhead + 1; ++i) {
            engine::GameObject* mark =
                engine::FindObject("MobileCanvas/GameUICanvas/RivalMarks/Mark" + std::to_string(i));
            if (mark == nullptr || !mark->ActiveSelf() ||
                engine::FindObject("MobileCanvas/GameUICanvas/RivalMarks/Mark" + std::to_string(i) +
                                   "/Tag/Text")
                        ->GetComponent<engine::Text>()
                        ->GetText() != login) {
                continue;
            }
            const auto* rect = mark->GetComponent<engine::RectTransform>();
            const engine::Vector2 pixel = rect->GetCanvas()->CanvasToScreen(rect->Rect().Center());
            const engine::Camera& camera = *engine::Camera::Main();
            const float depth = -camera.GetTransform().Position().z;
            return camera.ScreenToWorldPoint({pixel.x, pixel.y, depth}).y;
        }
        return NAN;
    }
};

// Around a best of 21 the three rivals just above are marked, not the fourth, with the
// player's best; each is drawn at the height its score needs, and stays there as the view
// moves up.
TEST_F(Rivals, TheNearestScoresAboveTheBestAreMarkedAtTheirHeights) {
    StartWithBest();
    HoldCarAt(14);
    ASSERT_EQ(Controller().userScore, 21);
    EXPECT_EQ(Logins(), (std::vector<std::string>{"ann", "bob", "cy", RivalMarks::OwnBestText}));
    for (const auto& mark : Marks().Shown()) {
        EXPECT_NEAR(DrawnHeight(mark.login), mark.points / 1.5f, 0.05f) << mark.login;
    }
    HoldCarAt(15.2f); // a best of 23: ann and bob are passed, dee comes up
    EXPECT_EQ(Logins(),
              (std::vector<std::string>{"ann", "bob", "cy", "dee", RivalMarks::OwnBestText}));
    EXPECT_NEAR(DrawnHeight("ann"), 22 / 1.5f, 0.05f) << "the mark scrolled with the world";
    HoldCarAt(40); // far beyond: everything left the view
    EXPECT_TRUE(Marks().Shown().empty());
}

TEST_F(Rivals, TheOwnBestFlashesOnceWhenPassed) {
    StartWithBest();
    HoldCarAt(17.3f);
    ASSERT_EQ(Controller().userScore, 26);
    EXPECT_FALSE(Marks().OwnBestFlashing()) << "level with the best is not past it";
    PinCar({0, 17.4f, 0});
    Frames(1);
    EXPECT_TRUE(Marks().OwnBestFlashing());
    Frames(static_cast<int>(RivalMarks::FlashSeconds * FrameRate) + 1);
    EXPECT_FALSE(Marks().OwnBestFlashing());
    PinCar({0, 19, 0});
    Frames(1);
    EXPECT_FALSE(Marks().OwnBestFlashing()) << "only the first pass flashes";
}

} // namespace
} // namespace gametest
