/*
 * Builds the climb out of cloned theme platforms and tracks a rising front, m_CurrentHeight. Awake
 * takes the theme's pieces and sizes the first batch, Start lays it, and LateUpdate adds batches
 * as the view nears the front. GenerateOne places one platform at the front and compares its
 * height with the last platform that does not crack and the jump that one gives; those two fields
 * decide when a rescue platform is needed. After each batch the gap bound is set anew from the
 * height, and from time to time the chances are redrawn.
 */
#include "game/Gameplay/LevelGenerator.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/Gameplay/Booster.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/Platform.h"
#include "game/Themes/SkinManager.h"

namespace Gameplay {

namespace {

engine::Vector2 SpriteSize(const Platform& platform) {
    const auto* renderer = platform.GetGameObject().GetComponent<engine::SpriteRenderer>();
    return renderer != nullptr ? renderer->WorldSize() : engine::Vector2{};
}

bool IsCracking(const Platform& platform) {
    return platform.GetGameObject().GetComponent<CrackingPlatform>() != nullptr;
}

float RandomX() {
    return engine::Random::Range(GameController::BottomLeftCorner().x + LevelGenerator::SideOffset,
                                 GameController::TopRightCorner().x - LevelGenerator::SideOffset);
}

} // namespace

// The chances are compared one by one, not added up, so the order of the entries matters. With
// chances 30, 50 and 20, a roll of 25 gives entry 0, 40 gives entry 1, and 60 gives -1.
int LevelGenerator::ChooseByRoll(const std::vector<Themes::PlatformWeightInfo>& entries, int roll) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].chanceOfAppearance > roll) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LevelGenerator::Front LevelGenerator::GetFront() const {
    return {m_CurrentHeight, m_CurrentOffset, m_LastNonCrackablePlatformHeight,
            m_LastNonCrackablePlatformJumpHeight, m_RecalculateWeightsCounter};
}

void LevelGenerator::SetFront(const Front& front) {
    m_CurrentHeight = front.currentHeight;
    m_CurrentOffset = front.currentOffset;
    m_LastNonCrackablePlatformHeight = front.lastNonCrackablePlatformHeight;
    m_LastNonCrackablePlatformJumpHeight = front.lastNonCrackablePlatformJumpHeight;
    m_RecalculateWeightsCounter = front.recalculateWeightsCounter;
}

