// A single-line text field: a click focuses it (with the caret where it was clicked), typed
// text, backspace, delete, arrows, Home/End (with Shift they select), Ctrl+A/C/X/V edit it,
// Tab and Shift+Tab move to the next or previous field, Enter submits, and a click elsewhere
// ends the edit. Shows its placeholder label while empty
// and masks a password. onValueChanged follows every change of the text, onEndEdit tells when
// the editing ends, onSubmit when it ended with Enter.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/ScriptTarget.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEditModel.h"
#include "engine/ui/UiOverlay.h"

#include <SDL_rect.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class InputField : public ComponentOf<InputField, Selectable>,
                   public ScriptTarget,
                   public UiOverlay {
  public:
    enum class ContentType { Standard, Password };

    // The label that shows the typed text, and the one shown while the field is empty.
    Text* TextComponent() const { return m_TextComponent.Get(); }
    void SetTextComponent(Text* text);
    Text* Placeholder() const { return m_Placeholder.Get(); }
    void SetPlaceholder(Text* placeholder) { m_Placeholder = placeholder; }

    const std::string& GetText() const { return m_Model.Text(); }
    // Replaces the text; onValueChanged when it changed.
    void SetText(std::string_view text);

    ContentType GetContentType() const { return m_ContentType; }
    void SetContentType(ContentType type) { m_ContentType = type; }
    bool IsPassword() const { return m_ContentType == ContentType::Password; }
    // Maximum number of characters; 0 for none.
    std::size_t CharacterLimit() const { return m_Model.CharacterLimit(); }
    void SetCharacterLimit(std::size_t limit) { m_Model.SetCharacterLimit(limit); }
    Color CaretColor() const { return m_CaretColor; }
    void SetCaretColor(Color color) { m_CaretColor = color; }
    // What the field shows in place of the typed text (masked for a password).
    std::string DisplayText() const;
    std::size_t Caret() const { return m_Model.Caret(); }
    // Where the field lies in window units from the top left (what the mouse reports: points
    // on a high-density display), for an on-screen keyboard or input method; none off a canvas.
    std::optional<SDL_Rect> TextInputArea() const;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    bool IsFocusable() const override { return true; }
    void OnFocus() override;
    void OnBlur() override;
    void OnFocusedFrame() override;
    void OnPointerDown(const PointerEvent& event) override;
    void Update() override;
    void PaintOverChildren(UiPainter& painter) override;

    bool ScriptType(std::string_view text) override;
    std::optional<std::string> ScriptText() const override { return GetText(); }

    // Shown for each character of a password.
    static constexpr const char* Mask = "\xE2\x80\xA2";

  private:
    void Edited(bool changed);
    bool ClipboardKeys(bool& moved);
    void ShowText();
    void KeepCaretVisible();

    Ref<Text> m_TextComponent;
    Ref<Text> m_Placeholder;
    TextEditModel m_Model;
    ContentType m_ContentType = ContentType::Standard;
    Color m_CaretColor{0.196f, 0.196f, 0.196f, 1.0f};
    float m_BlinkClock = 0.0f;
};

} // namespace engine
