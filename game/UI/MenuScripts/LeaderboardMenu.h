// The leaderboard screen of the menu: the first time it is shown it fetches the current
// platform's leaderboard and lists one row per entry, in the server's order, the signed-in
// player's own row marked, and the player's best under the list when they are not among the
// rows. A loaded list stays for the rest of the scene (and in LeaderboardCache for the
// game's rival marks); a failed load shows a notice and is retried the next time the screen is
// shown.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/ResponseType.h"

namespace engine {
class Button;
class GameObject;
class Text;
class VerticalLayoutGroup;
} // namespace engine

namespace UI {

class LeaderboardResult;
class LoaderWithSpinner;

class LeaderboardMenu : public engine::ComponentOf<LeaderboardMenu> {
  public:
    using MenuCloserDelegate = engine::Event<>;

    // What the scene sets on the screen.
    struct Authored {
        engine::VerticalLayoutGroup* content = nullptr;
        LeaderboardResult* resultTemplate = nullptr;
        LoaderWithSpinner* loader = nullptr;
        engine::Text* cantLoadLeaderboardText = nullptr;
        engine::Text* yourBestText = nullptr; // "Your best: 1200", hidden unless needed
        engine::Button* backButton = nullptr;
    };

    explicit LeaderboardMenu(const Authored& authored);

    MenuCloserDelegate closeMenuDelegate;

    // Bound to the back button.
    void GoToMainMenu();

    void Awake() override;
    void OnEnable() override;

  private:
    using LeaderboardResponse = Utils::NetworkinManager::NetworkBeans::LeaderboardResponse;

    void LeaderboardAnswered(Utils::NetworkinManager::ResponseType type, const std::string& message,
                             const std::optional<LeaderboardResponse>& response);
    void FillList(const LeaderboardResponse& response);
    // Logins are the same account without regard to (ASCII) case.
    static bool SameLogin(const std::string& a, const std::string& b);

    engine::Ref<engine::VerticalLayoutGroup> m_Content;
    engine::Ref<LeaderboardResult> m_ResultTemplate;
    engine::Ref<LoaderWithSpinner> m_Loader;
    engine::Ref<engine::Text> m_CantLoadLeaderboardText;
    engine::Ref<engine::Text> m_YourBestText;
    engine::Ref<engine::Button> m_BackButton;
    bool m_IsLoadingData = false;
    bool m_IsLeaderBoardLoader = false;
};

} // namespace UI
