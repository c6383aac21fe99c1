// One run's screen, kept by its engine: the size the host reports and the display's sleep
// setting, handed back to the system when the run ends.
#pragma once

#include "engine/render/Screen.h"

namespace engine {

class ScreenState {
  public:
    ScreenState() = default;
    ~ScreenState();
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;

    int width = 540;
    int height = 960;
    float pixelsPerUnit = 1.0f;
    int sleepTimeout = Screen::SystemSetting;
};

// The current run's screen (there must be one).
ScreenState& CurrentScreen();

} // namespace engine
