// A platform that carries nothing: the falling car cracks it on the way through, it plays its
// cracking animation and vanishes when the animation ends.
#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
} // namespace engine

namespace Gameplay {

class CrackingPlatform : public engine::ComponentOf<CrackingPlatform> {
  public:
    explicit CrackingPlatform(std::shared_ptr<engine::AudioClip> crackingClip);

    // Cracks once; later calls change nothing.
    void CrackPlatform();
    // The last event of the cracking animation.
    void CrackAnimationEnded();
    bool IsCracked() const { return m_IsCracked; }

    void Awake() override;

  private:
    static int CrackedTriggerId();

    std::shared_ptr<engine::AudioClip> m_CrackingClip;
    engine::AudioSource* m_AudioSource = nullptr;
    engine::Animator* m_Animator = nullptr;
    bool m_IsCracked = false;
};

} // namespace Gameplay
