/*
 * Moves an enemy each physics step, walking or falling, and takes it out of play through Die,
 * whatever the cause. Bullets reach Die through TakeDamage once the lives run out, and FixedUpdate
 * calls it when the enemy has dropped below the view. A head jump is the one death in two stages:
 * the enemy first falls, still counted as alive, and is destroyed by the later below-view call.
 * Two flags hold this state, m_ShouldFall and m_IsAlive.
 */
#include "game/Gameplay/Enemy.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "game/Gameplay/GameController.h"
#include "game/Themes/AudioManager.h"
#include "game/Utils/GameSettings.h"

namespace Gameplay {

namespace {

int IsDeadAnimId() {
    static const int id = engine::Animator::StringToHash("IsDead");
    return id;
}

} // namespace

const char* DeathTypeName(Enemy::DeathType type) {
    switch (type) {
    case Enemy::DeathType::FromBullet:
        return "FromBullet";
    case Enemy::DeathType::FromHeadJump:
        return "FromHeadJump";
    case Enemy::DeathType::FromSiren:
        return "FromSiren";
    case Enemy::DeathType::FlyOver:
        return "FlyOver";
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return "Unknown";
}

Enemy::Enemy(const Authored& authored)
    : m_NumberOfLifes(authored.numberOfLifes), m_FallSpeed(authored.fallSpeed),
      m_HorizontalMovementSpeed(authored.horizontalMovementSpeed), m_IsSpider(authored.isSpider),
      m_JumpKillHeight(authored.jumpKillHeight), m_TakeDamageClip(authored.takeDamageClip),
      m_DieClip(authored.dieClip) {}

float Enemy::Height() const {
    // Without a renderer the height is zero, and the below-view test in FixedUpdate then uses the
    // bare position.
    return m_Renderer != nullptr ? m_Renderer->WorldSize().y : 0.0f;
}

void Enemy::Awake() {
    m_Renderer = GetGameObject().GetComponent<engine::SpriteRenderer>();
    m_Collider = GetGameObject().GetComponent<engine::BoxCollider2D>();
    m_Animator = GetGameObject().GetComponent<engine::Animator>();
    m_AudioSource = GetGameObject().GetComponent<engine::AudioSource>();
    if (m_Animator != nullptr) {
        // The look follows the lives the enemy starts with: two or more make it fat, and the
        // spider flag then has no effect. Later damage does not change this choice.
        if (m_NumberOfLifes < 2) {
            m_Animator->SetBool("IsSpider", m_IsSpider);
        } else {
            m_Animator->SetBool("IsFat", true);
        }
    }
    if (Utils::GameSettings::IsWeb()) {
        // Doubled on the instance, so HorizontalMovementSpeed() reports the speed really walked.
        m_HorizontalMovementSpeed *= 2;
    }
    if (m_AudioSource != nullptr) {
        if (Utils::GameSettings::IsWithSounds()) {
            m_AudioSource->Play();
        } else {
            m_AudioSource->Stop();
        }
    }
}

void Enemy::FixedUpdate() {
    const float step = engine::Time::FixedDeltaTime();
    engine::Transform& transform = GetTransform();
    // Falling takes precedence over walking. It is a steady descent written to the transform, with
    // no acceleration: at a fall speed of 10 and a step of 0.02, the enemy drops 0.2 per step.
    if (m_ShouldFall) {
        engine::Vector3 position = transform.Position();
        position.y -= m_FallSpeed * step;
        transform.SetPosition(position);
    } else if (m_HorizontalMovementSpeed > 0) {
        Walk(step);
    }
    // The margin is the full sprite height: with the bottom at 20 and a height of 2, the enemy
    // goes once its position is below 18.
    if (transform.Position().y + Height() < GameController::BottomLeftCorner().y) {
        Die(DeathType::FlyOver);
    }
}

void Enemy::Walk(float step) {
    engine::Transform& transform = GetTransform();
    engine::Vector3 position = transform.Position();
    position.x += (m_MovementDirection > 0 ? 1.0f : -1.0f) * m_HorizontalMovementSpeed * step;
    // Enemies turn one unit inside the view's edges. With the left edge at -5 the limit is -4: a
    // step from -3.95 to -4.05 is put back to -4, and the next one heads right.
    const float left = GameController::BottomLeftCorner().x + 1;
    const float right = GameController::TopRightCorner().x - 1;
    if (position.x < left) {
        position.x = left;
        if (m_Renderer != nullptr) {
            m_Renderer->SetFlipX(true);
        }
        m_MovementDirection = 1;
    } else if (position.x > right) {
        position.x = right;
        if (m_Renderer != nullptr) {
            m_Renderer->SetFlipX(false);
        }
        m_MovementDirection = -1;
    }
    transform.SetPosition(position);
}

void Enemy::TakeDamage(int amount) {
    m_NumberOfLifes -= amount;
    // Damage may exceed the lives left, so anything at or below zero is a death. A surviving enemy
    // only plays the hurt sound.
    if (m_NumberOfLifes <= 0) {
        Die(DeathType::FromBullet);
        return;
    }
    Themes::AudioManager::PlayClip(m_TakeDamageClip,
                                   m_AudioSource ? m_AudioSource->OutputGroup() : nullptr);
}

void Enemy::Die(DeathType type) {
    engine::Log::Info(std::string("Enemy died ") + DeathTypeName(type));
    // Stops a second death, such as another bullet landing after the fatal one, from counting the
    // kill or playing the sound twice.
    if (!m_IsAlive) {
        return;
    }
    // Comes before the causes are told apart, so a falling enemy can no longer be hit or landed
    // on.
    if (m_Collider != nullptr) {
        m_Collider->SetEnabled(false);
    }
    auto* group = m_AudioSource ? m_AudioSource->OutputGroup() : nullptr;
    if (type == DeathType::FromHeadJump) {
        // m_IsAlive stays true here so that the later FlyOver call passes the check above and
        // destroys the object. Code that wants only walking enemies must therefore test ShouldFall
        // as well as IsAlive.
        m_ShouldFall = true;
        if (m_Animator != nullptr) {
            m_Animator->SetBool(IsDeadAnimId(), true);
        }
        Themes::AudioManager::PlayClip(m_TakeDamageClip, group);
        ++KilledCount;
        return;
    }
    m_IsAlive = false;
    // FlyOver is silent and uncounted: it covers enemies the car merely passed and those whose
    // kill was already counted at the head jump.
    if (type != DeathType::FlyOver) {
        Themes::AudioManager::PlayClip(m_DieClip, group);
        ++KilledCount;
    }
    engine::Destroy(GetGameObject());
}

} // namespace Gameplay
