/*
 * Splits the car's work between frames and physics steps: Update reads the tilt and taps, and
 * FixedUpdate turns the stored m_Movement into sideways velocity, wraps the car and passes its
 * vertical velocity to UpdateLook. The sign of that velocity decides how the car meets the world:
 * rising, it keeps its booster and has m_Collider off; falling, it drops the booster, has
 * m_Collider on and can kill an enemy from above. DieFromEnemy clears m_IsAlive, after which
 * steering and shooting stop and FixedUpdate only waits for the wreck to leave the view and end
 * the game.
 */
#include "game/Player/PlayerController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/Gameplay/Bullet.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/GameController.h"
#include "game/Player/CalculatorHelper.h"
#include "game/Themes/AudioManager.h"
#include "game/Utils/GameSettings.h"

namespace Player {

using Gameplay::GameController;

namespace {

// Direction of (x, y) in whole degrees, counter-clockwise from +x, in 0..360.
int AngleFromVector(float x, float y) {
    float degrees = std::atan2(y, x) * 180.0f / 3.1415927f;
    // atan2 gives -180..180, so straight down comes as -90 and becomes 270. Rounding can still
    // give 360, for example from 359.7.
    if (degrees < 0) {
        degrees += 360.0f;
    }
    return static_cast<int>(std::lround(degrees));
}

} // namespace

PlayerController::PlayerController(Authored authored)
    : m_MovementSpeed(authored.movementSpeed), m_FlyingUpSprite(std::move(authored.flyingUpSprite)),
      m_FallingDownSprite(std::move(authored.fallingDownSprite)),
      m_SpriteRenderer(authored.spriteRenderer), m_SmallBoostParent(authored.smallBoostParent),
      m_Collider(authored.collider), m_TriggerCollider(authored.triggerCollider),
      m_BulletLauncher(authored.bulletLauncher), m_BulletTemplate(authored.bulletTemplate),
      m_TimeBetweenShots(authored.timeBetweenShots), m_BrokenAnimator(authored.brokenAnimator),
      m_ShootAudioSource(authored.shootAudioSource),
      m_KickWithEnemyClip(std::move(authored.kickWithEnemyClip)) {}

// Looks the body up on first use and keeps it. While none is found the result stays null and the
// next call looks again, so callers check it.
engine::Rigidbody2D* PlayerController::Rb() {
    // A pause can reach the car before its first frame; the body is there from its creation.
    if (m_Rigidbody == nullptr) {
        m_Rigidbody = GetGameObject().GetComponent<engine::Rigidbody2D>();
    }
    return m_Rigidbody;
}

Gameplay::DynamicBoosts* PlayerController::CarriedBooster() const {
    return m_DynamicBooster.Get();
}

const Gameplay::Bullet* PlayerController::BulletTemplate() const {
    return m_BulletTemplate.Get();
}

void PlayerController::Start() {
    Rb();
    m_EngineAudio = GetGameObject().GetComponent<engine::AudioSource>();
    if (m_EngineAudio == nullptr) {
        return;
    }
    if (Utils::GameSettings::IsWithSounds()) {
        m_EngineAudio->Play();
    } else {
        m_EngineAudio->Stop();
    }
}

void PlayerController::Update() {
    // A paused frame adds nothing to m_TimeSinceLastShot, so the wait between shots runs in game
    // time only.
    if (GameController::IsGamePaused() || !m_IsAlive) {
        return;
    }
    m_Movement = engine::Input::TiltX() * m_MovementSpeed * 3;
    // Mirrors the car through the sign of its x scale. Below the threshold it keeps its last
    // facing, so slight tilt noise does not flip it; at speed 10 that is a tilt of up to 0.003.
    if (m_Movement != 0 && std::fabs(m_Movement) > 0.09f) {
        const float facing = m_Movement < 0 ? -Scale : Scale;
        GetTransform().SetLocalScale({facing, Scale, Scale});
    }
    m_TimeSinceLastShot += engine::Time::DeltaTime();
    // m_TimeSinceLastShot starts at -1, so with the default 0.3 the first shot has to wait about
    // 1.3 seconds of play. A tap that comes too early is dropped, not queued.
    if (engine::Input::PointerPressedThisFrame() && m_TimeSinceLastShot > m_TimeBetweenShots) {
        m_TimeSinceLastShot = 0;
        Shoot();
    }
}

void PlayerController::Shoot() {
    // Counts the accepted tap, even if no bullet can be made below.
    ++m_ShotsFired;
    const float depth = GameController::DistanceFromCamera();
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    const engine::Vector3 world =
        engine::Camera::Main()->ScreenToWorldPoint({pointer.x, pointer.y, depth});
    // Only the pointer's x is used for aiming. The target's height is the top edge of the view, so
    // a tap below the car still fires toward the top.
    const engine::Vector3 target{world.x, GameController::TopRightCorner().y, depth};
    const engine::Vector3 direction = (target - GetTransform().Position()).Normalized();
    const int angle = AngleFromVector(direction.x, direction.y);
    if (m_BulletTemplate && m_BulletLauncher && Rb() != nullptr) {
        // The angle is counted from +x, so a shot straight up has 90 and leaves the bullet
        // unrotated.
        engine::GameObject& bullet =
            engine::Instantiate(m_BulletTemplate->GetGameObject(), m_BulletLauncher->Position(),
                                static_cast<float>(angle - 90));
        auto* shot = bullet.GetComponent<Gameplay::Bullet>();
        if (shot != nullptr && shot->rigidBody) {
            // The car's vertical speed is added as an upward amount whether it rises or falls: an
            // upward part of 8 with the car at -6 gives 14. The sideways speed of the car is not
            // added.
            const float speed = shot->startSpeed;
            shot->rigidBody->SetVelocity(
                {speed * direction.x, speed * direction.y + std::fabs(Rb()->Velocity().y)});
        }
    }
    if (Utils::GameSettings::IsWithSounds() && m_ShootAudioSource) {
        m_ShootAudioSource->Play();
    }
}

void PlayerController::FixedUpdate() {
    if (GameController::IsGamePaused()) {
        return;
    }
    engine::Rigidbody2D* body = Rb();
    if (body == nullptr) {
        return;
    }
    engine::Transform& transform = GetTransform();
    engine::Vector3 position = transform.Position();
    // Tested before the alive check, because a wreck must also reach FallOutOfView. The car has to
    // be falling and more than 5 units under the view: with the bottom edge at -8, below -13.
    if (position.y < GameController::BottomLeftCorner().y - 5 && body->Velocity().y < 0) {
        FallOutOfView();
        return;
    }
    if (!m_IsAlive) {
        return;
    }
    // Replaces the sideways velocity in each step but keeps the vertical one, which belongs to
    // gravity and the bounces.
    body->SetVelocity({m_Movement, body->Velocity().y});
    // The strict comparisons keep the car from jumping back: with edges at -3 and 3, a car at 3.1
    // is put at -3, which is not less than -3.
    if (position.x > GameController::TopRightCorner().x) {
        transform.SetPosition({GameController::BottomLeftCorner().x, position.y, position.z});
    } else if (position.x < GameController::BottomLeftCorner().x) {
        transform.SetPosition({GameController::TopRightCorner().x, position.y, position.z});
    }
    UpdateLook(body->Velocity().y);
}

// FixedUpdate calls this again in each step while the car is below the view, so returning early
// simply waits. A car that fell while alive does not wait.
void PlayerController::FallOutOfView() {
    if (!m_IsAlive && m_BrokenAnimator) {
        // The whole part counts finished loops and is cut off: 1.95 leaves 0.95 and ends the game,
        // 2.3 leaves 0.3 and waits.
        const float played = m_BrokenAnimator->NormalizedTime();
        if (played - std::trunc(played) < 0.9f) {
            return; // the wreck has not yet played most of its loop
        }
    }
    GameController::instance->EndGame();
    engine::Log::Info("Player died");
}

// Runs only for a living car. From 0 up, m_Collider is off, so that collider cannot stop the car
// on its way up. Between -2 and 0 the sprite stays as it was, which avoids flicker around the top
// of a jump, while the collider is already on and the booster is let go.
void PlayerController::UpdateLook(float verticalVelocity) {
    if (verticalVelocity >= 0) {
        if (m_SpriteRenderer) {
            m_SpriteRenderer->SetSprite(m_FlyingUpSprite);
        }
        if (m_Collider) {
            m_Collider->SetEnabled(false);
        }
    } else if (verticalVelocity < -2 && m_SpriteRenderer) {
        m_SpriteRenderer->SetSprite(m_FallingDownSprite);
    }
    if (verticalVelocity < 0) {
        if (m_Collider) {
            m_Collider->SetEnabled(true);
        }
        DropBooster();
    }
}

// Borrows the falling sprite; UpdateLook puts the flying-up one back at the next step in which the
// car is not falling.
void PlayerController::SetCompressed() {
    if (m_SpriteRenderer) {
        m_SpriteRenderer->SetSprite(m_FallingDownSprite);
    }
}

void PlayerController::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& object = other.GetGameObject();
    // Stands before the alive check, so cracking depends only on the car falling, not on
    // m_IsAlive.
    if (object.CompareTag("CrackablePlatform") && Rb() != nullptr && Rb()->Velocity().y < 0) {
        if (auto* platform = object.GetComponent<Gameplay::CrackingPlatform>()) {
            platform->CrackPlatform();
        }
    }
    if (!m_IsAlive) {
        return;
    }
    if (object.CompareTag("DynamicBooster")) {
        if (auto* booster = object.GetComponent<Gameplay::DynamicBoosts>()) {
            PickUp(*booster);
        }
    } else if (object.CompareTag("Enemy")) {
        MeetEnemy(object);
    }
}

