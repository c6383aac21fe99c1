/*
 * Ties the object's active state to its spinner: enabling starts it, StopAnimating only asks it to
 * hide, and the object goes inactive when the spinner reports the hide as ended.
 */
#include "game/UI/MenuScripts/Loader.h"

#include "engine/scene/GameObject.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"

namespace UI {

Loader::Loader(LoaderWithSpinner* spinner) : m_Spinner(spinner) {}

void Loader::Awake() {
    if (m_Spinner) {
        m_Spinner->onLoaderHiddenDelegate.Add(this, &Loader::SpinnerHidden);
    }
}

void Loader::OnEnable() {
    if (m_Spinner) {
        m_Spinner->AnimateLoader();
    }
}

void Loader::StopAnimating() {
    if (m_Spinner) {
        m_Spinner->HideLoader();
    }
}

void Loader::SpinnerHidden() {
    GetGameObject().SetActive(false);
}

} // namespace UI
