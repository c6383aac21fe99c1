/*
 * Makes a platform vanish after the player touches it, in one of two ways settled in Awake. With
 * an Animator, the touch fires a trigger and the animation's end event destroys the object;
 * without one, FixedUpdate fades the sprite and then removes it through Platform.
 */
#include "game/Gameplay/OneTouchPlatform.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/Gameplay/Platform.h"

namespace Gameplay {

int OneTouchPlatform::TouchedTriggerId() {
    static const int id = engine::Animator::StringToHash("PlatformTouched");
    return id;
}

void OneTouchPlatform::Awake() {
    engine::GameObject& object = GetGameObject();
    m_Collider = object.GetComponent<engine::EdgeCollider2D>();
    m_Renderer = object.GetComponent<engine::SpriteRenderer>();
    m_Platform = object.GetComponent<Platform>();
    m_Animator = object.GetComponent<engine::Animator>();
    if (m_Animator != nullptr) {
        m_Animator->RegisterEvent("AnimationEnded", *this, [this] { AnimationEnded(); });
    }
}

void OneTouchPlatform::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject->CompareTag("Player")) {
        return;
    }
    if (m_Collider != nullptr) {
        // Turned off at once, so the platform cannot be hit again while it disappears.
        m_Collider->SetEnabled(false);
    }
    if (m_Animator != nullptr) {
        m_Animator->SetTrigger(TouchedTriggerId());
    } else {
        m_ShouldDisappear = true;
    }
}

void OneTouchPlatform::FixedUpdate() {
    if (m_Animator != nullptr || m_Renderer == nullptr || !m_Platform) {
        return;
    }
    if (m_ShouldDisappear) {
        // Each step removes a fixed share of the colour. At speed 10 and a step of 0.02 that is a
        // fifth, so alpha goes 1, 0.8, 0.64 and drops below 0.1 after eleven steps.
        const float t = std::clamp(engine::Time::FixedDeltaTime() * m_DisappearSpeed, 0.0f, 1.0f);
        const engine::Color from = m_Renderer->Color();
        m_Renderer->SetColor(
            {from.r * (1 - t), from.g * (1 - t), from.b * (1 - t), from.a * (1 - t)});
    }
    const engine::AudioSource* source = m_Platform->AudioSource();
    // Waits for the bounce sound, which would be cut off with the object.
    if (m_Renderer->Color().a < 0.1f && (source == nullptr || !source->IsPlaying())) {
        m_Platform->DestroyPlatform();
        // Clearing the reference makes later steps return early, so the removal is asked for once.
        m_Platform = nullptr;
    }
}

void OneTouchPlatform::AnimationEnded() {
    m_Platform = nullptr;
    engine::Destroy(GetGameObject());
}

} // namespace Gameplay
