/*
 * Carries a booster through two changes of state. Activate switches off its collider and body so
 * it can ride on the car, and starts the sound and the frame cycle that Update drives. Deactivate
 * stops the sound and hands the object back to physics as a tilted, falling body. The removal
 * below the view is inherited from Booster.
 */
#include "game/Gameplay/DynamicBoosts.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/Utils/GameSettings.h"

namespace Gameplay {

void DynamicBoosts::Awake() {
    // The base looks up audioSource, which Activate and Deactivate use; without this call both
    // would stay silent.
    Booster::Awake();
    m_Collider = GetGameObject().GetComponent<engine::BoxCollider2D>();
    m_Renderer = GetGameObject().GetComponent<engine::SpriteRenderer>();
    m_Rb = GetGameObject().GetComponent<engine::Rigidbody2D>();
}

void DynamicBoosts::Activate() {
    m_IsActivated = true;
    if (m_Collider != nullptr) {
        m_Collider->SetEnabled(false);
    }
    // Carried, it rides on the car's transform; its own body would hold it where it hung.
    if (m_Rb != nullptr) {
        m_Rb->SetEnabled(false);
    }
    if (audioSource != nullptr && Utils::GameSettings::IsWithSounds()) {
        audioSource->Play();
    }
}

void DynamicBoosts::Deactivate() {
    if (audioSource != nullptr) {
        audioSource->Stop();
    }
    const bool left = engine::Random::Range(0, 1) == 0;
    if (m_Rb != nullptr) {
        // The body was switched off in Activate, so it has to be enabled again for gravity and the
        // sideways push to move it.
        m_Rb->SetType(engine::Rigidbody2D::BodyType::Dynamic);
        m_Rb->SetEnabled(true);
        m_Rb->SetVelocity({left ? -1.5f : 1.5f, 1.5f});
    }
    GetTransform().SetLocalRotation(left ? -45.0f : 45.0f);
}

void DynamicBoosts::Update() {
    if (!m_IsActivated || m_AnimationFrames.empty()) {
        return;
    }
    m_AnimTime += engine::Time::DeltaTime();
    // The timer restarts from zero, so one update advances one frame at most, however long it
    // took. With a change time of 0.3 and updates of 0.016 seconds, the frame changes on the 19th,
    // at 0.304.
    if (m_AnimTime > m_AnimationChangeTime) {
        m_AnimFrameIndex += 1;
        m_AnimTime = 0;
        if (m_AnimFrameIndex >= static_cast<int>(m_AnimationFrames.size())) {
            m_AnimFrameIndex = 0;
        }
        if (m_Renderer != nullptr) {
            m_Renderer->SetSprite(m_AnimationFrames[m_AnimFrameIndex]);
        }
    }
}

// Replaces the base handler, so merely bumping into this booster does not throw the car; the lift
// needs a separate call to AddBoost.
void DynamicBoosts::OnCollisionEnter2D(const engine::Collision2D& /*collision*/) {
    engine::Log::Info("Collided with dynamic boost");
}

} // namespace Gameplay
