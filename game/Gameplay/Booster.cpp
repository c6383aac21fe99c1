/*
 * Throws the car when it lands: a collision passes the tag and direction checks, then AddBoost
 * sets the body's velocity and plays the sound. Independently, each physics step checks whether
 * the booster has sunk below the view and removes it.
 */
#include "game/Gameplay/Booster.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/Gameplay/GameController.h"
#include "game/Player/CalculatorHelper.h"
#include "game/Utils/GameSettings.h"

namespace Gameplay {

void Booster::Awake() {
    audioSource = GetGameObject().GetComponent<engine::AudioSource>();
}

void Booster::AddBoost(engine::Rigidbody2D& rb) {
    ++m_TimesBoosted;
    // The vertical speed is replaced, not added to, so a fast fall and a slow one end in the same
    // throw; the sideways speed is kept.
    rb.SetVelocity({rb.Velocity().x, Player::CalculatorHelper::CalculateVerticalVelocity(
                                         static_cast<float>(m_HeightBoost))});
    if (m_ActivationClip && audioSource != nullptr && Utils::GameSettings::IsWithSounds()) {
        audioSource->PlayOneShot(m_ActivationClip);
    }
}

void Booster::DestroyBooster() {
    engine::Destroy(GetGameObject());
}

void Booster::FixedUpdate() {
    if (GetTransform().Position().y < GameController::BottomLeftCorner().y) {
        DestroyBooster();
    }
}

void Booster::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // A positive relative vertical speed is turned away, so a contact from the wrong direction
    // gives no boost.
    if (!collision.gameObject->CompareTag("Player") || collision.relativeVelocity.y > 0) {
        return;
    }
    if (auto* body = collision.gameObject->GetComponent<engine::Rigidbody2D>()) {
        AddBoost(*body);
    }
}

} // namespace Gameplay
