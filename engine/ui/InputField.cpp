/*
 * Connects a TextEditModel, which holds the text, caret and selection, to the labels on screen.
 * While the field has the focus, OnFocusedFrame feeds the frame's keys to the model, and Edited
 * then refreshes the labels and reports the change. ShowText copies the model's display text to
 * the label and scrolls it to keep the caret in view. SDL text input runs from OnFocus to OnBlur.
 * The caret and selection are painted over the children from positions measured on the label.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Caret blink: visible for the first half of each period.
constexpr float BlinkPeriod = 1.0f;
constexpr float CaretWidth = 2.0f;
// Laid over the selected characters.
constexpr Color SelectionColor{0.2f, 0.45f, 0.9f, 0.35f};

} // namespace

void InputField::SetTextComponent(Text* text) {
    m_TextComponent = text;
    // KeepCaretVisible scrolls a single line sideways inside the label's box, which needs wrapping
    // off and clipping on.
    if (text != nullptr) {
        text->SetWrap(false);
        text->SetClipToRect(true);
    }
}

void InputField::SetText(std::string_view text) {
    if (m_Model.SetText(text)) {
        Edited(true);
    }
}

std::string InputField::DisplayText() const {
    return m_Model.DisplayText(IsPassword(), Mask);
}

// Restarting the blink clock keeps the caret visible right after an edit or move. The labels are
// refreshed before the event, so handlers find them up to date.
void InputField::Edited(bool changed) {
    m_BlinkClock = 0.0f;
    ShowText();
    if (changed) {
        // A copy: a handler may change the field's text.
        const std::string text = m_Model.Text();
        onValueChanged.Invoke(text);
    }
}

void InputField::ShowText() {
    const std::string shown = DisplayText();
    if (Text* text = m_TextComponent.Get()) {
        text->SetText(shown);
    }
    if (Text* placeholder = m_Placeholder.Get()) {
        placeholder->SetEnabled(shown.empty());
    }
    // Must follow SetText, as it measures the label's new characters.
    KeepCaretVisible();
}

// Adding the scroll to the measured positions gives unscrolled ones, which are then tested against
// the box. With a box from 0 to 100 and text ending at 150, a caret at 130 gives a scroll of 130 -
// 100 + 2 = 32 and is drawn at 98. Moving it back to 20 puts it left of the box, so the scroll
// becomes 20. Text that fits is not scrolled.
void InputField::KeepCaretVisible() {
    Text* text = m_TextComponent.Get();
    if (text == nullptr) {
        return;
    }
    // A field that is not being edited shows its text from the start.
    if (EventSystem::Current().Focused() != this) {
        text->SetScrollX(0.0f);
        return;
    }
    const UiRect box = text->Rect();
    const float scroll = text->ScrollX();
    const float caret = text->CharacterX(m_Model.DisplayCaret(IsPassword(), Mask)) + scroll;
    const float end = text->CharacterX(text->GetText().size()) + scroll;
    float wanted = scroll;
    if (end - box.x <= box.width) {
        wanted = 0.0f;
    } else if (caret - wanted > box.XMax() - CaretWidth) {
        wanted = caret - box.XMax() + CaretWidth;
    } else if (caret - wanted < box.x) {
        wanted = caret - box.x;
    }
    text->SetScrollX(std::max(0.0f, wanted));
}

std::optional<SDL_Rect> InputField::TextInputArea() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    const Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    if (canvas == nullptr) {
        return std::nullopt;
    }
    // The canvas maps to screen pixels, from the bottom left; the window counts in its units.
    const UiRect box = rect->Rect();
    const Vector2 low = canvas->CanvasToScreen(box.Min());
    const Vector2 high = canvas->CanvasToScreen(box.Max());
    // The lower bound avoids a division by zero. At 2 pixels per unit on a screen 1080 pixels
    // high, a box from y = 100 to 140 gets a top of (1080 - 140) / 2 = 470 and a height of 20.
    const float units = 1.0f / std::max(Screen::PixelsPerUnit(), 1e-3f);
    const auto whole = [units](float pixels) {
        return static_cast<int>(std::lround(pixels * units));
    };
    return SDL_Rect{whole(low.x), whole(Canvas::ScreenSize().y - high.y), whole(high.x - low.x),
                    whole(high.y - low.y)};
}

void InputField::OnFocus() {
    // Puts the caret at the end by default; after a click, OnPointerDown runs next and moves it to
    // the clicked character.
    m_Model.MoveEnd();
    m_BlinkClock = 0.0f;
    SDL_StartTextInput();
    // Tells an on-screen keyboard or input method where the field is.
    if (std::optional<SDL_Rect> area = TextInputArea()) {
        SDL_SetTextInputRect(&*area);
    }
    ShowText();
}

void InputField::OnBlur() {
    SDL_StopTextInput();
    // Drops any unfinished input method text, so it is no longer shown once the edit has ended.
    m_Model.SetComposition("");
    ShowText();
    const std::string text = m_Model.Text();
    onEndEdit.Invoke(text);
}

void InputField::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    const Text* text = m_TextComponent.Get();
    if (text == nullptr || !IsFocused()) {
        return;
    }
    // The label gives a byte offset, while the model wants a count of characters. The mask takes
    // three bytes, so byte 6 of a masked password is character 2.
    const std::size_t byte = text->ByteAt(event.position.x);
    const std::string shown = text->GetText();
    m_Model.SetCaretCharacter(
        TextEditModel::CharacterCount(std::string_view(shown).substr(0, byte)));
    m_BlinkClock = 0.0f;
    KeepCaretVisible();
}

// Applies all of the frame's input to the model first and calls Edited at most once. Enter, Tab
// and Escape come after that, so onSubmit and onEndEdit already include characters typed in the
// same frame.
void InputField::OnFocusedFrame() {
    // A field that was made non-interactable during an edit gives up the focus before it reads any
    // input.
    if (!IsInteractable()) {
        EventSystem::Current().SetFocus(nullptr);
        return;
    }
    bool changed = false;
    bool moved = false;
    if (!Input::TextTypedThisFrame().empty()) {
        changed |= m_Model.Insert(Input::TextTypedThisFrame());
    }
    changed |= ClipboardKeys(moved);
    if (Input::KeyPressedThisFrame(SDLK_BACKSPACE)) {
        changed |= m_Model.Backspace();
    }
    if (Input::KeyPressedThisFrame(SDLK_DELETE)) {
        changed |= m_Model.Delete();
    }
    const std::pair<SDL_Keycode, void (TextEditModel::*)(bool)> moves[] = {
        {SDLK_LEFT, &TextEditModel::MoveLeft},
        {SDLK_RIGHT, &TextEditModel::MoveRight},
        {SDLK_HOME, &TextEditModel::MoveHome},
        {SDLK_END, &TextEditModel::MoveEnd},
    };
    for (const auto& [key, move] : moves) {
        if (Input::KeyPressedThisFrame(key)) {
            (m_Model.*move)(Input::KeyPressedThisFrame(key, Input::Shift));
            moved = true;
        }
    }
    // A change in the composition alone refreshes the display but does not raise onValueChanged.
    const bool composing = m_Model.Composition() != Input::CompositionText();
    if (composing) {
        m_Model.SetComposition(Input::CompositionText());
    }
    if (changed || moved || composing) {
        Edited(changed);
    }
    if (Input::KeyPressedThisFrame(SDLK_RETURN) || Input::KeyPressedThisFrame(SDLK_KP_ENTER)) {
        const std::string text = m_Model.Text();
        onSubmit.Invoke(text);
        // An onSubmit handler may have moved the focus already; clearing it regardless would take
        // it from the new widget. If the field still has it, onEndEdit follows onSubmit through
        // OnBlur.
        if (IsFocused()) {
            EventSystem::Current().SetFocus(nullptr);
        }
    } else if (Input::KeyPressedThisFrame(SDLK_TAB)) {
        EventSystem::Current().FocusNext(Input::KeyPressedThisFrame(SDLK_TAB, Input::Shift));
    } else if (Input::KeyPressedThisFrame(SDLK_ESCAPE)) {
        EventSystem::Current().SetFocus(nullptr);
    }
}

// Ctrl+A selects everything; Ctrl+C and Ctrl+X copy and cut the selection (never from a
// password); Ctrl+V pastes in place of it. Returns whether the text changed.
bool InputField::ClipboardKeys(bool& moved) {
    if (Input::KeyPressedThisFrame(SDLK_a, Input::Command)) {
        m_Model.SelectAll();
        moved = true;
    }
    const bool copy = Input::KeyPressedThisFrame(SDLK_c, Input::Command);
    const bool cut = Input::KeyPressedThisFrame(SDLK_x, Input::Command);
    bool changed = false;
    if ((copy || cut) && !IsPassword() && m_Model.HasSelection()) {
        // A cut keeps the text when the clipboard refused it.
        changed = Clipboard::SetText(m_Model.SelectedText()) && cut && m_Model.DeleteSelection();
    }
    if (Input::PasteRequestedThisFrame()) {
        if (const std::string pasted = Clipboard::Text(); !pasted.empty()) {
            changed |= m_Model.Insert(pasted);
        }
    }
    return changed;
}

void InputField::Update() {
    Selectable::Update();
    // The remainder keeps the clock within one period, however long the frame was.
    m_BlinkClock = std::fmod(m_BlinkClock + Time::DeltaTime(), BlinkPeriod);
    // Catches display changes that do not pass through Edited, such as SetContentType, which only
    // stores the new type.
    if (Text* text = m_TextComponent.Get(); text != nullptr && text->GetText() != DisplayText()) {
        ShowText();
    }
}

void InputField::PaintOverChildren(UiPainter& painter) {
    const Text* text = m_TextComponent.Get();
    if (text == nullptr || !IsFocused()) {
        return;
    }
    const UiRect box = text->Rect();
    if (m_Model.HasSelection()) {
        // Both ends are cut to the label's box, since a selection can reach into text that is
        // scrolled out of view.
        const float from = std::max(box.x, text->CharacterX(m_Model.DisplayOffset(
                                               m_Model.SelectionStart(), IsPassword(), Mask)));
        const float to = std::min(box.XMax(), text->CharacterX(m_Model.DisplayOffset(
                                                  m_Model.SelectionEnd(), IsPassword(), Mask)));
        const float height = std::min(box.height, text->FontSize() * 1.2f);
        const float y =
            box.y + (box.height - height) * (1.0f - AnchorFractions(text->Alignment()).y);
        painter.FillRect({from, y, std::max(0.0f, to - from), height}, SelectionColor);
    }
    // Only the caret blinks: the selection above has been painted by now.
    if (m_BlinkClock >= BlinkPeriod * 0.5f) {
        return;
    }
    const float x = text->CharacterX(m_Model.DisplayCaret(IsPassword(), Mask));
    const float height = std::min(box.height, text->FontSize() * 1.2f);
    // Places the caret within the spare height by the text's alignment. A font size of 20 in a box
    // 40 high gives a caret of 24 and 16 to spare, so a fraction of 0.5 puts it 8 above box.y.
    const float y = box.y + (box.height - height) * (1.0f - AnchorFractions(text->Alignment()).y);
    painter.FillRect({std::clamp(x, box.x, box.XMax() - CaretWidth), y, CaretWidth, height},
                     m_CaretColor);
}

// Replaces the whole text without taking the focus. onValueChanged is raised only if the text
// changed, onEndEdit in either case, with the text read back from the model. A non-interactable
// field is left alone and gives false.
bool InputField::ScriptType(std::string_view text) {
    if (!IsInteractable()) {
        return false;
    }
    SetText(text);
    const std::string typed = m_Model.Text();
    onEndEdit.Invoke(typed);
    return true;
}

} // namespace engine
