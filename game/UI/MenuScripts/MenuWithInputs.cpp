/*
 * Switches a form's input fields between a normal and an error look and drives its one error line.
 * Both looks go through ApplyLook, which takes the sprite and colours as arguments, and a field
 * part or error line that is absent is skipped.
 */
#include "game/UI/MenuScripts/MenuWithInputs.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace UI {

MenuWithInputs::MenuWithInputs(const InputLook& look)
    : loginBack(look.loginBack), errorLoginBack(look.errorLoginBack), textColor(look.textColor),
      errorTextColor(look.errorTextColor), errorText(look.errorText), hintColor(look.hintColor) {}

void MenuWithInputs::IndicateError(engine::InputField& field) {
    // The error colour is passed twice, for the typed text and for the hint, so a field left empty
    // shows the error through its placeholder as well.
    ApplyLook(field, errorLoginBack, errorTextColor, errorTextColor);
}

void MenuWithInputs::RestoreDefaultInputState(engine::InputField& field) {
    ApplyLook(field, loginBack, textColor, hintColor);
}

void MenuWithInputs::ApplyLook(engine::InputField& field,
                               const std::shared_ptr<engine::Sprite>& back, engine::Color color,
                               engine::Color hint) {
    if (engine::Text* text = field.TextComponent()) {
        text->SetColor(color);
    }
    if (engine::Text* placeholder = field.Placeholder()) {
        placeholder->SetColor(hint);
    }
    if (auto* background = field.GetComponent<engine::UiImage>()) {
        background->SetSprite(back);
    }
}

void MenuWithInputs::ShowErrorMessage(const std::string& message) {
    if (errorText) {
        errorText->GetGameObject().SetActive(true);
        errorText->SetText(message);
    }
}

void MenuWithInputs::RemoveErrorMessage() {
    if (errorText) {
        errorText->GetGameObject().SetActive(false);
        // Clearing the text is what sets this apart from HideErrorLine, which leaves the last
        // message in the hidden line.
        errorText->SetText("");
    }
}

void MenuWithInputs::HideErrorLine() {
    if (errorText) {
        errorText->GetGameObject().SetActive(false);
    }
}

} // namespace UI
