/*
 * Starts SDL's sensor and gamepad support once per run on request, and on destruction closes the
 * devices before quitting those subsystems.
 */
#include "engine/input/InputState.h"

#include <SDL.h>

namespace engine {

InputState::~InputState() {
    if (pad != nullptr) {
        SDL_GameControllerClose(pad);
    }
    if (sensor != nullptr) {
        SDL_SensorClose(sensor);
    }
    if (m_DevicesOpened) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER);
    }
}

void InputState::OpenDevices() {
    if (m_DevicesOpened) {
        return;
    }
    // Set whatever the outcome, so a later call never tries again.
    m_DevicesOpened = true;
    SDL_InitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER);
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // Opening stops at the first accelerometer; with none, sensor stays null.
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor = SDL_SensorOpen(i);
            break;
        }
    }
}

} // namespace engine