void PlayerController::PickUp(Gameplay::DynamicBoosts& booster) {
    // One booster at a time: a second one touched while another is carried stays unused.
    if (m_DynamicBooster || booster.IsActivated()) {
        return;
    }
    if (booster.BoosterType() == Gameplay::DynamicBoostsType::Siren && m_SmallBoostParent) {
        // Keeps its size on the car (the car is drawn scaled down), then sits on the anchor.
        booster.GetTransform().SetParent(m_SmallBoostParent.Get());
        booster.GetTransform().SetLocalPosition({0, 0, 0});
    }
    m_DynamicBooster = booster;
    booster.Activate();
    // The upward launch also keeps the booster on the car, since UpdateLook drops it at the first
    // step with a negative velocity.
    if (engine::Rigidbody2D* body = Rb()) {
        body->SetVelocity({body->Velocity().x, CalculatorHelper::CalculateVerticalVelocity(
                                                   static_cast<float>(booster.HeightBoost()))});
    }
}

// Called in each falling step, so having no booster is the usual case. The reference is cleared
// last because the calls before it go through it.
void PlayerController::DropBooster() {
    if (!m_DynamicBooster) {
        return;
    }
    m_DynamicBooster->Deactivate();
    m_DynamicBooster->GetTransform().SetParent(nullptr);
    m_DynamicBooster = nullptr;
}

