/*
 * Generates a long stretch of level in two themes and checks that each booster and enemy stands on
 * a plain platform, at the right height and sideways offset. The supporting platform is worked out
 * from positions and sizes alone. The theme has to be stored after Boot and before StartGame for
 * the game to start with it.
 */
#include <cmath>
#include <cstdio>

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Gameplay/Booster.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/OneTouchPlatform.h"
#include "game/Gameplay/Platform.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::Booster;
using Gameplay::Enemy;
using Gameplay::LevelGenerator;
using Gameplay::Platform;

class Decoration : public GameTest {
  protected:
    // The Platform component alone does not tell the kinds apart; a plain one has none of these
    // three beside it.
    static bool IsPlain(const Platform& platform) {
        const engine::GameObject& object = platform.GetGameObject();
        return object.GetComponent<Gameplay::MovingPlatform>() == nullptr &&
               object.GetComponent<Gameplay::CrackingPlatform>() == nullptr &&
               object.GetComponent<Gameplay::OneTouchPlatform>() == nullptr;
    }

    // The plain platform that `at` sits on: x within `halfSpan` of its middle, y `lift` above
    // its top edge.
    static const Platform* Under(engine::Vector3 at, float lift, float halfSpan) {
        // Platforms of every kind are searched, so a wrong kind fails the caller's IsPlain check
        // instead of looking like a missing platform.
        for (const Platform* platform : engine::FindObjectsOfType<Platform>()) {
            const engine::Vector3 p = platform->GetTransform().Position();
            const engine::Vector2 size =
                platform->GetGameObject().GetComponent<engine::SpriteRenderer>()->WorldSize();
            // For a platform at y 3 that is 0.2 high, a lift of 0.4 asks for y 3.5. A halfSpan of
            // 0 demands the exact middle.
            if (std::fabs(p.y + size.y * 0.5f + lift - at.y) < 1e-4f &&
                std::fabs(p.x - at.x) <= size.x * halfSpan + 1e-4f) {
                return platform;
            }
        }
        return nullptr;
    }
};

TEST_F(Decoration, BoostersAndEnemiesSitOnlyOnPlainPlatformsAsPlaced) {
    for (const auto theme : {Themes::AvailableSkins::Pies, Themes::AvailableSkins::Woods}) {
        SCOPED_TRACE(static_cast<int>(theme));
        Boot();
        engine::PlayerPrefs::SetInt(Themes::SkinManager::SelectedSkinKey, static_cast<int>(theme));
        StartGame(true);
        ASSERT_EQ(Themes::SkinManager::instance->selectedSkin, theme);
        Frames(1);
        // No frame runs from here to the checks, so everything generated is still where it was
        // placed.
        for (int batch = 0; batch < 60; ++batch) {
            LevelGenerator::instance->GeneratePlatforms(LevelGenerator::BatchSize);
        }
        const auto boosters = engine::FindObjectsOfType<Booster>();
        const auto enemies = engine::FindObjectsOfType<Enemy>();
        // Without a minimum the loops below could pass by checking nothing, and enemies.front()
        // needs at least one enemy.
        ASSERT_GT(boosters.size(), 5u);
        ASSERT_GT(enemies.size(), 5u);
        EXPECT_EQ(static_cast<int>(boosters.size()), LevelGenerator::instance->BoostersCreated());
        EXPECT_EQ(static_cast<int>(enemies.size()), LevelGenerator::instance->EnemiesCreated());
        for (const Booster* booster : boosters) {
            // A random position may lie up to a quarter of the platform's width from its middle;
            // otherwise the booster must be centred. The negative lift sinks it 0.04 into the top
            // edge.
            const float span = booster->WithRandomXPos() ? 0.25f : 0.0f;
            const Platform* platform = Under(booster->GetTransform().Position(), -0.04f, span);
            ASSERT_NE(platform, nullptr) << "a booster off its platform";
            EXPECT_TRUE(IsPlain(*platform));
            // It stands on the platform's top: drawn and hit from its bottom edge up.
            const auto& look = *booster->GetGameObject().GetComponent<engine::SpriteRenderer>();
            EXPECT_EQ(look.Pivot().y, 0.0f);
            const auto& box = *booster->GetGameObject().GetComponent<engine::BoxCollider2D>();
            // The box's lower edge must lie at the object's origin: a height of 0.6 needs an
            // offset of 0.3.
            EXPECT_NEAR(box.Offset().y - box.Size().y * 0.5f, 0.0f, 1e-4f);
        }
        for (const Enemy* enemy : enemies) {
            const Platform* platform =
                Under(enemy->GetTransform().Position(), enemy->IsFat() ? 0.4f : 0.7f, 0);
            ASSERT_NE(platform, nullptr) << "an enemy off its platform";
            EXPECT_TRUE(IsPlain(*platform));
        }
        const engine::Vector3 at = enemies.front()->GetTransform().Position();
        char line[96];
        std::snprintf(line, sizeof line, "Enemy generated, at (%.1f, %.1f, %.1f)", at.x, at.y,
                      at.z);
        EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Info, line)) << line;
        // Keeps this theme's lines from satisfying the next theme's log check.
        engine::Log::Clear();
    }
}

} // namespace
} // namespace gametest
