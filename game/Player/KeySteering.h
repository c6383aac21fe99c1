// Fits the desktop steering (arrow keys, A/D, a gamepad stick) to the game: a key held for
// `CrossSeconds` takes the car across the view, times the player's steering sensitivity (a
// preference, in percent). The accelerometer's tilt is never scaled.
#pragma once

namespace Player {

class KeySteering {
  public:
    static constexpr float CrossSeconds = 1.0f;

    // The key tilt scale with which a hold crosses `viewWidth` in `CrossSeconds`, for a car
    // that moves `unitsPerG` sideways per g of tilt, at `percent` sensitivity.
    static float FitScale(float viewWidth, float unitsPerG, int percent);
    // Sets the engine's key tilt scale for this view and the stored sensitivity.
    static void Apply(float viewWidth, float unitsPerG);
};

} // namespace Player
