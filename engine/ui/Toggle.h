// An on/off checkbox: a click flips it, its check-mark graphic shows while it is on, and
// onValueChanged reports each change of state.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScriptTarget.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public ComponentOf<Toggle, Selectable>, public ScriptTarget {
  public:
    bool IsOn() const { return m_IsOn; }
    // Calls onValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // The check mark, enabled while on.
    Graphic* CheckMark() const { return m_CheckMark.Get(); }
    void SetCheckMark(Graphic* graphic);

    Event<bool> onValueChanged;

    void OnEnable() override;
    void OnPointerClick(const PointerEvent& event) override;
    bool ScriptClick() override;

  private:
    void ShowState();

    bool m_IsOn = false;
    Ref<Graphic> m_CheckMark;
};

} // namespace engine
