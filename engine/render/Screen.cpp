#include "engine/render/Screen.h"

#include <SDL.h>

namespace engine {
namespace {

int g_Width = 540;
int g_Height = 960;
int g_SleepTimeout = Screen::SystemSetting;

} // namespace

int Screen::Width() {
    return g_Width;
}

int Screen::Height() {
    return g_Height;
}

void Screen::SetSize(int width, int height) {
    if (width > 0 && height > 0) {
        g_Width = width;
        g_Height = height;
    }
}

void Screen::SetSleepTimeout(int seconds) {
    g_SleepTimeout = seconds;
    if (seconds == NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

int Screen::SleepTimeout() {
    return g_SleepTimeout;
}

} // namespace engine
