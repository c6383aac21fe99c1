/*
 * Forwards static calls to the current run's ScreenState, so a run must exist before any of them;
 * setting the sleep time-out also switches SDL's screen saver.
 */
#include "engine/render/Screen.h"

#include "engine/render/ScreenState.h"

#include <SDL.h>

namespace engine {

int Screen::Width() {
    return CurrentScreen().width;
}

int Screen::Height() {
    return CurrentScreen().height;
}

float Screen::PixelsPerUnit() {
    return CurrentScreen().pixelsPerUnit;
}

void Screen::SetSize(int width, int height, float pixelsPerUnit) {
    // A width or height of 0 or less leaves all three values as they were; a bad scale alone
    // becomes 1.
    if (width > 0 && height > 0) {
        CurrentScreen().width = width;
        CurrentScreen().height = height;
        CurrentScreen().pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    }
}

void Screen::SetSleepTimeout(int seconds) {
    CurrentScreen().sleepTimeout = seconds;
    if (seconds == NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

int Screen::SleepTimeout() {
    return CurrentScreen().sleepTimeout;
}

} // namespace engine
