// A surface the car bounces from: throws a falling car up by the platform's jump height and
// removes the platform once it has dropped below the view. Every kind of platform has one.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Gameplay {

class Platform : public engine::ComponentOf<Platform> {
  public:
    using PlatformDestroyed = engine::Event<Platform&>;

    Platform(float jumpHeight, std::shared_ptr<engine::AudioClip> collisionClip);

    // Told with this platform when it is removed through DestroyPlatform.
    PlatformDestroyed platformDestroyerDelegate;

    float JumpHeight() const { return m_JumpHeight; }
    engine::AudioSource* AudioSource() const { return m_AudioSource; }

    // Tells the listeners, then destroys the platform's object at the end of the frame.
    void DestroyPlatform();

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  private:
    float m_JumpHeight = 4;
    std::shared_ptr<engine::AudioClip> m_CollisionClip;
    engine::AudioSource* m_AudioSource = nullptr;
};

} // namespace Gameplay
