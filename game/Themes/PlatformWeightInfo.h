// One of a theme's other platform templates with its chance of appearing.
#pragma once

#include "engine/core/Ref.h"

namespace Gameplay {
class Platform;
}

namespace Themes {

struct PlatformWeightInfo {
    // Compared with a roll from 1 to 99; rewritten during a game, and kept for the next one.
    int chanceOfAppearance = 0;
    engine::Ref<Gameplay::Platform> platform;
};

} // namespace Themes
