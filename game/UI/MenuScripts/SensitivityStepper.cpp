/*
 * Adds a signed step to the stored steering percentage on a click, then reads the store again, so
 * label and buttons follow what was saved.
 */
#include "game/UI/MenuScripts/SensitivityStepper.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Utils/UserPrefsManager.h"

namespace UI {

using Utils::UserPrefsManager;

SensitivityStepper::SensitivityStepper(engine::Button* less, engine::Button* more,
                                       engine::Text* value)
    : m_Less(less), m_More(more), m_Value(value) {}

void SensitivityStepper::Awake() {
    if (m_Less) {
        m_Less->onClick.Add(this, &SensitivityStepper::Less);
    }
    if (m_More) {
        m_More->onClick.Add(this, &SensitivityStepper::More);
    }
}

void SensitivityStepper::OnEnable() {
    ShowValue();
}

void SensitivityStepper::Change(int by) {
    UserPrefsManager::SaveSteeringSensitivity(UserPrefsManager::GetSteeringSensitivity() + by);
    ShowValue();
}

void SensitivityStepper::ShowValue() {
    // The member state holds no copy of the value, so a change made elsewhere shows up when the
    // row is next enabled.
    const int percent = UserPrefsManager::GetSteeringSensitivity();
    if (m_Value) {
        m_Value->SetText(std::to_string(percent) + "%");
    }
    if (m_Less) {
        // At the lower bound the minus button goes dead, at the upper bound the plus button.
        m_Less->SetInteractable(percent > UserPrefsManager::MinSensitivity);
    }
    if (m_More) {
        m_More->SetInteractable(percent < UserPrefsManager::MaxSensitivity);
    }
}

} // namespace UI
