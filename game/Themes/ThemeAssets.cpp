/*
 * Turns file names from a theme's data into sprites and clips, and copes with absent files.
 * LoadSprite prefers the art file; failing that, it writes the SVG text from PlaceholderSvg to the
 * temporary cache and loads that instead.
 */
#include "game/Themes/ThemeAssets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Paths.h"
#include "engine/render/Sprite.h"

namespace Themes {

namespace {

constexpr float PixelsPerUnit = 100;

std::string Hex(const Color& color) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, written as 80. Clamping keeps each
    // channel to two digits, so the text always fits its 8 chars.
    auto byte = [](float channel) {
        return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b));
    return text;
}

} // namespace

std::string ThemeAssets::PlaceholderSvg(const SpriteData& sprite, Vec2 size) {
    // At least one pixel, since a size below 0.01 units would otherwise be cut to 0.
    const int width = std::max(1, static_cast<int>(size[0] * PixelsPerUnit));
    const int height = std::max(1, static_cast<int>(size[1] * PixelsPerUnit));
    const std::string fill = "fill=\"" + Hex(sprite.color) + "\" fill-opacity=\"" +
                             std::to_string(sprite.color.a) + "\"";
    std::string shape;
    if (sprite.shape == "ellipse") {
        shape = "<ellipse cx=\"" + std::to_string(width / 2.0) + "\" cy=\"" +
                std::to_string(height / 2.0) + "\" rx=\"" + std::to_string(width / 2.0) +
                "\" ry=\"" + std::to_string(height / 2.0) + "\" " + fill + "/>";
    } else {
        // An unknown shape also becomes a plain rectangle. For a 120 by 30 roundrect the radius is
        // 30 / 4, cut to 7.
        const int radius = sprite.shape == "roundrect" ? std::min(width, height) / 4 : 0;
        shape = "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                "\" rx=\"" + std::to_string(radius) + "\" " + fill + "/>";
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
           " " + std::to_string(height) + "\">" + shape + "</svg>\n";
}

std::shared_ptr<engine::Sprite> ThemeAssets::LoadSprite(const SpriteData& sprite, Vec2 size) {
    std::error_code error;
    if (std::filesystem::exists(engine::AssetsPath(sprite.image), error)) {
        return engine::Sprite::Load(sprite.image);
    }
    const std::filesystem::path stand =
        engine::Paths::TemporaryCachePath() / "placeholders" / sprite.image;
    std::filesystem::create_directories(stand.parent_path(), error);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadFile reads it.
    std::ofstream(stand, std::ios::binary | std::ios::trunc) << PlaceholderSvg(sprite, size);
    return engine::Sprite::LoadFile(stand);
}

std::shared_ptr<engine::AudioClip> ThemeAssets::LoadClip(const std::string& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(engine::AssetsPath(file), error)) {
        return nullptr;
    }
    return engine::AudioClip::Load(file);
}

} // namespace Themes
