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

void Screen::SetSize(int width, int height) {
    if (width > 0 && height > 0) {
        CurrentScreen().width = width;
        CurrentScreen().height = height;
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
