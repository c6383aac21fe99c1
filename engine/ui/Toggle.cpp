/*
 * State changes go through SetIsOnWithoutNotify, which also updates the check mark, while a
 * pointer click simply runs ScriptClick.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == m_IsOn) {
        return;
    }
    // The flag and the mark are updated before listeners run, so a handler reading IsOn() gets the
    // new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_IsOn = on;
    ShowState();
}

void Toggle::SetCheckMark(Graphic* graphic) {
    m_CheckMark = graphic;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* mark = m_CheckMark.Get()) {
        mark->SetEnabled(m_IsOn);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowState();
}

void Toggle::OnPointerClick(const PointerEvent& /*event*/) {
    ScriptClick();
}

bool Toggle::ScriptClick() {
    if (!IsInteractable()) {
        return false;
    }
    AnnounceClick();
    SetIsOn(!m_IsOn);
    return true;
}

} // namespace engine