void LevelGenerator::Awake() {
    if (instance != nullptr) {
        // A second generator removes itself and leaves the first one in place; OnDestroy compares
        // with this so that the duplicate's end does not clear the pointer.
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    if (Themes::SkinManager::instance == nullptr) {
        engine::Log::Error("LevelGenerator: no SkinManager holds the themes");
        return;
    }
    Themes::Skin& skin = Themes::SkinManager::instance->GetSkinInfo();
    staticPlatform = skin.staticPlatform;
    otherPlatforms = &skin.otherPlatforms;
    boosters = skin.boosters;
    enemies = skin.enemies;
    // The front starts at the bottom edge of the view, so the first platform lies one gap above
    // it.
    m_CurrentHeight = GameController::BottomLeftCorner().y;
    if (staticPlatform) {
        const float height = SpriteSize(*staticPlatform).y;
        // Twice as many as would fit in the view if each took a gap plus its own height. With a
        // view 10 high, a gap of 0.5 and a sprite 0.5 high this gives 10 / 1 * 2 = 20 platforms,
        // and the front rises by 20 * 0.5 = 10.
        m_InitialNumberOfPlatforms = static_cast<int>(
            std::floor(GameController::ScreenHeight() / (m_CurrentOffset + height) * 2));
    }
}

void LevelGenerator::Start() {
    GenerateInitialPlatforms(m_InitialNumberOfPlatforms);
}

void LevelGenerator::LateUpdate() {
    // At most one batch is made per frame; a front still too low gets the next one a frame later.
    // The check of staticPlatform matters because GenerateOne falls back on it without a test of
    // its own.
    if (staticPlatform && m_CurrentHeight < GameController::TopRightCorner().y + m_CameraOffset) {
        GeneratePlatforms(BatchSize);
    }
}

void LevelGenerator::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

Platform& LevelGenerator::ClonePlatform(const Platform& original, engine::Vector3 position) {
    engine::GameObject& clone = engine::Instantiate(original.GetGameObject(), position);
    ++m_PlatformsCreated;
    // The original must carry a Platform component, since the clone's is dereferenced unchecked.
    return *clone.GetComponent<Platform>();
}

void LevelGenerator::GenerateInitialPlatforms(int numberOfPlatforms) {
    for (int i = 0; i < numberOfPlatforms && staticPlatform; ++i) {
        const float x = RandomX();
        m_CurrentHeight += m_CurrentOffset;
        const Platform& clone = ClonePlatform(*staticPlatform, {x, m_CurrentHeight, 0});
        // Each start platform becomes the new base for the reach check, so the first batch
        // continues from the topmost one.
        m_LastNonCrackablePlatformHeight = m_CurrentHeight;
        m_LastNonCrackablePlatformJumpHeight = clone.JumpHeight();
    }
}

engine::Vector3 LevelGenerator::GenerateRandomPositionForPlatform() {
    const float x = RandomX();
    // Each call moves the front up for good, by between half the gap bound and all of it: a bound
    // of 2 gives a step of 1 to 2.
    const float gap = engine::Random::Range(m_CurrentOffset * 0.5f, m_CurrentOffset);
    m_CurrentHeight += gap;
    return {x, m_CurrentHeight, 0};
}

void LevelGenerator::GeneratePlatforms(int numberOfPlatforms) {
    for (int i = 0; i < numberOfPlatforms; ++i) {
        GenerateOne();
    }
    AfterBatch();
}

void LevelGenerator::GenerateOne() {
    const engine::Vector3 position = GenerateRandomPositionForPlatform();
    const int roll = engine::Random::Range(1, 99);
    const int chosen = otherPlatforms != nullptr ? ChooseByRoll(*otherPlatforms, roll) : -1;
    // An entry without a platform counts as plain too, so its clone is the static platform and may
    // be decorated.
    const bool plain = chosen < 0 || !(*otherPlatforms)[chosen].platform;
    Platform& platform =
        ClonePlatform(plain ? *staticPlatform : *(*otherPlatforms)[chosen].platform, position);
    // The platform just cloned stays where it is even when out of reach. With the base at 10 and a
    // jump of 4, one at 14.2 is 4.2 away, so a rescue platform is added at 13.5 and becomes the
    // base instead.
    if (position.y - m_LastNonCrackablePlatformHeight > m_LastNonCrackablePlatformJumpHeight) {
        // Out of reach: a rescue platform below it keeps the way up open.
        Platform* rescue = nullptr;
        for (std::size_t i = 0; otherPlatforms != nullptr && i < otherPlatforms->size(); ++i) {
            // Each entry gets a roll of its own here, unlike the main choice, which holds one roll
            // against the whole list. If none wins, the null pointer leads to the static platform.
            if (engine::Random::Range(1, 99) < (*otherPlatforms)[i].chanceOfAppearance) {
                rescue = (*otherPlatforms)[i].platform.Get();
                break;
            }
        }
        GenerateNonCrackablePlatform(rescue);
    } else if (IsCracking(platform)) {
        // A cracking platform may start to move but never becomes the base, so a run of them
        // widens the distance until a rescue platform is due.
        if (engine::Random::Range(0, 9) >= 5) {
            platform.GetGameObject().AddComponent<MovingPlatform>();
        }
    } else {
        m_LastNonCrackablePlatformJumpHeight = platform.JumpHeight();
        m_LastNonCrackablePlatformHeight = position.y;
        if (plain) {
            // Must come after the jump height is stored above, because a booster replaces that
            // value with its own boost.
            Decorate(platform);
        }
    }
    ++m_RecalculateWeightsCounter;
}

void LevelGenerator::Decorate(const Platform& platform) {
    // Both rolls are drawn up front; the enemy's counts only when no booster was placed, so a
    // platform never gets both.
    const int boosterRoll = engine::Random::Range(1, 99);
    const int enemyRoll = engine::Random::Range(1, 99);
    const engine::Vector3 at = platform.GetTransform().Position();
    const engine::Vector2 size = SpriteSize(platform);
    if (boosterRoll < 10 && !boosters.empty()) {
        const Booster& original =
            *boosters[engine::Random::Range(0, static_cast<int>(boosters.size()) - 1)];
        float x = at.x;
        if (original.WithRandomXPos()) {
            // Keeps the booster in the middle half of the platform: for a width of 2 centred on 0,
            // x lies between -0.5 and 0.5.
            x = engine::Random::Range(at.x - size.x * 0.5f + size.x * 0.25f,
                                      at.x + size.x * 0.5f - size.x * 0.25f);
        }
        engine::Instantiate(original.GetGameObject(), {x, at.y + size.y * 0.5f - 0.04f, 0});
        // The next platforms are now measured against the booster's throw, which puts off a rescue
        // platform if it is higher than the platform's own.
        m_LastNonCrackablePlatformJumpHeight = static_cast<float>(original.HeightBoost());
        ++m_BoostersCreated;
    } else if (enemyRoll < 8 && !enemies.empty()) {
        const Enemy& original =
            *enemies[engine::Random::Range(0, static_cast<int>(enemies.size()) - 1)];
        const float lift = original.NumberOfLifes() > 1 ? 0.4f : 0.7f;
        const engine::Vector3 position{at.x, at.y + size.y * 0.5f + lift, 0};
        engine::Instantiate(original.GetGameObject(), position);
        char line[96];
        std::snprintf(line, sizeof line, "Enemy generated, at (%.1f, %.1f, %.1f)", position.x,
                      position.y, position.z);
        engine::Log::Info(line);
        ++m_EnemiesCreated;
    }
}

void LevelGenerator::GenerateNonCrackablePlatform(Platform* platform) {
    const float x = RandomX();
    // Half a unit below the full jump, so that the platform can be reached with some height to
    // spare. The front itself does not move.
    const float y = m_LastNonCrackablePlatformHeight + m_LastNonCrackablePlatformJumpHeight - 0.5f;
    // A rescue platform must not crack, so a cracking choice is swapped for the static platform.
    const Platform& original =
        platform == nullptr || IsCracking(*platform) ? *staticPlatform : *platform;
    const Platform& clone = ClonePlatform(original, {x, y, 0});
    ++m_RescuePlatforms;
    // GenerateOne counts its own platform as well, so a step with a rescue adds two to the
    // counter.
    ++m_RecalculateWeightsCounter;
    m_LastNonCrackablePlatformHeight = y;
    m_LastNonCrackablePlatformJumpHeight = clone.JumpHeight();
}

void LevelGenerator::AfterBatch() {
    // The logarithm needs a front above 0; below that the gaps keep their floor.
    const float logHeight = m_CurrentHeight > 0 ? std::log(m_CurrentHeight) / std::log(4.0f) : 0.0f;
    // Half the base-4 logarithm of the height, so gaps widen ever more slowly: 1.5 at height 64, 2
    // at height 256. The new bound applies from the next batch on.
    m_CurrentOffset = logHeight * 0.5f;
    if (m_CurrentOffset > m_LastNonCrackablePlatformJumpHeight) {
        // A full gap must stay within the latest jump: a jump of 4 caps the bound at 3.7.
        m_CurrentOffset = m_LastNonCrackablePlatformJumpHeight - 0.3f;
    } else if (m_CurrentOffset < 0.5f) {
        m_CurrentOffset = 0.5f;
    }
    if (m_RecalculateWeightsCounter > ShouldRecalculateTreshold) {
        m_RecalculateWeightsCounter = 0;
        RewriteChances(logHeight);
    }
}

void LevelGenerator::RewriteChances(float logHeight) {
    if (otherPlatforms == nullptr) {
        return;
    }
    const int s = logHeight > 15 ? engine::Random::Range(0, 24) : engine::Random::Range(0, 49);
    // The share s goes to no entry, so the new chances add up to 100 - s.
    int rest = 100 - s;
    for (std::size_t i = 0; i < otherPlatforms->size(); ++i) {
        if (i + 1 == otherPlatforms->size()) {
            (*otherPlatforms)[i].chanceOfAppearance = rest;
            break;
        }
        // Every entry but the last draws less than half of what is left, and the last takes the
        // remainder. With three entries and s = 20, draws of 30 and 10 leave 40, giving 30, 10 and
        // 40. The test for 0 avoids a range that ends at -1.
        const int r = rest / 2 == 0 ? 0 : engine::Random::Range(0, rest / 2 - 1);
        (*otherPlatforms)[i].chanceOfAppearance = r;
        rest -= r;
    }
}

} // namespace Gameplay
