/*
 * Connects the rows of the settings screen to the stored settings. Awake subscribes to the rows
 * and the back button, and Start then loads the stored values into the rows. After that a click on
 * a row travels through its delegate to one of the Change methods, which stores it at once.
 */
#include "game/UI/MenuScripts/SettingsMenu.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/UI/MenuScripts/SettingsSwitcher.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/UserPrefsManager.h"

namespace UI {

SettingsMenu::SettingsMenu(SettingsSwitcher* soundsSwitcher, SettingsSwitcher* musicSwitcher,
                           engine::Button* backButton, SettingsSwitcher* hintsSwitcher)
    : m_SoundsSwitcher(soundsSwitcher), m_MusicSwitcher(musicSwitcher), m_BackButton(backButton),
      m_HintsSwitcher(hintsSwitcher) {}

void SettingsMenu::Awake() {
    if (m_SoundsSwitcher) {
        m_SoundsSwitcher->switcherDelegate.Add(this, &SettingsMenu::ChangeSoundsSettings);
    }
    if (m_MusicSwitcher) {
        m_MusicSwitcher->switcherDelegate.Add(this, &SettingsMenu::ChangeMusicSettings);
    }
    if (m_HintsSwitcher) {
        m_HintsSwitcher->switcherDelegate.Add(this, &SettingsMenu::ChangeHintsSettings);
    }
    if (m_BackButton) {
        m_BackButton->onClick.Add(this, &SettingsMenu::OnBackButtonPressed);
    }
}

// InitializeSwitcher does not raise switcherDelegate, so loading the rows writes nothing back to
// the settings.
void SettingsMenu::Start() {
    if (m_SoundsSwitcher) {
        m_SoundsSwitcher->InitializeSwitcher(Utils::GameSettings::IsWithSounds());
    }
    if (m_MusicSwitcher) {
        m_MusicSwitcher->InitializeSwitcher(Utils::GameSettings::IsWithMusic());
    }
    if (m_HintsSwitcher) {
        // The row reads as on while either first use is still missing: a player who has shot but
        // not used the spring sees it on.
        m_HintsSwitcher->InitializeSwitcher(!Utils::UserPrefsManager::HasShot() ||
                                            !Utils::UserPrefsManager::HasUsedSpring());
    }
}

void SettingsMenu::OnBackButtonPressed() {
    // The screen is already inactive when the opener's handler runs.
    GetGameObject().SetActive(false);
    if (closerDelegate.HasHandlers()) {
        closerDelegate.Invoke();
    }
}

void SettingsMenu::ChangeSoundsSettings(bool isOn) {
    Utils::GameSettings::SetSoundsSettings(isOn);
}

void SettingsMenu::ChangeMusicSettings(bool isOn) {
    Utils::GameSettings::SetMusicSettings(isOn);
}

void SettingsMenu::ChangeHintsSettings(bool isOn) {
    if (isOn) {
        Utils::UserPrefsManager::ShowHintsAgain();
    } else {
        // Both flags have to be saved, since one missing flag would make Start show the row as on
        // again.
        Utils::UserPrefsManager::SaveHasShot();
        Utils::UserPrefsManager::SaveHasUsedSpring();
    }
}

} // namespace UI
