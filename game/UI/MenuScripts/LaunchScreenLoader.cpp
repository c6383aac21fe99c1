/*
 * Picks one of two launch canvases when the scene starts, destroys the other, and turns the end of
 * the kept one's animation into the load of the menu scene.
 */
#include "game/UI/MenuScripts/LaunchScreenLoader.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "game/UI/MenuScripts/LaunchCanvas.h"
#include "game/Utils/GameSettings.h"

namespace UI {

LaunchScreenLoader::LaunchScreenLoader(LaunchCanvas* mobile, LaunchCanvas* web)
    : m_Mobile(mobile), m_Web(web) {}

void LaunchScreenLoader::Awake() {
    const bool isWeb = Utils::GameSettings::IsWeb();
    LaunchCanvas* chosen = isWeb ? m_Web.Get() : m_Mobile.Get();
    LaunchCanvas* other = isWeb ? m_Mobile.Get() : m_Web.Get();
    if (other) {
        engine::Destroy(other->GetGameObject());
    }
    if (!chosen) {
        engine::Log::Error("LaunchScreenLoader: no launch canvas for this layout");
        return;
    }
    chosen->GetGameObject().SetActive(true);
    // The lambda captures nothing and calls a static method, so it does not depend on this loader
    // still being alive when the animation ends.
    chosen->animationEndedDelegate += [] { LoadMainScene(); };
}

void LaunchScreenLoader::LoadMainScene() {
    if (!engine::Engine::Current().Scenes().LoadScene(MenuSceneName)) {
        engine::Log::Error(std::string("LaunchScreenLoader: there is no scene ") + MenuSceneName);
    }
}

} // namespace UI
