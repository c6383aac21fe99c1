// The editing state of a single-line text field, independent of drawing: the UTF-8 text, the
// caret between two characters and the selection it extends from its anchor, an optional limit
// on the number of characters, and the not-yet-committed text of an input method, with the
// masked form shown for passwords.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class TextEditModel {
  public:
    const std::string& Text() const { return m_Text; }
    // Replaces the whole text (invalid UTF-8 and control characters dropped, the limit
    // applied) and puts the caret at its end. Returns whether the text changed.
    bool SetText(std::string_view text);

    // Byte offset of the caret in Text(); always on a character boundary.
    std::size_t Caret() const { return m_Caret; }
    std::size_t CaretCharacter() const;
    // Puts the caret before the character of that index (after the last one when past it),
    // with nothing selected.
    void SetCaretCharacter(std::size_t index);

    // The selection runs between the anchor and the caret (byte offsets, start <= end).
    bool HasSelection() const { return m_Anchor != m_Caret; }
    std::size_t SelectionStart() const { return std::min(m_Anchor, m_Caret); }
    std::size_t SelectionEnd() const { return std::max(m_Anchor, m_Caret); }
    std::string SelectedText() const;
    void SelectAll();
    // Removes the selected text. Returns whether there was any.
    bool DeleteSelection();

    // Maximum number of characters; 0 for none. Shortens the current text if needed.
    void SetCharacterLimit(std::size_t limit);
    std::size_t CharacterLimit() const { return m_Limit; }

    // Typed or pasted text in place of the selection, or at the caret. Line breaks, other
    // control characters and invalid UTF-8 are dropped; characters past the limit are not
    // inserted. Returns whether the text changed.
    bool Insert(std::string_view typed);
    // Removes the selection, or else the character before (Backspace) or after (Delete) the
    // caret.
    bool Backspace();
    bool Delete();

    // Moves the caret one character, or to either end. With `extend` the selection grows or
    // shrinks with it; without, a selection collapses (to its start going left, its end going
    // right) and the caret moves no further.
    void MoveLeft(bool extend = false);
    void MoveRight(bool extend = false);
    void MoveHome(bool extend = false);
    void MoveEnd(bool extend = false);

    // The text an input method is composing; shown at the caret, not part of Text().
    void SetComposition(std::string_view composing);
    const std::string& Composition() const { return m_Composition; }

    // What the field shows: the text with the composition at the caret, each character
    // replaced by `mask` when `masked`.
    std::string DisplayText(bool masked, std::string_view mask = "*") const;
    // Byte offset of the caret in DisplayText(masked, mask): after the composition.
    std::size_t DisplayCaret(bool masked, std::string_view mask = "*") const;
    // Byte offset in DisplayText(masked, mask) of a byte offset in Text().
    std::size_t DisplayOffset(std::size_t offset, bool masked, std::string_view mask = "*") const;

    static std::size_t CharacterCount(std::string_view text);

  private:
    static std::string Sanitize(std::string_view text);
    std::size_t RoomLeft() const;
    void StepLeft();
    void StepRight();
    // Ends a move: the anchor stays for a selection, else follows the caret.
    void Moved(bool extend);

    std::string m_Text;
    std::string m_Composition;
    std::size_t m_Caret = 0;
    std::size_t m_Anchor = 0;
    std::size_t m_Limit = 0;
};

} // namespace engine
