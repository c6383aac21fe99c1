// One row of the leaderboard: place and login on the left, points on the right.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace UI {

class LeaderboardResult : public engine::ComponentOf<LeaderboardResult> {
  public:
    LeaderboardResult(engine::Text* placeAndNameText, engine::Text* scoreText);

    // "3. bob" and "1200".
    void SetupLabels(int place, const std::string& userName, std::int32_t score);

  private:
    engine::Ref<engine::Text> m_PlaceAndNameText;
    engine::Ref<engine::Text> m_ScoreText;
};

} // namespace UI
