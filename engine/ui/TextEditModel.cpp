/*
 * Edits UTF-8 text with a caret, a selection and text still being composed. The caret and the
 * anchor are byte offsets at character boundaries, and the selection is what lies between them.
 * Text passes through Sanitize on its way in, and the stepping and cutting loops rely on that: in
 * clean text SequenceLength is not 0 at a character start, so they move forward. The composition
 * is kept apart and joins the text only for display.
 */
#include "engine/ui/TextEditModel.h"

#include <cstdint>
#include <utility>

namespace engine {
namespace {

// Bytes of the form 10xxxxxx continue a character; in clean text any other byte starts one.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 when it is not one.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its bytes are read.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is refused as overlong.
    static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = code < Smallest[length];
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

// Expects a length from SequenceLength other than 0, which makes the reads of later bytes stay in
// range. Tabs and line breaks count as controls, so the text stays on one line.
bool IsControl(std::string_view text, std::size_t at, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    // C1 controls U+0080..U+009F and the line/paragraph separators U+2028, U+2029.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (length == 2) {
        return lead == 0xC2 && second < 0xA0;
    }
    // The mask 0xFE lets both A8 and A9 match.
    return length == 3 && lead == 0xE2 && second == 0x80 &&
           (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xA8;
}

} // namespace

std::string TextEditModel::Sanitize(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            // Drops just the one bad byte and tries again at the next, so a, FF, b becomes "ab".
            ++at;
            continue;
        }
        if (!IsControl(text, at, length)) {
            clean.append(text.substr(at, length));
        }
        at += length;
    }
    return clean;
}

// Counts code points, so a letter followed by a combining accent is two.
std::size_t TextEditModel::CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return count;
}

std::size_t TextEditModel::RoomLeft() const {
    if (m_Limit == 0) {
        return SIZE_MAX;
    }
    const std::size_t used = CharacterCount(m_Text);
    // Tested first because the unsigned subtraction would wrap round.
    return used >= m_Limit ? 0 : m_Limit - used;
}

// Cuts at a whole character when over the limit. The caret goes to the end and the selection is
// dropped even when the text is unchanged and the result is false.
bool TextEditModel::SetText(std::string_view text) {
    std::string clean = Sanitize(text);
    if (m_Limit != 0) {
        std::size_t kept = 0;
        std::size_t at = 0;
        while (at < clean.size() && kept < m_Limit) {
            at += SequenceLength(clean, at);
            ++kept;
        }
        clean.resize(at);
    }
    const bool changed = clean != m_Text;
    m_Text = std::move(clean);
    m_Caret = m_Text.size();
    m_Anchor = m_Caret;
    return changed;
}

std::size_t TextEditModel::CaretCharacter() const {
    return CharacterCount(std::string_view(m_Text).substr(0, m_Caret));
}

// Walks from the start, so an index past the end stops at the end.
void TextEditModel::SetCaretCharacter(std::size_t index) {
    m_Caret = 0;
    for (std::size_t i = 0; i < index && m_Caret < m_Text.size(); ++i) {
        StepRight();
    }
    m_Anchor = m_Caret;
}

