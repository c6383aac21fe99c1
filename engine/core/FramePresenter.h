// What the window layer plugs into the engine loop: reading platform events at the start of
// a frame, drawing after all updates, and showing the frame at its end. Headless runs have
// none.
#pragma once

namespace engine {

class FramePresenter {
  public:
    virtual ~FramePresenter() = default;
    // Start of the frame: read window, input and app events. False asks the loop to quit.
    virtual bool PollEvents() = 0;
    // After LateUpdate: draw the scene.
    virtual void Draw() = 0;
    // After end-of-frame routines, destroys and scene loads: show what was drawn.
    virtual void Present() = 0;
};

} // namespace engine
