#include "game/UI/MenuScripts/NoLifeCanvas.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace UI {

NoLifeCanvas::NoLifeCanvas(engine::Button* closeButton) : m_CloseButton(closeButton) {}

void NoLifeCanvas::Awake() {
    // Bound here, not where the notice is built: a clone of the template starts without it.
    if (m_CloseButton) {
        m_CloseButton->onClick.Add(this, &NoLifeCanvas::OnBackPressed);
    }
}

void NoLifeCanvas::OnBackPressed() {
    if (closerDelegate.HasHandlers()) {
        closerDelegate.Invoke();
    }
    GetGameObject().SetActive(false);
}

} // namespace UI
