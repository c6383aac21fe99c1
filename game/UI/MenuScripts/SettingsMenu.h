// The settings screen of the menu: a sound-effects row and a music row, each written through
// GameSettings (and so stored) at the moment it is clicked, a row that turns the first-play
// hints back on (or off), the steering sensitivity, and a back button. Whoever opened
// the screen hears that it closed through closerDelegate.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace UI {

class SettingsSwitcher;

class SettingsMenu : public engine::ComponentOf<SettingsMenu> {
  public:
    SettingsMenu(SettingsSwitcher* soundsSwitcher = nullptr,
                 SettingsSwitcher* musicSwitcher = nullptr, engine::Button* backButton = nullptr,
                 SettingsSwitcher* hintsSwitcher = nullptr);

    engine::Event<> closerDelegate;

    // Bound to the back button: hides the screen, then tells the opener.
    void OnBackButtonPressed();
    void ChangeSoundsSettings(bool isOn);
    void ChangeMusicSettings(bool isOn);
    // On: the hints show again from the next game; off: they are taken as learnt.
    void ChangeHintsSettings(bool isOn);

    void Awake() override;
    void Start() override;

  private:
    engine::Ref<SettingsSwitcher> m_SoundsSwitcher;
    engine::Ref<SettingsSwitcher> m_MusicSwitcher;
    engine::Ref<engine::Button> m_BackButton;
    engine::Ref<SettingsSwitcher> m_HintsSwitcher;
};

} // namespace UI
