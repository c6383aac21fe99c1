// One run's input, kept by its engine: what Input reads and the host's events write, and the
// devices (accelerometer, gamepad) the run opened, closed when the run ends.
#pragma once

#include "engine/math/Vector2.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_sensor.h>
#include <SDL_touch.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {

class InputSource;

// A key pressed this frame with the Input::Modifier bits held.
struct KeyPress {
    SDL_Keycode key;
    unsigned modifiers;
};

class InputState {
  public:
    InputState() = default;
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Opens the first accelerometer the platform offers, once per run; none on most desktops.
    void OpenDevices();

    InputSource* source = nullptr;
    Vector2 pointer;
    bool pointerDown = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool pressConsumed = false;
    bool releaseConsumed = false;
    std::string typed;
    std::vector<KeyPress> keys;
    std::string composition;
    Vector2 scroll;
    bool leftHeld = false;
    bool rightHeld = false;
    float stick = 0.0f;
    float keyHeld = 0.0f; // seconds the keys' direction has been held
    float keyDirection = 0.0f;
    float keyTiltScale = 1.0f;
    float rampedTilt = 0.0f;
    bool hasSensorTilt = false;
    float sensorTilt = 0.0f;
    SDL_Sensor* sensor = nullptr;
    SDL_GameController* pad = nullptr;
    std::optional<SDL_FingerID> finger;

  private:
    bool m_DevicesOpened = false;
};

// The current run's input (there must be one).
InputState& CurrentInput();

} // namespace engine
