// The game-over screen: shows the score, the player's name and lives, keeps the local best,
// reports the points to the server and then shows the best and top results it answers. From
// here the player plays again (a new game granted by the server), goes to the menu, or
// shares a screenshot. A refused start for lack of lives brings up the no-lives notice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"
#include "game/Utils/NetworkinManager/ResponseType.h"

namespace engine {
class Button;
class RectTransform;
class Text;
} // namespace engine

namespace UI {
class LoaderWithSpinner;
class NoLifeCanvas;
} // namespace UI

namespace Gameplay {

class GameOverMenu : public engine::ComponentOf<GameOverMenu> {
  public:
    static constexpr const char* SharedImageName = "shared img.png";
    static constexpr const char* ShareSubject = "Zarvo Car Jump";

    // What the scene sets on the screen.
    struct Authored {
        engine::RectTransform* gameOverUi = nullptr;
        engine::Text* currentScoreText = nullptr;
        engine::Text* highScoreText = nullptr;
        engine::Text* globalHighScoreText = nullptr;
        engine::Text* numberOfLifesText = nullptr;
        engine::Text* userNameText = nullptr;
        UI::LoaderWithSpinner* loader = nullptr;
        engine::Button* continueButton = nullptr;
        engine::Button* menuButton = nullptr;
        engine::Button* shareButton = nullptr;
    };

    explicit GameOverMenu(const Authored& authored);

    void SetupLabels(std::int32_t currentScore);
    // The picture a share sends: the game as it ended, taken before this screen was shown.
    void SetFinalScene(engine::Image picture) { m_FinalScene = std::move(picture); }
    void ContinueGame();
    void GoToMenu();
    void ShareResults();

    // The invitation that goes with the screenshot: the score, the game's address and the
    // player's referral code.
    static std::string ShareText(std::int32_t score, const std::string& storePageUrl,
                                 const std::optional<std::string>& referralCode);

    void Awake() override;

  private:
    using ResponseBean = Utils::NetworkinManager::NetworkBeans::ResponseBean;
    using ResponseType = Utils::NetworkinManager::ResponseType;

    void ReportAnswered(ResponseType type, const std::string& message,
                        const std::optional<ResponseBean>& response);
    void ContinueAnswered(ResponseType type, const std::optional<ResponseBean>& response);
    void ShowNoLifeCanvas(std::optional<std::int32_t> nextLifeSeconds);
    void NoLifeCanvasClosed();
    void ShowLives();
    engine::Routine Share();

    engine::Ref<engine::RectTransform> m_GameOverUi;
    engine::Ref<engine::Text> m_CurrentScoreText;
    engine::Ref<engine::Text> m_HighScoreText;
    engine::Ref<engine::Text> m_GlobalHighScoreText;
    engine::Ref<engine::Text> m_NumberOfLifesText;
    engine::Ref<engine::Text> m_UserNameText;
    engine::Ref<UI::LoaderWithSpinner> m_Loader;
    engine::Ref<engine::Button> m_ContinueButton;
    engine::Ref<engine::Button> m_MenuButton;
    engine::Ref<engine::Button> m_ShareButton;
    engine::Ref<UI::NoLifeCanvas> m_NoLifeCanvas;
    engine::Image m_FinalScene;
    std::int32_t m_Score = 0;
};

} // namespace Gameplay
