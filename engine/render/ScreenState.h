// One run's screen, kept by its engine: the size the host reports, the margins its cut-outs
// leave unsafe and the display's sleep setting, handed back to the system when the run ends.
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
    // The unsafe margins in pixels (see SafeArea).
    float insetLeft = 0.0f;
    float insetRight = 0.0f;
    float insetTop = 0.0f;
    float insetBottom = 0.0f;
};

// The current run's screen (there must be one).
ScreenState& CurrentScreen();

} // namespace engine
