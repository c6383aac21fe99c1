// Draws the spinner's frames on its image: the show frames while the show animation plays,
// the turning frames while it is up and the hide frames while it goes away. The animation
// controller on the same object decides the state and the scale; this only picks the picture.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Sprite;
}

namespace UI {

class SpinnerLook : public engine::ComponentOf<SpinnerLook> {
  public:
    static constexpr const char* HiddenState = "Hidden";
    static constexpr const char* ShowState = "Show";
    static constexpr const char* ShownState = "Shown";
    static constexpr const char* HideState = "Hide";
    static constexpr int TurnFrames = 8;
    static constexpr int ShowFrames = 4;

    // Which picture of which set shows at `normalizedTime` of a state.
    static std::string_view FrameSet(std::string_view state);
    static int FrameIndex(std::string_view state, float normalizedTime);

    void LateUpdate() override;

  private:
    static const std::vector<std::shared_ptr<engine::Sprite>>& Frames(std::string_view set);
};

} // namespace UI
