/*
 * Builds a script of frames to come: new actions join the last waiting frame, and TakeFrame
 * removes the first.
 */
#include "engine/input/InputSource.h"

namespace engine {

void InputSource::Tap(Vector2 position) {
    Queue(PointerPress{position});
    // Two taps in a row give three frames: press, release with press, release.
    m_Frames.push_back({PointerRelease{}});
}

void InputSource::Queue(Action action) {
    if (m_Frames.empty()) {
        m_Frames.emplace_back();
    }
    m_Frames.back().push_back(std::move(action));
}

std::vector<InputSource::Action> InputSource::TakeFrame() {
    if (m_Frames.empty()) {
        return {};
    }
    std::vector<Action> frame = std::move(m_Frames.front());
    m_Frames.pop_front();
    return frame;
}

} // namespace engine
