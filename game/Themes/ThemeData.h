// The authored content of one theme as read from assets/themes/<Theme>.json: every sprite,
// size, animation, clip and tuning value the theme's templates are built from.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/Themes/AvailableSkins.h"

namespace Themes {

using Vec2 = std::array<float, 2>;

// RGBA, each channel 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// A picture: the art file (relative to the assets folder), and the simple shape in the
// theme's colour that stands in for it while the file does not exist.
struct SpriteData {
    std::string image;
    std::string shape = "rect"; // rect, roundrect or ellipse
    Color color;
};

// A frame animation: sprites shown in turn, optionally with an alpha fade over its length.
struct AnimationData {
    std::vector<SpriteData> frames;
    float frameSeconds = 0.1f;
    bool loop = false;
    std::optional<Vec2> alpha; // from, to
    float Length() const { return frameSeconds * static_cast<float>(frames.size()); }
};

struct BoxData {
    Vec2 offset{0, 0};
    Vec2 size{1, 1};
};

struct CarData {
    Vec2 size{1.5f, 1.0f}; // sprite size before the car's own 0.6 scale
    SpriteData flyingUp, fallingDown;
    BoxData collider, trigger;
    float movementSpeed = 10;
    float timeBetweenShots = 0.3f;
    Vec2 boostAnchor{0, 0}, bulletLauncher{0, 0};
    std::string engineClip, shotClip, crashClip;
    AnimationData broken;
};

struct BulletData {
    Vec2 size{0.2f, 0.4f};
    SpriteData sprite;
    float startSpeed = 9;
    int damage = 1;
};

enum class PlatformKind { Static, Moving, Cracking, OneTouch };

struct PlatformData {
    PlatformKind kind = PlatformKind::Static;
    Vec2 size{1.2f, 0.3f};
    SpriteData sprite;
    float jumpHeight = 4;
    std::string bounceClip;
    float movementSpeed = 3;              // moving
    std::string crackClip;                // cracking
    std::optional<AnimationData> crack;   // cracking: "PlatformCracked"
    float disappearSpeed = 10;            // one-touch
    std::optional<AnimationData> touched; // one-touch: "PlatformTouched"; absent = fade out
    std::optional<BoxData> collider;      // solid part; absent = the whole sprite
};

struct PlatformChance {
    std::string platform; // key into ThemeData::platforms
    int chanceOfAppearance = 0;
};

enum class BoosterKind { Spring, Siren };

struct BoosterData {
    BoosterKind kind = BoosterKind::Spring;
    Vec2 size{0.6f, 0.4f};
    SpriteData sprite, compressed;  // spring
    std::vector<SpriteData> frames; // siren
    float frameSeconds = 0.3f;      // siren
    int heightBoost = 10;
    bool withRandomXPos = false;
    std::string activationClip; // spring
    std::string loopClip;       // siren, while carried
};

struct EnemyData {
    int lives = 1;
    bool isSpider = false;
    Vec2 size{0.9f, 0.8f};
    float horizontalSpeed = 5;
    float fallSpeed = 10;
    float jumpKillHeight = 4;
};

struct EnemyLook {
    AnimationData walk, dead;
};

struct EnemyClips {
    std::string presence, damage, death;
};

struct ThemeData {
    std::string name;
    AvailableSkins skin = AvailableSkins::Pies;
    std::string playerName;
    SpriteData playerPortrait, skinSelectorBackground, cameraBackground, staticBottomBackground;
    SpriteData pauseButton, scoreIcon;
    Color scoreTextColor;
    std::string backgroundMusic; // clips are relative to the assets folder too
    CarData car;
    BulletData bullet;
    std::map<std::string, PlatformData> platforms;
    std::string staticPlatform;
    std::vector<PlatformChance> otherPlatforms;
    std::vector<BoosterData> boosters;
    std::vector<EnemyData> enemies;
    std::map<std::string, EnemyLook> enemyLooks; // "spider", "plain", "fat"
    EnemyClips enemyClips;
};

} // namespace Themes
