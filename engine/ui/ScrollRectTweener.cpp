/*
 * Begin records the start, the target and the duration for one axis, and Update moves the scroll
 * view along an eased curve until the time is up. Starting another scroll replaces the one in
 * progress.
 */
#include "engine/ui/ScrollRectTweener.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

void ScrollRectTweener::ScrollHorizontal(float normalized, float duration) {
    Begin(true, normalized, duration);
}

void ScrollRectTweener::ScrollVertical(float normalized, float duration) {
    Begin(false, normalized, duration);
}

void ScrollRectTweener::Begin(bool horizontal, float normalized, float duration) {
    ScrollRect* scroll = GetComponent<ScrollRect>();
    if (scroll == nullptr) {
        return;
    }
    scroll->StopMovement();
    m_Horizontal = horizontal;
    m_From =
        horizontal ? scroll->HorizontalNormalizedPosition() : scroll->VerticalNormalizedPosition();
    m_To = normalized;
    m_Duration = duration;
    m_Elapsed = 0.0f;
    m_Active = true;
    // Without a duration the jump happens within this call, unless a drag is under way, which
    // cancels it.
    if (duration <= 0.0f) {
        Update();
    }
}

void ScrollRectTweener::Update() {
    ScrollRect* scroll = GetComponent<ScrollRect>();
    if (!m_Active || scroll == nullptr || scroll->IsDragging()) {
        m_Active = false;
        return;
    }
    m_Elapsed += Time::DeltaTime();
    const float t = m_Duration > 0.0f ? std::min(1.0f, m_Elapsed / m_Duration) : 1.0f;
    // Cubic ease-out: halfway through the time, 1 - 0.125 = 0.875 of the distance is covered.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    const float value = m_From + (m_To - m_From) * eased;
    // Clears any leftover speed, so inertia does not add to the tween.
    scroll->StopMovement();
    if (m_Horizontal) {
        scroll->SetHorizontalNormalizedPosition(value);
    } else {
        scroll->SetVerticalNormalizedPosition(value);
    }
    m_Active = t < 1.0f;
}

} // namespace engine
