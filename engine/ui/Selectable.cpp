/*
 * Drives the look and interaction state of a widget. Pointer handlers only set flags; CurrentState
 * works the state out afresh from those flags, the focus and the groups above, so nothing has to
 * be told when a parent group changes. Update runs the frame: ApplyLook(false) picks up a new
 * target colour, then the tint and the pressed scale move towards their targets over the same fade
 * time.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Event<>& Selectable::AnyClick() {
    return EventSystem::Current().AnyClick();
}

void Selectable::AnnounceClick() const {
    if (m_ClickFeedback) {
        AnyClick().Invoke();
    }
}
namespace {

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

} // namespace

void Selectable::SetInteractable(bool interactable) {
    m_Interactable = interactable;
    ApplyLook(!IsActiveAndEnabled());
}

bool Selectable::IsInteractable() const {
    if (!m_Interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // Starts at the widget's own rectangle and climbs to the root; a single enabled group that
    // forbids interaction is enough to block.
    for (const RectTransform* at = GetComponent<RectTransform>(); at != nullptr;
         at = at->ParentRect()) {
        const CanvasGroup* group = at->Parts().group;
        if (group != nullptr && group->IsEnabled() && !group->Interactable()) {
            return false;
        }
    }
    return true;
}

bool Selectable::IsFocused() const {
    return EventSystem::Current().Focused() == this;
}

// The order of the tests is the priority: a focused widget under the pointer shows Selected, not
// Highlighted, and a held one shows Pressed.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (m_Pressed) {
        return State::Pressed;
    }
    if (IsFocused()) {
        return State::Selected;
    }
    return m_Hovered ? State::Highlighted : State::Normal;
}

Color Selectable::StateColor(State state) const {
    switch (state) {
    case State::Highlighted:
        return m_Colors.highlighted;
    case State::Pressed:
        return m_Colors.pressed;
    case State::Selected:
        return m_Colors.selected;
    case State::Disabled:
        return m_Colors.disabled;
    case State::Normal:
        break;
    }
    return m_Colors.normal;
}

float Selectable::DrawScale() const {
    return m_ScaleNow;
}

void Selectable::Awake() {
    if (!m_TargetGraphic) {
        m_TargetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    ApplyLook(true);
}

void Selectable::OnDisable() {
    // Cleared here so that a press or hover does not survive until the widget is enabled again.
    m_Hovered = false;
    m_Pressed = false;
    m_ScaleNow = 1.0f;
    if (IsFocused()) {
        EventSystem::Current().SetFocus(nullptr);
    }
    ApplyLook(true);
}

void Selectable::OnPointerDown(const PointerEvent& /*event*/) {
    if (IsInteractable()) {
        m_Pressed = true;
    }
}

void Selectable::OnPointerUp(const PointerEvent& /*event*/) {
    // No interactable test here, so a widget blocked in mid-press still lets go.
    m_Pressed = false;
}

void Selectable::ApplyLook(bool instant) {
    const Color wanted = StateColor(CurrentState());
    // Comparing with the target, not the present tint, lets a running fade carry on instead of
    // restarting each frame.
    if (wanted == m_TintTo && !instant) {
        return;
    }
    // A fade starts from the tint now shown, so one interrupted halfway turns without a jump.
    m_TintFrom = instant ? wanted : (m_TargetGraphic ? m_TargetGraphic->Tint() : wanted);
    m_TintTo = wanted;
    // An instant change counts as a finished fade, which keeps the next Update at the target
    // colour.
    m_FadeElapsed = instant ? m_Colors.fadeDuration : 0.0f;
    if (instant && m_TargetGraphic) {
        m_TargetGraphic->SetTint(wanted);
    }
}

void Selectable::Update() {
    ApplyLook(false);
    const float dt = Time::DeltaTime();
    const float fade = m_Colors.fadeDuration;
    m_FadeElapsed = std::min(fade, m_FadeElapsed + dt);
    if (m_TargetGraphic) {
        m_TargetGraphic->SetTint(fade > 0.0f ? Lerp(m_TintFrom, m_TintTo, m_FadeElapsed / fade)
                                             : m_TintTo);
    }
    const float scaleTarget = m_Pressed ? m_PressedScale : 1.0f;
    // The full shrink takes one fade time: pressed scale 0.9, fade 0.1 and dt 0.02 give a step of
    // 0.02, so five frames. The min and max below stop it overshooting.
    const float step = fade > 0.0f ? std::abs(1.0f - m_PressedScale) * dt / fade : 1.0f;
    m_ScaleNow = m_ScaleNow < scaleTarget ? std::min(scaleTarget, m_ScaleNow + step)
                                          : std::max(scaleTarget, m_ScaleNow - step);
}

} // namespace engine
