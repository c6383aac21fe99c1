// Base of the forms with input fields: marks a field in error (background, typed text and
// hint in the error look) or back to normal, and shows the form's single error line.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class InputField;
class Sprite;
class Text;
} // namespace engine

namespace UI {

class MenuWithInputs : public engine::Component {
  public:
    static constexpr const char* FieldCantBeEmpty = "field cant be empty";

    // The looks a form is authored with.
    struct InputLook {
        std::shared_ptr<engine::Sprite> loginBack;
        std::shared_ptr<engine::Sprite> errorLoginBack;
        engine::Color textColor;
        engine::Color errorTextColor;
        engine::Text* errorText = nullptr;
        engine::Color hintColor = engine::Color::White(); // the placeholder's, outside errors
    };

    std::shared_ptr<engine::Sprite> loginBack;
    std::shared_ptr<engine::Sprite> errorLoginBack;
    engine::Color textColor;
    engine::Color errorTextColor;
    engine::Ref<engine::Text> errorText;
    engine::Color hintColor;

    void IndicateError(engine::InputField& field);
    void RestoreDefaultInputState(engine::InputField& field);
    void ShowErrorMessage(const std::string& message);
    void RemoveErrorMessage();

  protected:
    explicit MenuWithInputs(const InputLook& look);
    // Hides the error line, keeping its text.
    void HideErrorLine();

  private:
    void ApplyLook(engine::InputField& field, const std::shared_ptr<engine::Sprite>& back,
                   engine::Color color, engine::Color hint);
};

} // namespace UI
