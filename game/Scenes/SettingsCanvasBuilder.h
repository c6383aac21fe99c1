// The settings screen, added to a layout root under "SettingsCanvas": a panel with the
// "Sounds" and "Music" rows (each a whole-row button with an animated switch) and a back
// button. Mobile: a full screen that replaces the menu; web: a dialog over the menu. Starts
// hidden; the menu shows it.
#pragma once

#include <memory>

namespace engine {
struct AnimatorController;
class GameObject;
class Scene;
} // namespace engine

namespace UI {
class SettingsMenu;
}

namespace Scenes {

class SettingsCanvasBuilder {
  public:
    static constexpr const char* CanvasName = "SettingsCanvas";
    static constexpr int CanvasOrder = 6;
    // Seconds the switch takes to slide over.
    static constexpr float SwitchSeconds = 0.2f;

    static UI::SettingsMenu& Build(engine::Scene& scene, engine::GameObject& root, bool mobile);

    // "Off" and "On" hold the end frames; "TurningOn"/"TurningOff" play the art's frames on the
    // bool "IsOn". The first state given is taken at once ("Unset" leads straight to it).
    static std::shared_ptr<const engine::AnimatorController> SwitchController();
};

} // namespace Scenes
