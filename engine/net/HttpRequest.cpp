/*
 * Keeps headers as an ordered list of pairs whose names match regardless of case; setting and
 * lookup both scan from the front.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    // Lengths must match as well, so "Accept" does not match "Accept-Language".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void HttpRequest::SetHeader(std::string name, std::string value) {
    for (auto& header : headers) {
        if (SameName(header.first, name)) {
            // The entry keeps its place and its first spelling.
            header.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    for (const auto& header : headers) {
        if (SameName(header.first, name)) {
            return header.second;
        }
    }
    // Tells an absent header from one with an empty value.
    return std::nullopt;
}

} // namespace engine
