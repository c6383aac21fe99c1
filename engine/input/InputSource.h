// A scripted stand-in for the devices: tests and scripted runs set the tilt and queue pointer,
// text and key input here; Input plays the queue back one frame at a time.
#pragma once

#include "engine/math/Vector2.h"

#include <SDL_keycode.h>

#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class InputSource {
  public:
    struct PointerPress {
        Vector2 position;
    };
    struct PointerMove {
        Vector2 position;
    };
    struct PointerRelease {};
    struct TextTyped {
        std::string text;
    };
    struct KeyPressed {
        SDL_Keycode key;
        unsigned modifiers = 0; // Input::Modifier bits
    };
    using Action = std::variant<PointerPress, PointerMove, PointerRelease, TextTyped, KeyPressed>;

    // The accelerometer reading this source reports, in g.
    void SetTilt(float g) { m_Tilt = g; }
    float Tilt() const { return m_Tilt; }

    // Positions are screen pixels with the origin at the bottom left.
    // A tap presses in the next frame and releases in the frame after it.
    void Tap(Vector2 position);
    void PressPointer(Vector2 position) { Queue(PointerPress{position}); }
    void MovePointer(Vector2 position) { Queue(PointerMove{position}); }
    void ReleasePointer() { Queue(PointerRelease{}); }
    void TypeText(std::string text) { Queue(TextTyped{std::move(text)}); }
    void PressKey(SDL_Keycode key, unsigned modifiers = 0) { Queue(KeyPressed{key, modifiers}); }

    // The actions of the next frame, removed from the queue.
    std::vector<Action> TakeFrame();
    bool HasPending() const { return !m_Frames.empty(); }

  private:
    void Queue(Action action);

    float m_Tilt = 0.0f;
    // One entry per frame to come; actions queued together happen in the same frame.
    std::deque<std::vector<Action>> m_Frames;
};

} // namespace engine
