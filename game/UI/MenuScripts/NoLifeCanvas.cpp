/*
 * Tells a player without lives when the next one comes and reports the closing of the notice to
 * its owner.
 */
#include "game/UI/MenuScripts/NoLifeCanvas.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace UI {

NoLifeCanvas::NoLifeCanvas(engine::Button* closeButton) : m_CloseButton(closeButton) {}

void NoLifeCanvas::Awake() {
    // Bound here, not where the notice is built: a clone of the template starts without it.
    if (m_CloseButton) {
        m_CloseButton->onClick.Add(this, &NoLifeCanvas::OnBackPressed);
    }
}

std::string NoLifeCanvas::NextLifeText(std::optional<std::int32_t> seconds) {
    if (!seconds) {
        return "";
    }
    // Below a minute the value is in seconds and at least 1, so 0 or a negative number gives "1
    // s".
    if (*seconds < 60) {
        return "Next life in " + std::to_string(std::max(1, *seconds)) + " s";
    }
    // Minutes round up: 60 gives 1 min and 61 gives 2 min.
    return "Next life in " + std::to_string((*seconds + 59) / 60) + " min";
}

void NoLifeCanvas::ShowNextLife(std::optional<std::int32_t> seconds) {
    if (engine::Transform* label = GetTransform().Find("Panel/NextLife")) {
        if (auto* text = label->GetGameObject().GetComponent<engine::Text>()) {
            text->SetText(NextLifeText(seconds));
        }
    }
}

void NoLifeCanvas::OnBackPressed() {
    if (closerDelegate.HasHandlers()) {
        closerDelegate.Invoke();
    }
    // Handlers run first, while the notice is still active.
    GetGameObject().SetActive(false);
}

} // namespace UI
