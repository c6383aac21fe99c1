/*
 * Keeps one holder reachable through a static pointer across scene loads and hands out the notice
 * template that fits the layout.
 */
#include "game/UI/MenuScripts/GameAssets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"

namespace UI {

GameAssets::GameAssets(NoLifeCanvas* mobileTemplate, NoLifeCanvas* webTemplate)
    : noLifeCanvasTemplate(mobileTemplate), noLifeCanvasWebTemplate(webTemplate) {}

void GameAssets::Awake() {
    if (s_Instance != nullptr) {
        engine::Destroy(GetGameObject());
        return;
    }
    s_Instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void GameAssets::OnDestroy() {
    // A duplicate destroyed by Awake ends here too, and must not clear the pointer to the holder
    // that stays.
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
}

NoLifeCanvas* GameAssets::NoLifeCanvasTemplate(bool isWeb) const {
    return isWeb ? noLifeCanvasWebTemplate.Get() : noLifeCanvasTemplate.Get();
}

} // namespace UI
