// One clickable row of the settings screen: it owns a switch, flips it on each click and
// reports the new state through switcherDelegate.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace UI {

class Switch;

class SettingsSwitcher : public engine::ComponentOf<SettingsSwitcher> {
  public:
    explicit SettingsSwitcher(Switch* switchGraphic = nullptr, engine::Button* button = nullptr);

    // Told the new state (isOn) after each click.
    engine::Event<bool> switcherDelegate;

    // Shows the state without telling anyone.
    void InitializeSwitcher(bool isOn);
    // Bound to the row's button.
    void OnClick();

    bool IsOn() const;

    void Awake() override;

  private:
    engine::Ref<Switch> m_Switch;
    engine::Ref<engine::Button> m_Button;
};

} // namespace UI
