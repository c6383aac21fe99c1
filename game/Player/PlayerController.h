// The player's car: steered sideways by the tilt, thrown up by platforms, wrapping from one
// side of the view to the other, shooting upward on a tap, and ending the game once it has
// fallen out of the bottom of the view.
#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class BoxCollider2D;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class Transform;
} // namespace engine

namespace Gameplay {
class Bullet;
class DynamicBoosts;
class Enemy;
} // namespace Gameplay

namespace Player {

class PlayerController : public engine::ComponentOf<PlayerController> {
  public:
    // The values a car template is authored with.
    struct Authored {
        float movementSpeed = 10;
        std::shared_ptr<engine::Sprite> flyingUpSprite;
        std::shared_ptr<engine::Sprite> fallingDownSprite;
        engine::Ref<engine::SpriteRenderer> spriteRenderer;
        engine::Ref<engine::Transform> smallBoostParent;
        engine::Ref<engine::BoxCollider2D> collider;
        engine::Ref<engine::BoxCollider2D> triggerCollider;
        engine::Ref<engine::Transform> bulletLauncher;
        engine::Ref<Gameplay::Bullet> bulletTemplate;
        float timeBetweenShots = 0.3f;
        engine::Ref<engine::Animator> brokenAnimator;
        engine::Ref<engine::AudioSource> shootAudioSource;
        std::shared_ptr<engine::AudioClip> kickWithEnemyClip;
    };

    static constexpr float Scale = 0.6f;

    explicit PlayerController(Authored authored);

    engine::Rigidbody2D* Rb();
    const std::shared_ptr<engine::Sprite>& UserCarSprite() const { return m_FlyingUpSprite; }
    bool IsAlive() const { return m_IsAlive; }
    int ShotsFired() const { return m_ShotsFired; }
    // The booster the car carries on its way up, or none.
    Gameplay::DynamicBoosts* CarriedBooster() const;
    float Movement() const { return m_Movement; }
    // Steering gain: the sideways speed is tilt x this x 3.
    float MovementSpeed() const { return m_MovementSpeed; }
    // The bullet a tap fires, or none.
    const Gameplay::Bullet* BulletTemplate() const;

    // The squashed look right after a bounce.
    void SetCompressed();
    // Wrecked by an enemy: the car falls through everything while its wreck animation plays.
    void DieFromEnemy();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

  private:
    void Shoot();
    void FallOutOfView();
    void UpdateLook(float verticalVelocity);
    void PickUp(Gameplay::DynamicBoosts& booster);
    void DropBooster();
    void MeetEnemy(engine::GameObject& object);

    float m_MovementSpeed;
    std::shared_ptr<engine::Sprite> m_FlyingUpSprite;
    std::shared_ptr<engine::Sprite> m_FallingDownSprite;
    engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
    engine::Ref<engine::Transform> m_SmallBoostParent;
    engine::Ref<engine::BoxCollider2D> m_Collider;
    engine::Ref<engine::BoxCollider2D> m_TriggerCollider;
    engine::Ref<engine::Transform> m_BulletLauncher;
    engine::Ref<Gameplay::Bullet> m_BulletTemplate;
    float m_TimeBetweenShots;
    engine::Ref<engine::Animator> m_BrokenAnimator;
    engine::Ref<engine::AudioSource> m_ShootAudioSource;
    engine::AudioSource* m_EngineAudio = nullptr;
    std::shared_ptr<engine::AudioClip> m_KickWithEnemyClip;
    float m_TimeSinceLastShot = -1;
    engine::Rigidbody2D* m_Rigidbody = nullptr;
    engine::Ref<Gameplay::DynamicBoosts> m_DynamicBooster;
    bool m_IsAlive = true;
    int m_ShotsFired = 0;
    float m_Movement = 0;
};

} // namespace Player
