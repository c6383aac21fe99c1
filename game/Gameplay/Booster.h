// What every booster shares: a throw of the car up by the booster's height, its activation
// sound, and its removal once it has dropped below the view.
#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody2D;
} // namespace engine

namespace Gameplay {

class Booster : public engine::Component {
  public:
    Booster(int heightBoost, bool withRandomXPos, std::shared_ptr<engine::AudioClip> activationClip)
        : m_HeightBoost(heightBoost), m_WithRandomXPos(withRandomXPos),
          m_ActivationClip(std::move(activationClip)) {}

    // How many world units the booster throws the car up.
    int HeightBoost() const { return m_HeightBoost; }
    // Whether the level generator places it anywhere on the middle half of its platform.
    bool WithRandomXPos() const { return m_WithRandomXPos; }

    // Sets the body's vertical velocity to the one that lifts it by HeightBoost, whatever it was.
    void AddBoost(engine::Rigidbody2D& rb);
    // How often this booster has thrown the car.
    int TimesBoosted() const { return m_TimesBoosted; }
    void DestroyBooster();

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  protected:
    engine::AudioSource* audioSource = nullptr;

  private:
    int m_HeightBoost = 10;
    int m_TimesBoosted = 0;
    bool m_WithRandomXPos = false;
    std::shared_ptr<engine::AudioClip> m_ActivationClip;
};

} // namespace Gameplay
