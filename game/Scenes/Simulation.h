// A headless run of the real Game scene on the fixed step with a seeded random source, as
// fast as the machine allows, with the figures that tell whether the level stays playable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/Themes/AvailableSkins.h"

namespace Scenes {

class Simulation {
  public:
    // Frames per second of game time a simulation plays; its results depend on it.
    static constexpr int FrameRate = 300;

    struct Options {
        std::uint32_t seed = 1;
        float seconds = 60;
        Themes::AvailableSkins theme = Themes::AvailableSkins::Pies;
        bool web = false;
        bool bot = false;       // the bot plays; otherwise the car gets no input
        std::string screenshot; // a PNG of the last frame, when set
    };

    struct Result {
        std::uint32_t seed = 0;
        std::string theme, layout;
        std::int64_t frames = 0;
        double simulatedSeconds = 0;
        float maxHeight = 0;
        int score = 0;
        int platformsCreated = 0;
        int rescuePlatforms = 0;
        int boostersCreated = 0;
        int enemiesCreated = 0;
        int enemiesKilled = 0;
        std::size_t maxLiveObjects = 0;
        // Carrying platforms further above the one below than it can throw the car.
        int unreachableGaps = 0;
        std::string endedBy; // "fall", "enemy" (wrecked, then fell) or "time"
        // How the game began and ended: the bounces off anything (platform, booster, enemy's
        // head), the first one's time (-1 if none), when an enemy wrecked the car (-1 if never)
        // and the car's height then.
        int bounces = 0;
        double firstBounceAt = -1;
        double wreckedAt = -1;
        float wreckedAtHeight = 0;
        double wallMs = 0;
        std::string error; // set when the run could not start
    };

    static Result Run(const Options& options);
    // The result as one JSON line.
    static std::string ToJson(const Result& result);
};

} // namespace Scenes
