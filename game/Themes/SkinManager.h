// Holds the four theme records and the player's choice for the whole process: remembers the
// choice in the preferences store and hands the chosen record to the game scene. The first
// holder survives every scene load; a later copy removes itself.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/Themes/AvailableSkins.h"
#include "game/Themes/Skin.h"

namespace Themes {

class SkinManager : public engine::ComponentOf<SkinManager> {
  public:
    static constexpr const char* SelectedSkinKey = "SelectedSkinKey";

    // The live holder, or none.
    static inline SkinManager* instance = nullptr;

    // `skins` at the positions of their theme values; `sceneValue` is chosen unless a valid
    // stored choice replaces it.
    explicit SkinManager(std::vector<Skin> skins,
                         Themes::AvailableSkins sceneValue = Themes::AvailableSkins::Pies);

    Themes::AvailableSkins selectedSkin = Themes::AvailableSkins::Pies;

    // Selects `skin` and stores the choice.
    void SetupSkin(Themes::AvailableSkins skin);
    int GetSkinIndex() const { return static_cast<int>(selectedSkin); }
    Skin& GetSkinInfo();
    // The records themselves, not a copy.
    std::vector<Skin>& AvailableSkins() { return m_AvailableSkins; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    std::vector<Skin> m_AvailableSkins;
};

} // namespace Themes
