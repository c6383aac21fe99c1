// One variant (mobile or web) of the launch animation's canvas. The animation calls
// AnimationEnded at its end; whoever waits for it listens on animationEndedDelegate.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace UI {

class LaunchCanvas : public engine::ComponentOf<LaunchCanvas> {
  public:
    // The name of the clip event that ends the animation.
    static constexpr const char* AnimationEndedEvent = "AnimationEnded";

    engine::Event<> animationEndedDelegate;

    void AnimationEnded();

    void Awake() override;
};

} // namespace UI
