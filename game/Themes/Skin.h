// Everything that differs between the themes: the car, the backdrop, the platforms with their
// chances, the boosters and enemies, the look of the game UI and of the theme's card, and the
// music. One record per theme, built once from the theme's data and shared for the whole process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "game/Themes/AvailableSkins.h"
#include "game/Themes/PlatformWeightInfo.h"

namespace engine {
class AudioClip;
class Sprite;
} // namespace engine

namespace Gameplay {
class Booster;
class Enemy;
} // namespace Gameplay

namespace Player {
class PlayerController;
}

namespace Themes {

struct Skin {
    std::string name;
    AvailableSkins skin = AvailableSkins::Pies;
    engine::Ref<Player::PlayerController> playerCharacter;
    std::shared_ptr<engine::Sprite> cameraBackground;
    std::shared_ptr<engine::Sprite> staticBottomBackground;
    engine::Ref<Gameplay::Platform> staticPlatform;
    std::vector<PlatformWeightInfo> otherPlatforms;
    std::vector<engine::Ref<Gameplay::Booster>> boosters;
    std::vector<engine::Ref<Gameplay::Enemy>> enemies;
    std::shared_ptr<engine::Sprite> playerPortrait;
    std::shared_ptr<engine::Sprite> skinSelectorBackground;
    std::shared_ptr<engine::Sprite> pauseButton;
    std::shared_ptr<engine::Sprite> scoreIcon;
    engine::Color scoreTextColor;
    std::string playerName;
    std::shared_ptr<engine::AudioClip> backgroundMusic;
};

} // namespace Themes
