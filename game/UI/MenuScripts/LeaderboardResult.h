// One row of the leaderboard: place and login on the left, points on the right.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace UI {

class LeaderboardResult : public engine::ComponentOf<LeaderboardResult> {
  public:
    static constexpr engine::Color OwnRowColor{1.0f, 0.8f, 0.35f, 1.0f};

    LeaderboardResult(engine::Text* placeAndNameText, engine::Text* scoreText);

    // "3. bob" and "1200".
    void SetupLabels(int place, const std::string& userName, std::int32_t score);
    // Marks the signed-in player's own row: a highlight behind it and the login in bold.
    void MarkAsOwn();
    bool IsMarked() const { return m_IsMarked; }

  private:
    engine::Ref<engine::Text> m_PlaceAndNameText;
    engine::Ref<engine::Text> m_ScoreText;
    bool m_IsMarked = false;
};

} // namespace UI
