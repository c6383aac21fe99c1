// Implemented by components that react to the pointer. The event system hands a press to the
// nearest handler (from the top-most hit widget up through its parents) that takes presses,
// and a drag to the nearest that takes drags; a drag that starts ends the press without a
// click.
#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;

    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }

    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    // Pressed and released on the same handler, without a drag in between.
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
    virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
    virtual void OnDrag(const PointerEvent& /*event*/) {}
    virtual void OnEndDrag(const PointerEvent& /*event*/) {}
    // The mouse wheel over the widget, in notches (+ for up and right).
    virtual bool HandlesScroll() const { return false; }
    virtual void OnScroll(Vector2 /*notches*/) {}

  protected:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
};

} // namespace engine