std::string TextEditModel::SelectedText() const {
    return m_Text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TextEditModel::SelectAll() {
    m_Anchor = 0;
    m_Caret = m_Text.size();
}

bool TextEditModel::DeleteSelection() {
    if (!HasSelection()) {
        return false;
    }
    const std::size_t start = SelectionStart();
    m_Text.erase(start, SelectionEnd() - start);
    // Both offsets move to the start, as the old ones could point past the shortened text.
    m_Caret = start;
    m_Anchor = start;
    return true;
}

void TextEditModel::SetCharacterLimit(std::size_t limit) {
    m_Limit = limit;
    // Taken before SetText, which sends the caret to the end. It is counted in characters, the
    // unit SetCaretCharacter takes.
    const std::size_t caret = CaretCharacter();
    SetText(std::string(m_Text));
    // Keep the caret where it was when that spot still exists.
    SetCaretCharacter(caret);
}

bool TextEditModel::Insert(std::string_view typed) {
    const std::string clean = Sanitize(typed);
    if (clean.empty()) {
        // Input with nothing usable in it leaves the selection alone.
        return false;
    }
    // Removed before the room is counted, so its characters become free: with limit 5 and "ell"
    // selected in "hello", inserting "abcd" gives "habco".
    const bool replaced = DeleteSelection();
    std::size_t room = RoomLeft();
    std::size_t take = 0;
    while (take < clean.size() && room > 0) {
        take += SequenceLength(clean, take);
        --room;
    }
    if (take == 0) {
        return replaced;
    }
    m_Text.insert(m_Caret, clean, 0, take);
    m_Caret += take;
    m_Anchor = m_Caret;
    return true;
}

bool TextEditModel::Backspace() {
    if (DeleteSelection()) {
        return true;
    }
    if (m_Caret == 0) {
        return false;
    }
    const std::size_t end = m_Caret;
    // StepLeft finds the start of the character, so one of three bytes goes as a whole.
    StepLeft();
    m_Text.erase(m_Caret, end - m_Caret);
    m_Anchor = m_Caret;
    return true;
}

bool TextEditModel::Delete() {
    if (DeleteSelection()) {
        return true;
    }
    if (m_Caret >= m_Text.size()) {
        return false;
    }
    const std::size_t start = m_Caret;
    // The caret is moved only to measure the next character, then put back.
    StepRight();
    m_Text.erase(start, m_Caret - start);
    m_Caret = start;
    m_Anchor = start;
    return true;
}

// Leaving the anchor behind is what makes or grows a selection.
void TextEditModel::Moved(bool extend) {
    if (!extend) {
        m_Anchor = m_Caret;
    }
}

void TextEditModel::MoveLeft(bool extend) {
    // A plain move with a selection goes to its near edge and no further.
    if (HasSelection() && !extend) {
        m_Caret = SelectionStart();
    } else {
        StepLeft();
    }
    Moved(extend);
}

void TextEditModel::MoveRight(bool extend) {
    if (HasSelection() && !extend) {
        m_Caret = SelectionEnd();
    } else {
        StepRight();
    }
    Moved(extend);
}

void TextEditModel::MoveHome(bool extend) {
    m_Caret = 0;
    Moved(extend);
}

void TextEditModel::MoveEnd(bool extend) {
    m_Caret = m_Text.size();
    Moved(extend);
}

void TextEditModel::StepLeft() {
    while (m_Caret > 0) {
        --m_Caret;
        if (!IsContinuation(static_cast<unsigned char>(m_Text[m_Caret]))) {
            break;
        }
    }
}

// Needs the caret at a character start; inside a character the length would be 0 and the caret
// would stay put.
void TextEditModel::StepRight() {
    if (m_Caret < m_Text.size()) {
        m_Caret += SequenceLength(m_Text, m_Caret);
    }
}

// Replaces the whole composition; the text and its limit are not touched.
void TextEditModel::SetComposition(std::string_view composing) {
    m_Composition = Sanitize(composing);
}

std::string TextEditModel::DisplayText(bool masked, std::string_view mask) const {
    std::string shown = m_Text;
    shown.insert(m_Caret, m_Composition);
    if (!masked) {
        return shown;
    }
    // One mask per character, composition included, so "ab" with "c" being composed shows three.
    std::string hidden;
    for (std::size_t i = CharacterCount(shown); i > 0; --i) {
        hidden.append(mask);
    }
    return hidden;
}

// The caret is shown behind the composition. Masked offsets count mask bytes: two characters under
// a three-byte mask give 6.
std::size_t TextEditModel::DisplayCaret(bool masked, std::string_view mask) const {
    if (!masked) {
        return m_Caret + m_Composition.size();
    }
    return (CaretCharacter() + CharacterCount(m_Composition)) * mask.size();
}

std::size_t TextEditModel::DisplayOffset(std::size_t offset, bool masked,
                                         std::string_view mask) const {
    offset = std::min(offset, m_Text.size());
    // An offset right at the caret stays before the composition. With the caret at 2 and 3 bytes
    // composed, 2 stays 2 and 4 becomes 7.
    const bool pastComposition = offset > m_Caret;
    if (!masked) {
        return offset + (pastComposition ? m_Composition.size() : 0);
    }
    const std::size_t characters = CharacterCount(std::string_view(m_Text).substr(0, offset)) +
                                   (pastComposition ? CharacterCount(m_Composition) : 0);
    return characters * mask.size();
}

} // namespace engine
