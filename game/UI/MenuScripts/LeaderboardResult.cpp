/*
 * Fills one leaderboard row and restyles it for the signed-in player, skipping any text or
 * background image that is absent.
 */
#include "game/UI/MenuScripts/LeaderboardResult.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace UI {

LeaderboardResult::LeaderboardResult(engine::Text* placeAndNameText, engine::Text* scoreText)
    : m_PlaceAndNameText(placeAndNameText), m_ScoreText(scoreText) {}

void LeaderboardResult::SetupLabels(int place, const std::string& userName, std::int32_t score) {
    if (m_PlaceAndNameText) {
        m_PlaceAndNameText->SetText(std::to_string(place) + ". " + userName);
    }
    if (m_ScoreText) {
        m_ScoreText->SetText(std::to_string(score));
    }
}

void LeaderboardResult::MarkAsOwn() {
    // Set before the styling and outside its tests, so IsMarked is true even for a row with no
    // image or text to restyle.
    m_IsMarked = true;
    if (auto* back = GetGameObject().GetComponent<engine::UiImage>()) {
        back->SetColor(OwnRowColor);
    }
    if (m_PlaceAndNameText) {
        m_PlaceAndNameText->SetStyle(engine::FontStyle::Bold);
    }
}

} // namespace UI
