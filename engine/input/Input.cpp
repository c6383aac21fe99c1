/*
 * Turns SDL events, or the actions of an InputSource, into the pointer, key, text and tilt state
 * that the getters read. HandleEvent gathers device events, BeginFrame applies the source's
 * actions or updates the tilt, and EndFrame clears what lasts one frame, while held states stay.
 * As long as a source is set, device events are dropped. The Consume calls hide a press, release
 * or key from later readers in the same frame.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace engine {
namespace {

InputState& S() {
    return CurrentInput();
}

void Press(Vector2 position) {
    S().pointer = position;
    S().pointerDown = true;
    S().pressedThisFrame = true;
}

void Release() {
    // A release with no press before it is not reported, though the pointer still ends up as not
    // down.
    if (S().pointerDown) {
        S().releasedThisFrame = true;
    }
    S().pointerDown = false;
}

void PressKey(SDL_Keycode key, unsigned modifiers) {
    S().keys.push_back({key, modifiers});
}

// Keys that count as pressed again on each system repeat while held, as text editing expects.
bool Repeats(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_HOME:
    case SDLK_END:
        return true;
    default:
        return false;
    }
}

void Apply(const InputSource::Action& action) {
    std::visit(
        [](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, InputSource::PointerPress>) {
                Press(a.position);
            } else if constexpr (std::is_same_v<A, InputSource::PointerMove>) {
                S().pointer = a.position;
            } else if constexpr (std::is_same_v<A, InputSource::PointerRelease>) {
                Release();
            } else if constexpr (std::is_same_v<A, InputSource::TextTyped>) {
                S().typed += a.text;
            } else {
                PressKey(a.key, a.modifiers);
            }
        },
        action);
}

// Screen pixels from the top left to screen pixels from the bottom left.
Vector2 FromScreenTop(float x, float y) {
    return {x, static_cast<float>(Screen::Height()) - y};
}

// Mouse positions are in window units, several screen pixels each on a high-density display.
Vector2 FromWindow(float x, float y) {
    const float scale = Screen::PixelsPerUnit();
    // At 2 pixels per unit and a height of 1600, the window point (100, 50) becomes (200, 1500).
    return FromScreenTop(x * scale, y * scale);
}

// SDL gives touches as shares of the window, so on 1000 by 2000 pixels (0.5, 0.25) becomes (500,
// 1500).
Vector2 FromTouch(float x, float y) {
    return FromScreenTop(x * static_cast<float>(Screen::Width()),
                         y * static_cast<float>(Screen::Height()));
}

void OnKey(const SDL_KeyboardEvent& key, bool down) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_LEFT || code == SDLK_a) {
        S().leftHeld = down;
    } else if (code == SDLK_RIGHT || code == SDLK_d) {
        S().rightHeld = down;
    }
    if (down) {
        PressKey(code, Input::ModifiersOf(key.keysym.mod));
    }
}

void OnStick(const SDL_ControllerAxisEvent& axis) {
    if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX) {
        return;
    }
    // The axis goes down to -32768, which would land just below -1 without the clamp.
    const float value = std::clamp(static_cast<float>(axis.value) / 32767.0f, -1.0f, 1.0f);
    // Rescaled to start at 0 on the edge of the dead zone and reach 1 at full push, so there is no
    // jump at the edge. Squaring then makes small pushes finer. If the dead zone were 0.2, a push
    // of 0.6 would give 0.5 and then 0.25.
    const float beyond =
        std::max(0.0f, (std::abs(value) - Input::StickDeadZone) / (1.0f - Input::StickDeadZone));
    S().stick = std::copysign(beyond * beyond, value);
}

void OnSensor(const SDL_SensorEvent& sensor) {
    if (S().sensor == nullptr || sensor.which != SDL_SensorGetInstanceID(S().sensor)) {
        return;
    }
    // At rest the sensor reads the opposite of gravity: lowering the right edge gives a
    // negative x, which is a positive tilt.
    S().sensorTilt = -sensor.data[0] / SDL_STANDARD_GRAVITY;
    S().hasSensorTilt = true;
}

void RampTilt(float deltaTime) {
    const float keys = (S().rightHeld ? 1.0f : 0.0f) - (S().leftHeld ? 1.0f : 0.0f);
    // Any change of direction restarts the ramp. Left and right held together cancel to 0, which
    // counts as a change too.
    if (keys != S().keyDirection) {
        S().keyDirection = keys;
        S().keyHeld = 0.0f;
    } else if (keys != 0.0f) {
        S().keyHeld += deltaTime;
    }
    // Keys win over the stick, which counts only while the keys give no direction.
    const float share = keys != 0.0f ? keys * Input::KeyShare(S().keyHeld) : S().stick;
    S().rampedTilt = share * Input::KeyTilt * S().keyTiltScale;
}

} // namespace

// Grows evenly from KeyStartShare at 0 seconds to 1 at KeyRampSeconds, then stays there. If the
// start share were 0.4, half the ramp would give 0.7.
float Input::KeyShare(float seconds) {
    const float ramp = std::clamp(seconds / KeyRampSeconds, 0.0f, 1.0f);
    return KeyStartShare + (1.0f - KeyStartShare) * ramp;
}

void Input::SetKeyTiltScale(float scale) {
    // A scale of 0 silences the stick as well as the keys, since RampTilt applies it to both.
    S().keyTiltScale = std::max(0.0f, scale);
}

float Input::KeyTiltScale() {
    return S().keyTiltScale;
}

// A source answers alone. Otherwise keys or stick win while they give any tilt, and the sensor is
// read only when they give exactly 0.
float Input::TiltX() {
    if (S().source != nullptr) {
        return S().source->Tilt();
    }
    if (S().rampedTilt == 0.0f && S().hasSensorTilt) {
        return S().sensorTilt;
    }
    return S().rampedTilt;
}

bool Input::PointerPressedThisFrame() {
    return S().pressedThisFrame && !S().pressConsumed;
}
bool Input::PointerReleasedThisFrame() {
    return S().releasedThisFrame && !S().releaseConsumed;
}
bool Input::PointerDown() {
    return S().pointerDown;
}
Vector2 Input::PointerPosition() {
    return S().pointer;
}
const std::string& Input::TextTypedThisFrame() {
    return S().typed;
}

bool Input::KeyPressedThisFrame(SDL_Keycode key) {
    return std::any_of(S().keys.begin(), S().keys.end(),
                       [key](const KeyPress& press) { return press.key == key; });
}

bool Input::KeyPressedThisFrame(SDL_Keycode key, unsigned modifiers) {
    return std::any_of(S().keys.begin(), S().keys.end(), [key, modifiers](const KeyPress& press) {
        // The modifiers must match exactly: asking for Command does not find a press with Command
        // and Shift.
        return press.key == key && press.modifiers == modifiers;
    });
}

unsigned Input::ModifiersOf(Uint16 sdlModifiers) {
    return ((sdlModifiers & KMOD_SHIFT) != 0 ? Shift : NoModifier) |
           ((sdlModifiers & (KMOD_CTRL | KMOD_GUI)) != 0 ? Command : NoModifier) |
           ((sdlModifiers & KMOD_ALT) != 0 ? Alt : NoModifier);
}

const std::string& Input::CompositionText() {
    return S().composition;
}

Vector2 Input::ScrollDeltaThisFrame() {
    return S().scroll;
}

bool Input::PasteRequestedThisFrame() {
    return std::any_of(S().keys.begin(), S().keys.end(), [](const KeyPress& press) {
        // Tests only the Command bit, so a paste with Shift held counts as well.
        return press.key == SDLK_v && (press.modifiers & Command) != 0;
    });
}

void Input::SetSource(InputSource* source) {
    S().source = source;
}
InputSource* Input::Source() {
    return S().source;
}

void Input::ConsumePress() {
    // Hides only the press event until EndFrame; PointerDown and the position still show the held
    // pointer.
    S().pressConsumed = true;
}

void Input::ConsumeRelease() {
    S().releaseConsumed = true;
}

void Input::ConsumeKey(SDL_Keycode key) {
    // Removes every press of this key, whatever its modifiers, so a consumed V also hides a paste
    // request.
    std::erase_if(S().keys, [key](const KeyPress& press) { return press.key == key; });
}

void Input::EndFrame() {
    InputState& s = S();
    s.pressedThisFrame = false;
    s.releasedThisFrame = false;
    s.pressConsumed = false;
    s.releaseConsumed = false;
    s.typed.clear();
    s.keys.clear();
    s.scroll = {};
}

void Input::BeginFrame(float deltaTime) {
    InputState& s = S();
    if (s.source != nullptr) {
        for (const InputSource::Action& action : s.source->TakeFrame()) {
            Apply(action);
        }
        // The ramp is skipped because TiltX asks the source directly.
        return;
    }
    RampTilt(deltaTime);
}

void Input::HandleEvent(const SDL_Event& event) {
    if (S().source != nullptr) {
        return;
    }
    S().OpenDevices();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event. Those are dropped here, as the finger
        // events below already handle the touch.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            Press(
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            S().pointer =
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            Release();
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            S().pointer =
                FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        }
        break;
    case SDL_FINGERDOWN:
        // The first finger down is the primary pointer until it lifts; others are ignored.
        if (!S().finger) {
            S().finger = event.tfinger.fingerId;
            Press(FromTouch(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        // With no primary finger the optional is empty and equals no id, so the moves of ignored
        // fingers change nothing.
        if (S().finger == event.tfinger.fingerId) {
            S().pointer = FromTouch(event.tfinger.x, event.tfinger.y);
        }
        break;
    case SDL_FINGERUP:
        if (S().finger == event.tfinger.fingerId) {
            S().finger.reset();
            S().pointer = FromTouch(event.tfinger.x, event.tfinger.y);
            Release();
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // First presses and releases go through OnKey, which keeps the held flags. A system repeat
        // only adds another press, and only for the keys in Repeats.
        if (event.key.repeat == 0 || event.type == SDL_KEYUP) {
            OnKey(event.key, event.type == SDL_KEYDOWN);
        } else if (Repeats(event.key.keysym.sym)) {
            PressKey(event.key.keysym.sym, ModifiersOf(event.key.keysym.mod));
        }
        break;
    case SDL_TEXTINPUT:
        S().typed += event.text.text;
        // The finished text takes the place of the composition, which must not be shown beside it.
        S().composition.clear();
        break;
    case SDL_TEXTEDITING:
        S().composition = event.edit.text;
        break;
    case SDL_MOUSEWHEEL: {
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // Added up, since several wheel events can arrive in one frame. A flipped wheel reports
        // opposite signs, which the factor turns back.
        S().scroll += Vector2{event.wheel.preciseX, event.wheel.preciseY} * flip;
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (S().pad == nullptr) {
            S().pad = SDL_GameControllerOpen(event.cdevice.which);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The removal event carries a joystick instance id, while the added event carries a device
        // index, so the open pad is asked for its instance id.
        if (S().pad != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(S().pad)) == event.cdevice.which) {
            SDL_GameControllerClose(S().pad);
            S().pad = nullptr;
            // A removed pad sends no more axis events, so a pushed stick would otherwise keep
            // tilting.
            S().stick = 0.0f;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        OnStick(event.caxis);
        break;
    case SDL_SENSORUPDATE:
        OnSensor(event.sensor);
        break;
    default:
        break;
    }
}

} // namespace engine
