// Marks at the right edge of the play area at the heights the leaderboard's players reached,
// each with its login: the few just above the car's best (and those it has just passed, as
// they scroll away with the world), and the player's own best, which flashes once when the
// car passes it (their row on the board, else the best kept on the device). The board is the
// one last fetched in this run; without one, the game of a signed-in player fetches it once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/Utils/LeaderboardCache.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace Gameplay {

class RivalMarks : public engine::ComponentOf<RivalMarks> {
  public:
    // Rivals marked above the car's best, and as many just below it.
    static constexpr int MarksAhead = 3;
    static constexpr float FlashSeconds = 0.8f;
    static constexpr const char* OwnBestText = "Your best";

    struct Mark {
        std::string login;
        int points = 0;
        bool own = false;
        bool operator==(const Mark&) const = default;
    };

    // `markTemplate` is cloned for each mark: a RectTransform with a "Tag/Text" label. Marks
    // keep `topClear` canvas units below the top of the screen, clear of the score and pause.
    RivalMarks(engine::GameObject* markTemplate, float topClear);

    void Start() override;
    void LateUpdate() override;

    // The marks in the view now, lowest first.
    const std::vector<Mark>& Shown() const { return m_Shown; }
    bool OwnBestFlashing() const { return m_FlashLeft > 0; }

  private:
    void Use(const Utils::LeaderboardCache::Entries& entries);
    void Fetch();
    std::vector<Mark> Choose(int score) const;
    float EdgeShare(float clear) const;
    void Place(std::size_t slot, const Mark& mark, float viewShare);
    void Flash(int score);

    engine::Ref<engine::GameObject> m_Template;
    float m_TopClear = 0;
    std::vector<engine::Ref<engine::RectTransform>> m_Slots;
    std::vector<Mark> m_Rivals; // lowest first, without the player
    int m_OwnBest = 0;
    bool m_Passed = false;
    float m_FlashLeft = 0;
    std::vector<Mark> m_Shown;
};

} // namespace Gameplay
