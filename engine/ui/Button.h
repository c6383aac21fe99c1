// A push button: a click (press and release on it, without dragging away) calls onClick while
// it is interactable.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/ScriptTarget.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable>, public ScriptTarget {
  public:
    Button() { SetPressedScale(0.95f); }

    Event<> onClick;

    // Clicks now if interactable; false otherwise.
    bool Press();

    void OnPointerClick(const PointerEvent& event) override;
    bool ScriptClick() override { return Press(); }
};

} // namespace engine
