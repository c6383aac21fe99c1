// Keeps the space above the car filled with platforms as the view climbs: the start platforms,
// then batches of ten whenever the highest one comes too close to the top of the view, chosen
// by the theme's chances, each within the car's reach of the latest platform that can carry
// it (a rescue platform is added below one that is not).
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "game/Themes/PlatformWeightInfo.h"

namespace Gameplay {

class Booster;
class Enemy;
class Platform;

class LevelGenerator : public engine::ComponentOf<LevelGenerator> {
  public:
    // Margin between a platform's x and the left or right edge of the view.
    static constexpr float SideOffset = 0.4f;
    // The chances are rewritten once more platforms than this were made since the last time.
    static constexpr int ShouldRecalculateTreshold = 15;
    static constexpr int BatchSize = 10;

    // The live generator, or none.
    static inline LevelGenerator* instance = nullptr;

    LevelGenerator() = default;
    // The scene's own spacing of the start platforms and reach above the view.
    LevelGenerator(float currentOffset, float cameraOffset)
        : m_CurrentOffset(currentOffset), m_CameraOffset(cameraOffset) {}

    // The main choice: the first entry whose chance is above `roll`, or -1 for the plain
    // platform.
    static int ChooseByRoll(const std::vector<Themes::PlatformWeightInfo>& entries, int roll);

    engine::Ref<Platform> staticPlatform;
    // The theme's own list, not a copy: the rewritten chances stay for the next game.
    std::vector<Themes::PlatformWeightInfo>* otherPlatforms = nullptr;
    // Placed on some plain platforms within reach; copied from the theme.
    std::vector<engine::Ref<Booster>> boosters;
    std::vector<engine::Ref<Enemy>> enemies;

    void GenerateInitialPlatforms(int numberOfPlatforms);
    void GeneratePlatforms(int numberOfPlatforms);
    engine::Vector3 GenerateRandomPositionForPlatform();
    void GenerateNonCrackablePlatform(Platform* platform);

    // Where generation stands: the front, the gap bound, the latest platform that carries the
    // car and how high it throws it, and the platforms counted towards the next rewrite of the
    // chances. Scenes and tests may set it to continue from a given point.
    struct Front {
        float currentHeight = 0;
        float currentOffset = 0.3f;
        float lastNonCrackablePlatformHeight = 0;
        float lastNonCrackablePlatformJumpHeight = 0;
        int recalculateWeightsCounter = 0;
    };
    Front GetFront() const;
    void SetFront(const Front& front);

    float CurrentOffset() const { return m_CurrentOffset; }
    float CurrentHeight() const { return m_CurrentHeight; }
    int InitialNumberOfPlatforms() const { return m_InitialNumberOfPlatforms; }
    // Counts for simulations: every platform made, the rescue platforms among them, and the
    // boosters and enemies placed on platforms.
    int PlatformsCreated() const { return m_PlatformsCreated; }
    int RescuePlatforms() const { return m_RescuePlatforms; }
    int BoostersCreated() const { return m_BoostersCreated; }
    int EnemiesCreated() const { return m_EnemiesCreated; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    Platform& ClonePlatform(const Platform& original, engine::Vector3 position);
    void GenerateOne();
    // Perhaps a booster, else perhaps an enemy, on a plain platform in reach.
    void Decorate(const Platform& platform);
    void AfterBatch();
    void RewriteChances(float logHeight);

    int m_InitialNumberOfPlatforms = 0;
    float m_CurrentOffset = 0.3f;
    float m_CameraOffset = 1.5f;
    float m_CurrentHeight = 0;
    int m_RecalculateWeightsCounter = 0;
    float m_LastNonCrackablePlatformHeight = 0;
    float m_LastNonCrackablePlatformJumpHeight = 0;
    int m_PlatformsCreated = 0;
    int m_RescuePlatforms = 0;
    int m_BoostersCreated = 0;
    int m_EnemiesCreated = 0;
};

} // namespace Gameplay
