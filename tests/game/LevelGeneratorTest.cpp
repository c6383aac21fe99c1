/*
 * Checks how the level generator picks platforms, fills the view while the camera climbs and keeps
 * each carrying platform within a jump of the one below. Some tests play the scene and inspect the
 * live platforms after every frame. Others set the generator's front, the record of where it
 * stands and what the last carrying platform can reach, then ask for a few platforms and compare
 * counters before and after. The selected theme is shared state: the generator rewrites its
 * chances, and several tests empty its list of other platforms.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "game/Gameplay/Booster.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/LevelGenerator.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/OneTouchPlatform.h"
#include "game/Gameplay/Platform.h"
#include "game/Gameplay/StaticBoost.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::GameController;
using Gameplay::LevelGenerator;
using Gameplay::Platform;

TEST(LevelGeneratorChoice, FirstEntryWhoseChanceIsAboveTheRoll) {
    // The chances are compared with the roll as they stand, in list order, and are not added up. A
    // roll of 20 passes over 20 and 10 and takes the 60. The entry of 10 can never win, because
    // any roll below it is already below 20.
    std::vector<Themes::PlatformWeightInfo> entries{{20, {}}, {10, {}}, {60, {}}};
    struct Case {
        int roll, chosen;
    };
    for (const Case& c : {Case{15, 0}, Case{19, 0}, Case{20, 2}, Case{25, 2}, Case{59, 2},
                          Case{60, -1}, Case{70, -1}, Case{1, 0}, Case{99, -1}}) {
        EXPECT_EQ(LevelGenerator::ChooseByRoll(entries, c.roll), c.chosen) << c.roll;
    }
    // With nothing to choose from the answer is -1, the same as for a roll above every chance.
    EXPECT_EQ(LevelGenerator::ChooseByRoll({}, 1), -1);
}

class Generator : public GameTest {
  protected:
    std::vector<Platform*> Platforms() { return engine::FindObjectsOfType<Platform>(); }

    // Heights of the live platforms that can carry the car, lowest first.
    std::vector<float> CarryingHeights() {
        std::vector<float> heights;
        for (Platform* platform : Platforms()) {
            // Cracking platforms do not carry the car, so they may not close a gap between two
            // others.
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
            // The joined test adds 0 or 1, so a platform of more than one kind is still counted
            // once.
            count += object.GetComponent<Gameplay::MovingPlatform>() != nullptr ||
                     object.GetComponent<Gameplay::CrackingPlatform>() != nullptr ||
                     object.GetComponent<Gameplay::OneTouchPlatform>() != nullptr;
        }
        return count;
    }

    int PlatformsAt(float y) {
        int count = 0;
        for (Platform* platform : Platforms()) {
            // Heights are sums of floats, so a platform matches within a thousandth of a unit.
            count += std::fabs(platform->GetTransform().Position().y - y) < 1e-3f ? 1 : 0;
        }
        return count;
    }

    // A generator past its start platforms, making plain platforms only, and a height well
    // above everything it made so far to continue from.
    LevelGenerator& PlainGenerator() {
        StartGame(true);
        // The first frame makes the start platforms; only then can the front be moved without them
        // landing in the tested range.
        Frames(1);
        // Empties the live theme's list, not a copy, so from here on the generator can choose only
        // the plain platform.
        Themes::SkinManager::instance->GetSkinInfo().otherPlatforms.clear();
        m_Base = std::ceil(LevelGenerator::instance->CurrentHeight()) + 50;
        return *LevelGenerator::instance;
    }

    // Continues `step` above the latest carrying platform, which throws the car by `reach`.
    void ContinueAt(LevelGenerator& generator, float step, float reach) {
        // Each call moves 100 up, so platforms from earlier calls are never near the heights being
        // counted.
        m_Base += 100;
        // The two zeros clear the offset and the chance counter. Without an offset the next
        // platform lands exactly at m_Base + step.
        generator.SetFront({m_Base + step, 0, m_Base, reach, 0});
    }

    // Height of the platform that counts as the last carrying one; ContinueAt raises it.
    float m_Base = 0;

    // The selected theme's highest jump: no carrying platform is further above the one below.
    static float HighestJump() {
        const Themes::Skin& skin = Themes::SkinManager::instance->GetSkinInfo();
        float jump = skin.staticPlatform->JumpHeight();
        for (const auto& other : skin.otherPlatforms) {
            jump = std::max(jump, other.platform->JumpHeight());
        }
        return jump;
    }

    // Carries the car (and so the camera) up by `step` every frame.
    void Climb(int frames, float step) {
        Frames(1); // the start platforms
        for (int frame = 0; frame < frames; ++frame) {
            const engine::Vector3 at = Car().GetTransform().Position();
            // The car is pinned anew each frame, so the climb depends on `step` and not on jumps
            // or contacts.
            PinCar({0, at.y + step, 0});
            const std::size_t before = Platforms().size();
            Frames(1);
            // Each platform of a batch can bring one rescue with it, hence twice the batch size.
            // Platforms removed below the view only lower the count.
            ASSERT_LE(Platforms().size(), before + 2 * LevelGenerator::BatchSize)
                << "at most one batch (and its rescue platforms) per frame";
            const std::vector<float> heights = CarryingHeights();
            for (std::size_t i = 1; i < heights.size(); ++i) {
                // The heights are sorted, so neighbours are the pairs the car has to jump between;
                // the small margin absorbs float rounding.
                ASSERT_LE(heights[i] - heights[i - 1], HighestJump() + 1e-4f)
                    << "every carrying platform is in reach of the one below, at " << heights[i];
            }
        }
    }
};

TEST_F(Generator, StartPlatformsArePlainAndEvenlySpacedFromTheBottomOfTheView) {
    StartGame(true);
    const float bottom = GameController::BottomLeftCorner().y;
    // A view about 11.55 high gives 11.55 / 0.8 * 2 = 28.87, rounded down to 28 platforms.
    const int expected =
        static_cast<int>(std::floor(GameController::ScreenHeight() / (0.5f + 0.3f) * 2));
    EXPECT_EQ(LevelGenerator::instance->InitialNumberOfPlatforms(), expected);
    Frames(1);
    EXPECT_EQ(Platforms().size(), static_cast<std::size_t>(expected) + 1)
        << "and the start platform";
    EXPECT_EQ(OtherKinds(), 0);
    const std::vector<float> heights = CarryingHeights();
    for (int i = 1; i <= expected; ++i) {
        // They stand 0.5 apart, so 28 of them reach 14 above the lower edge, past the top of the
        // 11.55 high view.
        const float y = bottom + 0.5f * static_cast<float>(i);
        EXPECT_TRUE(std::any_of(heights.begin(), heights.end(),
                                [y](float h) { return std::fabs(h - y) < 1e-3f; }))
            << "no start platform at " << y;
    }
    EXPECT_GT(LevelGenerator::instance->CurrentHeight(), GameController::TopRightCorner().y);
}

TEST_F(Generator, KeepsTheViewFilledWithinReachAndRewritesTheThemesChances) {
    StartGame(true);
    // A reference into the theme, so the checks after the climb see the rewritten chances.
    const std::vector<Themes::PlatformWeightInfo>& chances =
        Themes::SkinManager::instance->GetSkinInfo().otherPlatforms;
    // The car rises 150 * 2 = 300 units. The camera trails it and the lower edge lies below the
    // camera, so 250 is asked for.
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

TEST_F(Generator, APlatformBeyondTheReachOfTheLastCarryingOneGetsARescueJustBelowTheReach) {
    LevelGenerator& generator = PlainGenerator();
    struct Case {
        float step;
        bool rescued;
    };
    // A platform exactly one jump height (4) above is still in reach.
    for (const Case c :
         {Case{4.2f, true}, Case{4.01f, true}, Case{4.0f, false}, Case{3.0f, false}}) {
        // The counter runs on through the whole game, so each case looks at the difference.
        const int rescues = generator.RescuePlatforms();
        ContinueAt(generator, c.step, 4);
        generator.GeneratePlatforms(1);
        EXPECT_EQ(generator.RescuePlatforms() - rescues, c.rescued ? 1 : 0) << c.step;
        // The rescue stands 0.5 below the reach: a jump of 4 puts it at 3.5 above the last
        // carrying platform, whether the next one is at 4.2 or 4.01.
        EXPECT_EQ(PlatformsAt(m_Base + 3.5f), c.rescued ? 1 : 0) << c.step;
        EXPECT_EQ(PlatformsAt(m_Base + c.step), 1) << "the platform itself stays";
        // After a rescue the front goes on measuring reach from the rescue platform, not from the
        // higher one that was out of reach.
        const float latest = c.rescued ? 3.5f : c.step;
        EXPECT_FLOAT_EQ(generator.GetFront().lastNonCrackablePlatformHeight, m_Base + latest);
        EXPECT_FLOAT_EQ(generator.GetFront().currentHeight, m_Base + c.step)
            << "a rescue does not move the front";
    }
}

TEST_F(Generator, OnlyPlatformsInReachGetBoostersOrEnemies) {
    LevelGenerator& generator = PlainGenerator();
    struct Case {
        float step;
        bool decorated;
    };
    for (const Case c : {Case{4.5f, false}, Case{1.0f, true}}) {
        const int before = generator.BoostersCreated() + generator.EnemiesCreated();
        // At one in six, 300 platforms should bring about 50 decorations, so the bound of 15
        // leaves wide room for chance. For platforms out of reach the count must be exactly zero.
        for (int i = 0; i < 300; ++i) {
            // Set again every time, since each new platform would otherwise become the one the
            // next is measured from.
            ContinueAt(generator, c.step, 4);
            generator.GeneratePlatforms(1);
        }
        const int made = generator.BoostersCreated() + generator.EnemiesCreated() - before;
        if (c.decorated) {
            EXPECT_GT(made, 15) << "about one in six plain platforms in reach";
        } else {
            EXPECT_EQ(made, 0) << "nothing on out-of-reach or rescue platforms";
        }
    }
}

TEST_F(Generator, ChancesAreRewrittenAtTheEndOfTheFirstBatchAfterSixteenPlatforms) {
    StartGame(true);
    Frames(1);
    auto& chances = Themes::SkinManager::instance->GetSkinInfo().otherPlatforms;
    ASSERT_EQ(chances.size(), 3u);
    LevelGenerator& generator = *LevelGenerator::instance;
    struct Case {
        int first, second;
        bool rewritten;
    };
    // The counter carries over between batches: 10 and 5 make 15 and change nothing, 10 and 6 make
    // 16 and rewrite, and a single batch of 16 is enough by itself.
    for (const Case c : {Case{10, 5, false}, Case{10, 6, true}, Case{16, 0, true}}) {
        // Out of the rewrite's range (its first entries stay below 50).
        for (int i = 0; i < 3; ++i) {
            // Marker values: a first chance that still reads 97 has not been rewritten.
            chances[i].chanceOfAppearance = 97 + i;
        }
        LevelGenerator::Front front = generator.GetFront();
        front.recalculateWeightsCounter = 0;
        front.currentOffset = 0.5f; // well within reach: no rescues are counted
        generator.SetFront(front);
        generator.GeneratePlatforms(c.first);
        // Looks between the two batches: only the case whose first batch already passes 15 may
        // have changed the chances by now.
        EXPECT_EQ(chances[0].chanceOfAppearance == 97, c.first <= 15);
        if (c.second > 0) {
            generator.GeneratePlatforms(c.second);
        }
        EXPECT_EQ(chances[0].chanceOfAppearance != 97, c.rewritten) << c.first << "+" << c.second;
        if (c.rewritten) {
            EXPECT_LE(chances[0].chanceOfAppearance + chances[1].chanceOfAppearance +
                          chances[2].chanceOfAppearance,
                      100);
            // The count starts again from zero after a rewrite, so the next one needs a full round
            // of platforms.
            EXPECT_EQ(generator.GetFront().recalculateWeightsCounter, 0);
        }
    }
}

// A booster sets how high the car gets from its platform: a tall one lets the next carrying
// platform be far above without a rescue, a short one calls for a rescue sooner.
TEST_F(Generator, ABoostersHeightIsItsPlatformsReach) {
    LevelGenerator& generator = PlainGenerator();
    engine::Scene& scene = Scenes().ActiveScene();
    struct Case {
        int boost;
        float next;
        bool rescued;
    };
    for (const Case c : {Case{20, 20.0f, false}, Case{20, 20.3f, true}, Case{2, 3.0f, true}}) {
        engine::GameObject& templ = scene.CreateTemplate("Test booster");
        templ.AddComponent<engine::SpriteRenderer>().SetSize({0.5f, 0.5f});
        // With a single booster to choose from, whichever platform gets one has a known boost
        // height.
        generator.boosters = {
            templ.AddComponent<Gameplay::StaticBoost>(c.boost, false, nullptr, nullptr)};
        const int placed = generator.BoostersCreated();
        // Boosters are placed by chance, so platforms are made until one appears; the cap of 500
        // keeps a generator that places none from looping forever.
        for (int i = 0; i < 500 && generator.BoostersCreated() == placed; ++i) {
            ContinueAt(generator, 1, 4);
            generator.GeneratePlatforms(1);
        }
        ASSERT_EQ(generator.BoostersCreated(), placed + 1);
        LevelGenerator::Front front = generator.GetFront();
        ASSERT_FLOAT_EQ(front.lastNonCrackablePlatformJumpHeight, static_cast<float>(c.boost));
        const int rescues = generator.RescuePlatforms();
        // Puts the next platform `next` above the boosted one. A boost of 20 reaches 20.0 but not
        // 20.3, while a boost of 2 misses 3.0 although the plain jump of 4 would have reached it.
        front.currentHeight = front.lastNonCrackablePlatformHeight + c.next;
        front.currentOffset = 0;
        generator.SetFront(front);
        generator.GeneratePlatforms(1);
        EXPECT_EQ(generator.RescuePlatforms() - rescues, c.rescued ? 1 : 0)
            << c.boost << " then " << c.next;
    }
}

TEST_F(Generator, WithoutOtherPlatformsEveryPlatformIsPlain) {
    StartGame(true);
    // Emptied before the first frame, so no batch is ever made from the full list.
    Themes::SkinManager::instance->GetSkinInfo().otherPlatforms.clear();
    Climb(60, 2.0f);
    EXPECT_GT(Platforms().size(), 10u);
    EXPECT_EQ(OtherKinds(), 0);
}

TEST_F(Generator, ASecondGeneratorRemovesItself) {
    StartGame(true);
    LevelGenerator* first = LevelGenerator::instance;
    Scenes().ActiveScene().CreateObject("Another").AddComponent<LevelGenerator>();
    // One frame is enough for the second generator to find the first in place and be removed.
    Frames(1);
    EXPECT_EQ(LevelGenerator::instance, first);
    EXPECT_EQ(engine::FindObjectsOfType<LevelGenerator>().size(), 1u);
}

} // namespace
} // namespace gametest
