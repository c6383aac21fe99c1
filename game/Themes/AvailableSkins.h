// The four visual themes of the game, numbered as they are stored and listed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Themes {

enum class AvailableSkins : std::int32_t { Pies = 0, Barriers = 1, Geometric = 2, Woods = 3 };

inline constexpr std::array<std::string_view, 4> SkinNames{"Pies", "Barriers", "Geometric",
                                                           "Woods"};

inline constexpr std::string_view SkinName(AvailableSkins skin) {
    return SkinNames[static_cast<std::size_t>(skin)];
}

inline constexpr std::optional<AvailableSkins> SkinFromName(std::string_view name) {
    for (std::size_t i = 0; i < SkinNames.size(); ++i) {
        if (SkinNames[i] == name) {
            return static_cast<AvailableSkins>(i);
        }
    }
    return std::nullopt;
}

} // namespace Themes
