// An enemy standing on a platform and walking from side to side across the view. Bullets take
// its lives; the car kills it by landing on its head or by ramming it with a siren on the way
// up; it disappears silently once it is out of play.
#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class BoxCollider2D;
class SpriteRenderer;
} // namespace engine

namespace Gameplay {

class Enemy : public engine::ComponentOf<Enemy> {
  public:
    enum class DeathType { FromBullet = 0, FromHeadJump = 1, FromSiren = 2, FlyOver = 3 };

    // The values an enemy template is authored with.
    struct Authored {
        int numberOfLifes = 1;
        float fallSpeed = 10;
        float horizontalMovementSpeed = 5;
        bool isSpider = false;
        float jumpKillHeight = 4;
        std::shared_ptr<engine::AudioClip> takeDamageClip;
        std::shared_ptr<engine::AudioClip> dieClip;
    };

    // Enemies killed by the car or its bullets in this process; simulations read the change.
    static inline int KilledCount = 0;

    explicit Enemy(const Authored& authored);

    float JumpKillHeight() const { return m_JumpKillHeight; }
    bool IsFat() const { return m_NumberOfLifes > 1; }
    int NumberOfLifes() const { return m_NumberOfLifes; }
    float HorizontalMovementSpeed() const { return m_HorizontalMovementSpeed; }
    bool IsAlive() const { return m_IsAlive; }
    bool ShouldFall() const { return m_ShouldFall; }
    // Height of the enemy's sprite in world units.
    float Height() const;

    void TakeDamage(int amount);
    void Die(DeathType type);

    void Awake() override;
    void FixedUpdate() override;

  private:
    void Walk(float step);

    int m_NumberOfLifes;
    float m_FallSpeed;
    float m_HorizontalMovementSpeed;
    bool m_IsSpider;
    float m_JumpKillHeight;
    engine::AudioSource* m_AudioSource = nullptr;
    std::shared_ptr<engine::AudioClip> m_TakeDamageClip;
    std::shared_ptr<engine::AudioClip> m_DieClip;
    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::BoxCollider2D* m_Collider = nullptr;
    engine::Animator* m_Animator = nullptr;
    bool m_IsAlive = true;
    bool m_ShouldFall = false;
    float m_MovementDirection = 1;
};

const char* DeathTypeName(Enemy::DeathType type);

} // namespace Gameplay
