/*
 * Turns a landing into a bounce: the collision handler plays the sound, compresses the player and
 * sets the upward speed that belongs to the jump height. A check in every physics step removes
 * platforms below the view through DestroyPlatform, which other components can call as well.
 */
#include "game/Gameplay/Platform.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/Gameplay/GameController.h"
#include "game/Player/CalculatorHelper.h"
#include "game/Player/PlayerController.h"
#include "game/Themes/AudioManager.h"
#include "game/Utils/GameSettings.h"

namespace Gameplay {

Platform::Platform(float jumpHeight, std::shared_ptr<engine::AudioClip> collisionClip)
    : m_JumpHeight(jumpHeight), m_CollisionClip(std::move(collisionClip)) {}

void Platform::Awake() {
    m_AudioSource = GetGameObject().GetComponent<engine::AudioSource>();
}

void Platform::DestroyPlatform() {
    // Listeners run first, while the platform they are handed still exists.
    platformDestroyerDelegate.Invoke(*this);
    engine::Destroy(GetGameObject());
}

void Platform::FixedUpdate() {
    if (GetTransform().Position().y < GameController::BottomLeftCorner().y) {
        DestroyPlatform();
    }
}

void Platform::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // A positive relative y velocity is ignored, so only one side of the contact's motion causes a
    // bounce.
    if (collision.relativeVelocity.y > 0 || !collision.gameObject->CompareTag("Player")) {
        return;
    }
    if (Utils::GameSettings::IsWithSounds()) {
        Themes::AudioManager::PlayClip(m_CollisionClip,
                                       m_AudioSource ? m_AudioSource->OutputGroup() : nullptr);
    }
    auto* player = collision.collider->GetGameObject().GetComponent<Player::PlayerController>();
    if (player == nullptr) {
        return;
    }
    player->SetCompressed();
    engine::Rigidbody2D* body = player->Rb();
    if (body == nullptr) {
        return;
    }
    const float velocity = Player::CalculatorHelper::CalculateVerticalVelocity(m_JumpHeight);
    // The bounce only ever raises the vertical speed; a body already rising faster keeps its own.
    // The sideways speed is left as it is.
    if (velocity > body->Velocity().y) {
        body->SetVelocity({body->Velocity().x, velocity});
    }
}

} // namespace Gameplay
