// The theme selector screen, added to a layout root under "SkinSelectorCanvas": the lives
// counter, the cards' scroll view ("Scroller/Content", cards cloned there from the
// "SkinUiInfo" template), in the mobile layout the page dots ("Circles/Circle0..3"), and the
// "BackButton" and "StartButton". Starts hidden; the menu shows it.
#pragma once

#include <memory>

namespace engine {
struct AnimatorController;
class GameObject;
class Scene;
} // namespace engine

namespace UI {
class SkinSelectorMenu;
}

namespace Scenes {

class SkinSelectorCanvasBuilder {
  public:
    static constexpr const char* CanvasName = "SkinSelectorCanvas";
    static constexpr int CanvasOrder = 4;

    static UI::SkinSelectorMenu& Build(engine::Scene& scene, engine::GameObject& root, bool mobile);

    // "Deselected"/"Selected" on the bool "Selected": the chosen card grows with a little pop.
    static std::shared_ptr<const engine::AnimatorController> CardController();
    // The glowing gold frame of the chosen card on the bool "Selected": "Hidden", then
    // "Selected" pulsing once every GlowSeconds, "Deselected" fading out.
    static constexpr float GlowSeconds = 1.6f;
    static std::shared_ptr<const engine::AnimatorController> GlowController();
    // "Deselected"/"Selected" on the bool "IsSelected": the dot lights up and pops.
    static std::shared_ptr<const engine::AnimatorController> DotController();
};

} // namespace Scenes
