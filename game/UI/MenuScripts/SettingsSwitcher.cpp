/*
 * Turns a click on the row into a flip of its switch and a report of the new state; the on/off
 * state lives in the switch alone.
 */
#include "game/UI/MenuScripts/SettingsSwitcher.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/UI/MenuScripts/Switch.h"

namespace UI {

SettingsSwitcher::SettingsSwitcher(Switch* switchGraphic, engine::Button* button)
    : m_Switch(switchGraphic), m_Button(button) {}

void SettingsSwitcher::Awake() {
    // Bound here, not where the row is built: a clone starts without the binding.
    if (m_Button) {
        m_Button->onClick.Add(this, &SettingsSwitcher::OnClick);
    }
}

void SettingsSwitcher::InitializeSwitcher(bool isOn) {
    if (m_Switch) {
        m_Switch->SetIsOn(isOn);
    }
}

bool SettingsSwitcher::IsOn() const {
    // A row without a switch reads as off.
    return m_Switch && m_Switch->IsOn();
}

void SettingsSwitcher::OnClick() {
    if (!m_Switch) {
        return;
    }
    const bool isOn = !m_Switch->IsOn();
    // The switch changes before the handlers run, so a handler that calls IsOn gets the value it
    // was passed.
    m_Switch->SetIsOn(isOn);
    if (switcherDelegate.HasHandlers()) {
        switcherDelegate.Invoke(isOn);
    }
}

} // namespace UI
