// The size of the current run's screen in pixels. The engine sets it from its options; the host
// updates it when the window changes size.
#pragma once

namespace engine {

class Screen {
  public:
    static int Width();
    static int Height();
    // Window units (what the mouse reports) to screen pixels: more than 1 on a high-density
    // display, where the window is measured in points and the screen in device pixels.
    static float PixelsPerUnit();
    static void SetSize(int width, int height, float pixelsPerUnit = 1.0f);

    // The never-sleep value: the display stays on while the app runs.
    static constexpr int NeverSleep = -1;
    // The system decides when the display sleeps (the start-up state).
    static constexpr int SystemSetting = -2;
    // Seconds without input before the display may sleep, or NeverSleep. A desktop has no
    // per-app time-out: any other value hands the choice back to the system.
    static void SetSleepTimeout(int seconds);
    static int SleepTimeout();
};

} // namespace engine
