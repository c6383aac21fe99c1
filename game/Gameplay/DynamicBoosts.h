// A booster the car carries on its way up (the siren): it lifts the car when taken, flashes
// and sounds while carried, and flies off to one side when the car starts to fall.
#pragma once

#include <vector>

#include "game/Gameplay/Booster.h"

namespace engine {
class BoxCollider2D;
class Sprite;
class SpriteRenderer;
} // namespace engine

namespace Gameplay {

enum class DynamicBoostsType { Siren = 0 };

class DynamicBoosts : public engine::ComponentOf<DynamicBoosts, Booster> {
  public:
    DynamicBoosts(int heightBoost, bool withRandomXPos, DynamicBoostsType type,
                  float animationChangeTime, std::vector<std::shared_ptr<engine::Sprite>> frames)
        : ComponentOf(heightBoost, withRandomXPos, nullptr), m_BoostsType(type),
          m_AnimationChangeTime(animationChangeTime), m_AnimationFrames(std::move(frames)) {}

    DynamicBoostsType BoosterType() const { return m_BoostsType; }
    bool IsActivated() const { return m_IsActivated; }
    int AnimFrameIndex() const { return m_AnimFrameIndex; }

    // Taken by the car: no more contacts, the sound starts and the frames cycle.
    void Activate();
    // Dropped by the car: falls off to a random side under gravity.
    void Deactivate();

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  private:
    DynamicBoostsType m_BoostsType = DynamicBoostsType::Siren;
    float m_AnimationChangeTime = 0.3f;
    std::vector<std::shared_ptr<engine::Sprite>> m_AnimationFrames;
    engine::BoxCollider2D* m_Collider = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::Rigidbody2D* m_Rb = nullptr;
    bool m_IsActivated = false;
    int m_AnimFrameIndex = 0;
    float m_AnimTime = 0;
};

} // namespace Gameplay
