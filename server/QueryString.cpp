/*
 * Splits a query at '&' and each pair at its first '=', and only then decodes, so an escaped
 * separator such as %26 stays part of its key or value.
 */
#include "server/QueryString.h"

namespace server {

namespace {

// Gives -1 for a non-digit, which Decode() takes as a malformed escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> QueryString::Decode(std::string_view component, Plus plus) {
    std::string out;
    out.reserve(component.size());
    for (std::size_t i = 0; i < component.size(); ++i) {
        const char c = component[i];
        if (c == '+' && plus == Plus::Blank) {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Both digits must lie inside the component, so a trailing "%4" fails. For "%2F", high
            // is 2 and low 15, giving byte 47, '/'.
            const int high = i + 2 < component.size() ? HexDigit(component[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(component[i + 2]) : -1;
            if (low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

QueryString::Value QueryString::Get(std::string_view query, std::string_view name) {
    Value result;
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        const auto equals = pair.find('=');
        const auto key = Decode(pair.substr(0, equals));
        const auto value =
            Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // Checked for every pair, so a bad escape fails the lookup even after the parameter was
        // found.
        if (!key || !value) {
            return {false, std::nullopt};
        }
        // Keys compare decoded, and "a" without '=' yields an empty value, not an absent one.
        if (*key == name && !result.value) {
            result.value = *value;
        }
    }
    return result;
}

} // namespace server
