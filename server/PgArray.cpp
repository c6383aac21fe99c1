/*
 * Appends elements to the array text and leaves the closing brace to Literal().
 */
#include "server/PgArray.h"

namespace server {

void PgArray::Separate() {
    if (m_Text.size() > 1) {
        m_Text += ',';
    }
}

PgArray& PgArray::Add(std::string_view value) {
    Separate();
    // Unquoted, an empty value would be malformed and the word NULL would become a null.
    m_Text += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            m_Text += '\\';
        }
        m_Text += c;
    }
    m_Text += '"';
    return *this;
}

PgArray& PgArray::Add(std::int64_t value) {
    Separate();
    m_Text += std::to_string(value);
    return *this;
}

} // namespace server
