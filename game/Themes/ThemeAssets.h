// Loads the pictures and sounds a theme names. A picture whose art file does not exist yet is
// stood in for by a generated shape in the theme's colour; a missing sound is silence.
#pragma once

#include <memory>
#include <string>

#include "game/Themes/ThemeData.h"

namespace engine {
class AudioClip;
class Sprite;
} // namespace engine

namespace Themes {

class ThemeAssets {
  public:
    // `size` is the size the picture is shown at, in world units (it gives the shape's
    // proportions).
    static std::shared_ptr<engine::Sprite> LoadSprite(const SpriteData& sprite, Vec2 size);
    // Nullptr when `file` is empty or does not exist.
    static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& file);

    // The stand-in picture: the sprite's shape filled with its colour.
    static std::string PlaceholderSvg(const SpriteData& sprite, Vec2 size);
};

} // namespace Themes
