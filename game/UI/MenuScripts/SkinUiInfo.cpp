/*
 * Fills a card from a theme and passes clicks on with the card's index. Awake collects the
 * animators that Select and Deselect later drive together, so a selection made before Awake
 * changes nothing.
 */
#include "game/UI/MenuScripts/SkinUiInfo.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Player/PlayerController.h"

namespace UI {

SkinUiInfo::SkinUiInfo(const Authored& authored)
    : background(authored.background), userImage(authored.userImage), carImage(authored.carImage),
      userName(authored.userName), m_Button(authored.button) {}

void SkinUiInfo::Awake() {
    for (engine::Animator* animator :
         GetGameObject().GetComponentsInChildren<engine::Animator>(true)) {
        // Keeps the chosen look when the selector is hidden and reopened.
        animator->SetKeepStateOnDisable(true);
        m_Animators.emplace_back(animator);
    }
    if (m_Button) {
        m_Button->onClick.Add(this, &SkinUiInfo::OnClick);
    }
}

void SkinUiInfo::Show(const Themes::Skin& skin) {
    // Stores the address, not a copy, so the skin must outlive the card's use of skinInfo.
    skinInfo = &skin;
    if (background) {
        background->SetSprite(skin.skinSelectorBackground);
    }
    // The car art comes from the theme's player character; a theme without one leaves the image as
    // it was.
    if (carImage && skin.playerCharacter) {
        carImage->SetSprite(skin.playerCharacter->UserCarSprite());
    }
    if (userName) {
        userName->SetText(skin.playerName);
    }
    if (userImage) {
        userImage->SetSprite(skin.playerPortrait);
    }
}

void SkinUiInfo::OnClick() {
    if (skinClickedDelegate.HasHandlers()) {
        skinClickedDelegate.Invoke(index);
    }
}

void SkinUiInfo::Select() {
    SetSelected(true);
}

void SkinUiInfo::Deselect() {
    SetSelected(false);
}

void SkinUiInfo::SetSelected(bool selected) {
    for (const engine::Ref<engine::Animator>& animator : m_Animators) {
        // An animator whose reference has become empty is skipped, and the others still change.
        if (animator) {
            animator->SetBool(SelectedParameter, selected);
        }
    }
}

} // namespace UI
