// A platform that throws the car once: touched, it turns its collider off and fades out (or
// plays its touched animation), then vanishes.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class EdgeCollider2D;
class SpriteRenderer;
} // namespace engine

namespace Gameplay {

class Platform;

class OneTouchPlatform : public engine::ComponentOf<OneTouchPlatform> {
  public:
    OneTouchPlatform() = default;
    explicit OneTouchPlatform(float disappearSpeed) : m_DisappearSpeed(disappearSpeed) {}

    // The last event of the touched animation.
    void AnimationEnded();

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  private:
    static int TouchedTriggerId();

    float m_DisappearSpeed = 10;
    engine::EdgeCollider2D* m_Collider = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::Ref<Platform> m_Platform;
    bool m_ShouldDisappear = false;
    engine::Animator* m_Animator = nullptr;
};

} // namespace Gameplay
