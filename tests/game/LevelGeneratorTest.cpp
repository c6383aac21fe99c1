#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "Gameplay/CrackingPlatform.h"
#include "Gameplay/LevelGenerator.h"
#include "Gameplay/MovingPlatform.h"
#include "Gameplay/OneTouchPlatform.h"
#include "Gameplay/Platform.h"

namespace gametest {
namespace {

using Gameplay::GameController;
using Gameplay::LevelGenerator;
using Gameplay::Platform;

TEST(LevelGeneratorChoice, FirstEntryWhoseChanceIsAboveTheRoll) {
    std::vector<Themes::PlatformWeightInfo> entries{{20, {}}, {10, {}}, {60, {}}};
    struct Case {
        int roll, chosen;
    };
    for (const Case& c : {Case{15, 0}, Case{19, 0}, Case{20, 2}, Case{25, 2}, Case{59, 2},
                          Case{60, -1}, Case{70, -1}, Case{1, 0}, Case{99, -1}}) {
        EXPECT_EQ(LevelGenerator::ChooseByRoll(entries, c.roll), c.chosen) << c.roll;
    }
    EXPECT_EQ(LevelGenerator::ChooseByRoll({}, 1), -1);
}

class Generator : public GameTest {
  protected:
    std::vector<Platform*> Platforms() { return engine::FindObjectsOfType<Platform>(); }

    // Heights of the live platforms that can carry the car, lowest first.
    std::vector<float> CarryingHeights() {
        std::vector<float> heights;
        for (Platform* platform : Platforms()) {
            if (!platform->GetGameObject().GetComponent<Gameplay::CrackingPlatform>()) {
                heights.push_back(platform->GetTransform().Position().y);
            }
        }
        std::sort(heights.begin(), heights.end());
        return heights;
    }

    // Live platforms that slide, crack or take one touch.
    int OtherKinds() {
        int count = 0;
        for (Platform* platform : Platforms()) {
            const auto& object = platform->GetGameObject();
            count += object.GetComponent<Gameplay::MovingPlatform>() != nullptr ||
                     object.GetComponent<Gameplay::CrackingPlatform>() != nullptr ||
                     object.GetComponent<Gameplay::OneTouchPlatform>() != nullptr;
        }
        return count;
    }

    // Carries the car (and so the camera) up by `step` every frame.
    void Climb(int frames, float step) {
        Frames(1); // the start platforms
        for (int frame = 0; frame < frames; ++frame) {
            const engine::Vector3 at = Car().GetTransform().Position();
            PinCar({0, at.y + step, 0});
            const std::size_t before = Platforms().size();
            Frames(1);
            ASSERT_LE(Platforms().size(), before + 2 * LevelGenerator::BatchSize)
                << "at most one batch (and its rescue platforms) per frame";
            const std::vector<float> heights = CarryingHeights();
            for (std::size_t i = 1; i < heights.size(); ++i) {
                ASSERT_LE(heights[i] - heights[i - 1], 4.0f + 1e-4f)
                    << "every carrying platform is in reach of the one below, at " << heights[i];
            }
        }
    }
};

TEST_F(Generator, StartPlatformsArePlainAndEvenlySpacedFromTheBottomOfTheView) {
    StartGame(true);
    const float bottom = GameController::BottomLeftCorner().y;
    const int expected =
        static_cast<int>(std::floor(GameController::ScreenHeight() / (0.5f + 0.3f) * 2));
    EXPECT_EQ(LevelGenerator::instance->InitialNumberOfPlatforms(), expected);
    Frames(1);
    EXPECT_EQ(Platforms().size(), static_cast<std::size_t>(expected) + 1)
        << "and the start platform";
    EXPECT_EQ(OtherKinds(), 0);
    const std::vector<float> heights = CarryingHeights();
    for (int i = 1; i <= expected; ++i) {
        const float y = bottom + 0.5f * static_cast<float>(i);
        EXPECT_TRUE(std::any_of(heights.begin(), heights.end(),
                                [y](float h) { return std::fabs(h - y) < 1e-3f; }))
            << "no start platform at " << y;
    }
    EXPECT_GT(LevelGenerator::instance->CurrentHeight(), GameController::TopRightCorner().y);
}

TEST_F(Generator, KeepsTheViewFilledWithinReachAndRewritesTheThemesChances) {
    StartGame(true);
    const std::vector<Themes::PlatformWeightInfo>& chances =
        Themes::SkinManager::instance->GetSkinInfo().otherPlatforms;
    Climb(150, 2.0f);
    EXPECT_GT(GameController::BottomLeftCorner().y, 250) << "the camera climbed";
    EXPECT_GE(LevelGenerator::instance->CurrentHeight(), GameController::TopRightCorner().y);
    EXPECT_GT(Platforms().size(), 10u);
    EXPECT_GT(OtherKinds(), 0) << "the theme's other platforms appear";
    ASSERT_EQ(chances.size(), 3u);
    const int total = chances[0].chanceOfAppearance + chances[1].chanceOfAppearance +
                      chances[2].chanceOfAppearance;
    EXPECT_GE(total, 51);
    EXPECT_LE(total, 100);
    EXPECT_LT(chances[0].chanceOfAppearance, 50);
    EXPECT_GE(LevelGenerator::instance->CurrentOffset(), 0.5f);
    EXPECT_LE(LevelGenerator::instance->CurrentOffset(), 4.0f);
}

TEST_F(Generator, WithoutOtherPlatformsEveryPlatformIsPlain) {
    StartGame(true);
    Themes::SkinManager::instance->GetSkinInfo().otherPlatforms.clear();
    Climb(60, 2.0f);
    EXPECT_GT(Platforms().size(), 10u);
    EXPECT_EQ(OtherKinds(), 0);
}

TEST_F(Generator, ASecondGeneratorRemovesItself) {
    StartGame(true);
    LevelGenerator* first = LevelGenerator::instance;
    Scenes().ActiveScene().CreateObject("Another").AddComponent<LevelGenerator>();
    Frames(1);
    EXPECT_EQ(LevelGenerator::instance, first);
    EXPECT_EQ(engine::FindObjectsOfType<LevelGenerator>().size(), 1u);
}

} // namespace
} // namespace gametest
