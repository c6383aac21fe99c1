#include "UI/MenuScripts/SkinUiInfo.h"

#include "Player/PlayerController.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace UI {

SkinUiInfo::SkinUiInfo(const Authored& authored)
    : background(authored.background), userImage(authored.userImage), carImage(authored.carImage),
      userName(authored.userName), m_Button(authored.button) {}

void SkinUiInfo::Awake() {
    m_Animator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    if (m_Animator) {
        m_Animator->SetKeepStateOnDisable(true);
    }
    if (m_Button) {
        m_Button->onClick.Add(this, &SkinUiInfo::OnClick);
    }
}

void SkinUiInfo::Show(const Themes::Skin& skin) {
    skinInfo = &skin;
    if (background) {
        background->SetSprite(skin.skinSelectorBackground);
    }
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
    if (m_Animator) {
        m_Animator->SetBool(SelectedParameter, true);
    }
}

void SkinUiInfo::Deselect() {
    if (m_Animator) {
        m_Animator->SetBool(SelectedParameter, false);
    }
}

} // namespace UI