void PlayerController::MeetEnemy(engine::GameObject& object) {
    auto* enemy = object.GetComponent<Gameplay::Enemy>();
    // An enemy killed by a head jump falls through everything.
    if (enemy != nullptr && (!enemy->IsAlive() || enemy->ShouldFall())) {
        return;
    }
    engine::Rigidbody2D* body = Rb();
    const float velocity = body != nullptr ? body->Velocity().y : 0.0f;
    // On the way up height does not matter: a car without a booster is wrecked, and one with a
    // booster kills the enemy and keeps its own speed.
    if (velocity > 0) {
        if (!m_DynamicBooster) {
            DieFromEnemy();
        } else if (enemy != nullptr) {
            enemy->Die(Gameplay::Enemy::DeathType::FromSiren);
        }
        return;
    }
    if (enemy == nullptr) {
        return;
    }
    const float carHeight = m_SpriteRenderer ? m_SpriteRenderer->WorldSize().y : 0.0f;
    const float bottom = GetTransform().Position().y - carHeight * 0.5f;
    // The 0.3 forgives a slight overlap. An enemy at y 3 with height 2 has its top taken as 3.7,
    // so a car of height 2 at y 5, with its bottom at 4, scores a head jump; at y 4.6 its bottom
    // is 3.6 and it is wrecked.
    const float top = enemy->GetTransform().Position().y + enemy->Height() * 0.5f - 0.3f;
    if (bottom < top) {
        DieFromEnemy();
        return;
    }
    enemy->Die(Gameplay::Enemy::DeathType::FromHeadJump);
    if (body != nullptr) {
        body->SetVelocity({body->Velocity().x,
                           CalculatorHelper::CalculateVerticalVelocity(enemy->JumpKillHeight())});
    }
}

void PlayerController::DieFromEnemy() {
    // Both colliders go off so the wreck meets nothing more on its way down; either reference may
    // be empty.
    for (auto* collider : {m_Collider.Get(), m_TriggerCollider.Get()}) {
        if (collider != nullptr) {
            collider->SetEnabled(false);
        }
    }
    if (engine::Rigidbody2D* body = Rb()) {
        body->SetVelocity(body->Velocity() * 0.5f);
    }
    if (m_BrokenAnimator) {
        m_BrokenAnimator->GetGameObject().SetActive(true);
        m_BrokenAnimator->SetBool("Broken", true);
    }
    if (m_SpriteRenderer) {
        m_SpriteRenderer->SetEnabled(false);
    }
    Themes::AudioManager::PlayClip(
        m_KickWithEnemyClip, m_ShootAudioSource ? m_ShootAudioSource->OutputGroup() : nullptr);
    // Besides stopping the controls, this keeps FixedUpdate from reaching UpdateLook, which would
    // switch m_Collider on again as soon as the wreck falls.
    m_IsAlive = false;
}

} // namespace Player
