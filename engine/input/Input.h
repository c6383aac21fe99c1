// What the player does this frame: the tilt reading (accelerometer x in g; on a desktop the
// arrow keys, A/D or a gamepad stick ramp a tilt reading smoothly), the primary pointer (touch
// or left mouse button), and typed text and keys for text fields, of the current run. The host
// feeds it device events; a scripted InputSource, when set, replaces the devices entirely.
#pragma once

#include "engine/math/Vector2.h"

#include <SDL_events.h>

#include <string>
#include <vector>

namespace engine {

class InputSource;

class Input {
  public:
    // Tilt a held key or a full stick deflection gives at a scale of 1. A key starts at
    // `KeyStartShare` of it and rises evenly to all of it over `KeyRampSeconds`, so a short tap
    // nudges and a hold steers at full speed; letting go ends the tilt at once. The stick gives
    // its deflection beyond the dead zone squared (fine control near the middle), at once.
    static constexpr float KeyTilt = 0.5f;
    static constexpr float KeyStartShare = 0.3f;
    static constexpr float KeyRampSeconds = 0.3f;
    static constexpr float StickDeadZone = 0.15f;
    // The share of the full tilt a key held for `seconds` gives.
    static float KeyShare(float seconds);
    // Scales the tilt of the keys and the stick (never the accelerometer's reading): the
    // game fits it to its view and the player's steering sensitivity.
    static void SetKeyTiltScale(float scale);
    static float KeyTiltScale();

    static float TiltX();
    // A press or release the UI took (a button, a field, a scroll view) is not seen here.
    static bool PointerPressedThisFrame();
    static bool PointerReleasedThisFrame();
    static bool PointerDown();
    // Screen pixels, origin at the bottom left.
    static Vector2 PointerPosition();
    // UTF-8 text typed this frame, and keys pressed this frame (for editing: backspace, enter),
    // with any modifiers or with exactly these. Held editing keys (Backspace, Delete, the
    // arrows, Home, End) repeat at the system's rate.
    enum Modifier : unsigned { NoModifier = 0, Shift = 1, Command = 2 /* Ctrl, or Cmd */, Alt = 4 };
    static const std::string& TextTypedThisFrame();
    static bool KeyPressedThisFrame(SDL_Keycode key);
    static bool KeyPressedThisFrame(SDL_Keycode key, unsigned modifiers);
    // The Input::Modifier bits of SDL's modifier state.
    static unsigned ModifiersOf(Uint16 sdlModifiers);
    // Text being composed by an input method (not yet typed), as it stands now.
    static const std::string& CompositionText();
    // Mouse wheel movement this frame: + for up and right.
    static Vector2 ScrollDeltaThisFrame();
    // Ctrl+V (Cmd+V) was pressed this frame.
    static bool PasteRequestedThisFrame();

    // nullptr gives control back to the devices. The source must outlive its use.
    static void SetSource(InputSource* source);
    static InputSource* Source();

    // Start of a frame: plays the source's next frame and ramps the tilt. Device events
    // handled since the last EndFrame belong to this frame.
    static void BeginFrame(float deltaTime);
    static void HandleEvent(const SDL_Event& event);
    // The UI took this frame's press or release: gameplay does not see it.
    static void ConsumePress();
    static void ConsumeRelease();
    // The UI took this frame's presses of the key: nobody sees them after this.
    static void ConsumeKey(SDL_Keycode key);
    // End of a frame: forgets what happened in it (presses, releases, text, keys, wheel).
    static void EndFrame();
};

} // namespace engine
