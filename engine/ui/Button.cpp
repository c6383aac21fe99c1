/*
 * Sends pointer and script clicks through Press, which refuses them while the button is not
 * interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Press() {
    if (!IsInteractable()) {
        return false;
    }
    AnnounceClick();
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
    Press();
}

} // namespace engine
