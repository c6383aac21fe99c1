/*
 * Gives the screen saver back to the system when a run that chose NeverSleep ends, since SDL's
 * switch outlives the run.
 */
#include "engine/render/ScreenState.h"

#include <SDL.h>

namespace engine {

ScreenState::~ScreenState() {
    if (sleepTimeout == Screen::NeverSleep) {
        SDL_EnableScreenSaver();
    }
}

} // namespace engine
