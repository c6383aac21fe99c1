// Implemented by components that draw on top of their object's children (an input field's
// caret over its text).
#pragma once

namespace engine {

class UiPainter;

class UiOverlay {
  public:
    virtual ~UiOverlay() = default;
    virtual void PaintOverChildren(UiPainter& painter) = 0;

  protected:
    UiOverlay() = default;
    UiOverlay(const UiOverlay&) = default;
    UiOverlay& operator=(const UiOverlay&) = default;
};

} // namespace engine
