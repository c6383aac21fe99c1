/*
 * Once per unpaused frame, this picks at most one hint for a new player and shows it on a panel
 * with a label. Update adds up play time and steering, Learn turns rising shot and bounce counts
 * into saved flags, and Choose then reads those flags, so a hint can give way in the same frame as
 * the action it asks for. The view, the pause state and the car come from GameController.
 */
#include "game/Gameplay/FirstPlayHints.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/StaticBoost.h"
#include "game/Player/PlayerController.h"
#include "game/Themes/SkinManager.h"
#include "game/Utils/UserPrefsManager.h"

namespace Gameplay {

namespace {

using Utils::UserPrefsManager;

// Height alone decides: with the camera at y 10 and a half height of 5, a thing at y 12 passes and
// one at exactly 15 does not, whatever its x.
bool InView(const engine::Transform& transform) {
    const engine::Vector3 at = transform.Position();
    return at.y > GameController::BottomLeftCorner().y && at.y < GameController::TopRightCorner().y;
}

template <class T> bool AnyInView(bool (*wanted)(const T&)) {
    for (const T* thing : engine::FindObjectsOfType<T>()) {
        if (wanted(*thing) && InView(thing->GetTransform())) {
            return true;
        }
    }
    return false;
}

bool Waiting(const DynamicBoosts& siren) {
    return !siren.IsActivated();
}

bool Any(const StaticBoost&) {
    return true;
}

} // namespace

FirstPlayHints::FirstPlayHints(engine::UiImage* panel, engine::Text* text)
    : m_Panel(panel), m_Text(text) {}

void FirstPlayHints::Start() {
    // In the theme's look: its score colour on a light card.
    if (m_Text && Themes::SkinManager::instance != nullptr) {
        m_Text->SetColor(Themes::SkinManager::instance->GetSkinInfo().scoreTextColor);
    }
    // m_Shown starts as "-", so the empty text counts as a change here and the panel gets hidden.
    Show("");
}

void FirstPlayHints::Update() {
    if (GameController::IsGamePaused() || GameController::instance == nullptr) {
        return;
    }
    m_Playing += engine::Time::DeltaTime();
    m_Steered = m_Steered || std::fabs(engine::Input::TiltX()) > 0.05f;
    Learn();
    Show(Choose());
}

void FirstPlayHints::Learn() {
    // Only what happens from now on counts: a shot or a bounce seen before is not news.
    const Player::PlayerController* car = GameController::instance->player.Get();
    // Without a car the count stays as last seen, so nothing is learnt from its absence.
    const int shots = car != nullptr ? car->ShotsFired() : m_ShotsSeen;
    if (shots > m_ShotsSeen && !UserPrefsManager::HasShot()) {
        UserPrefsManager::SaveHasShot();
    }
    m_ShotsSeen = shots;
    int boosts = 0;
    for (const StaticBoost* spring : engine::FindObjectsOfType<StaticBoost>()) {
        boosts += spring->TimesBoosted();
    }
    if (boosts > m_BoostsSeen && !UserPrefsManager::HasUsedSpring()) {
        UserPrefsManager::SaveHasUsedSpring();
    }
    // The sum covers the springs found now, so it can fall; the mark follows it down, and a later
    // bounce still shows as a rise.
    m_BoostsSeen = boosts;
}

std::string FirstPlayHints::Choose() const {
    const bool shot = UserPrefsManager::HasShot();
    const bool sprung = UserPrefsManager::HasUsedSpring();
    if (GameController::instance->player == nullptr || (shot && sprung)) {
        return "";
    }
    if (!m_Steered && m_Playing < SteerSeconds) {
        return SteerHint;
    }
    if (!shot) {
        return ShootHint;
    }
    // Here the player has shot, so the spring is what remains to be learnt: with both done, the
    // first check has already returned.
    if (AnyInView<StaticBoost>(Any)) {
        return SpringHint;
    }
    if (AnyInView<DynamicBoosts>(Waiting)) {
        return SirenHint;
    }
    return "";
}

void FirstPlayHints::Show(const std::string& hint) {
    if (hint == m_Shown) {
        return;
    }
    m_Shown = hint;
    if (m_Text) {
        m_Text->SetText(hint);
    }
    if (m_Panel) {
        m_Panel->GetGameObject().SetActive(!hint.empty());
    }
}

} // namespace Gameplay
