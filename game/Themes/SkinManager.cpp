/*
 * Keeps the chosen theme as a value that doubles as the index of its record. Awake lets a stored
 * choice replace the scene's only when it is in range, and Start keeps the first holder across
 * scene loads.
 */
#include "game/Themes/SkinManager.h"

#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"

namespace Themes {

SkinManager::SkinManager(std::vector<Skin> skins, Themes::AvailableSkins sceneValue)
    : selectedSkin(sceneValue), m_AvailableSkins(std::move(skins)) {}

void SkinManager::Awake() {
    if (!engine::PlayerPrefs::HasKey(SelectedSkinKey)) {
        return;
    }
    const int stored = engine::PlayerPrefs::GetInt(SelectedSkinKey, 0);
    if (stored >= 0 && stored < static_cast<int>(m_AvailableSkins.size())) {
        selectedSkin = static_cast<Themes::AvailableSkins>(stored);
    }
}

void SkinManager::Start() {
    if (instance != nullptr) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void SkinManager::OnDestroy() {
    // A duplicate removed by Start ends up here too; the check keeps it from clearing the
    // survivor's pointer.
    if (instance == this) {
        instance = nullptr;
    }
}

void SkinManager::SetupSkin(Themes::AvailableSkins skin) {
    selectedSkin = skin;
    engine::PlayerPrefs::SetInt(SelectedSkinKey, static_cast<int>(skin));
}

Skin& SkinManager::GetSkinInfo() {
    return m_AvailableSkins.at(GetSkinIndex());
}

} // namespace Themes
