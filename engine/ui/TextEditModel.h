// The editing state of a single-line text field, independent of drawing: the UTF-8 text, the
// caret between two characters, an optional limit on the number of characters, and the
// not-yet-committed text of an input method, with the masked form shown for passwords.
#pragma once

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
    // Puts the caret before the character of that index (after the last one when past it).
    void SetCaretCharacter(std::size_t index);

    // Maximum number of characters; 0 for none. Shortens the current text if needed.
    void SetCharacterLimit(std::size_t limit);
    std::size_t CharacterLimit() const { return m_Limit; }

    // Typed or pasted text at the caret. Line breaks, other control characters and invalid
    // UTF-8 are dropped; characters past the limit are not inserted. Returns whether the text
    // changed.
    bool Insert(std::string_view typed);
    // Removes the character before (Backspace) or after (Delete) the caret.
    bool Backspace();
    bool Delete();

    void MoveLeft();
    void MoveRight();
    void MoveHome() { m_Caret = 0; }
    void MoveEnd() { m_Caret = m_Text.size(); }

    // The text an input method is composing; shown at the caret, not part of Text().
    void SetComposition(std::string_view composing);
    const std::string& Composition() const { return m_Composition; }

    // What the field shows: the text with the composition at the caret, each character
    // replaced by `mask` when `masked`.
    std::string DisplayText(bool masked, std::string_view mask = "*") const;
    // Byte offset of the caret in DisplayText(masked, mask): after the composition.
    std::size_t DisplayCaret(bool masked, std::string_view mask = "*") const;

    static std::size_t CharacterCount(std::string_view text);

  private:
    static std::string Sanitize(std::string_view text);
    std::size_t RoomLeft() const;

    std::string m_Text;
    std::string m_Composition;
    std::size_t m_Caret = 0;
    std::size_t m_Limit = 0;
};

} // namespace engine
