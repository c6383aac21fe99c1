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

    // A back button: Escape clicks it while it is shown and interactable on the front-most
    // canvas that holds one (the sub-menu, form or dialog in front).
    void SetCancel(bool cancel) { m_Cancel = cancel; }
    bool IsCancel() const { return m_Cancel; }

    void OnPointerClick(const PointerEvent& event) override;
    bool ScriptClick() override { return Press(); }

  private:
    bool m_Cancel = false;
};

} // namespace engine
