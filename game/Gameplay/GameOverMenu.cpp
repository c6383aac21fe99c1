/*
 * Fills the game-over screen and handles its three ways on: play again, menu and share.
 * SetupLabels first shows what is stored locally, then reports the points if a login is stored,
 * and ReportAnswered replaces the labels with the server's results. Playing again also asks the
 * server, and its answer leads to a restart, a log entry or the no-lives notice. Requests run as
 * routines, and the loader shows from the request until the answer.
 */
#include "game/Gameplay/GameOverMenu.h"

#include "engine/app/ScreenCapture.h"
#include "engine/app/Share.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Gameplay/GameController.h"
#include "game/UI/MenuScripts/GameAssets.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "game/Utils/UserManager.h"
#include "game/Utils/UserPrefsManager.h"

namespace Gameplay {

using Utils::UserManager;
using Utils::NetworkinManager::GameNetworkManager;
using Utils::NetworkinManager::NetworkBeans::EndGameBean;

namespace {

// An unset label is skipped, so a scene may leave some of them out.
void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

} // namespace

GameOverMenu::GameOverMenu(const Authored& authored)
    : m_GameOverUi(authored.gameOverUi), m_CurrentScoreText(authored.currentScoreText),
      m_HighScoreText(authored.highScoreText), m_GlobalHighScoreText(authored.globalHighScoreText),
      m_NumberOfLifesText(authored.numberOfLifesText), m_UserNameText(authored.userNameText),
      m_Loader(authored.loader), m_ContinueButton(authored.continueButton),
      m_MenuButton(authored.menuButton), m_ShareButton(authored.shareButton) {}

void GameOverMenu::Awake() {
    if (m_ContinueButton) {
        m_ContinueButton->onClick.Add(this, &GameOverMenu::ContinueGame);
    }
    if (m_MenuButton) {
        m_MenuButton->onClick.Add(this, &GameOverMenu::GoToMenu);
    }
    if (m_ShareButton) {
        m_ShareButton->onClick.Add(this, &GameOverMenu::ShareResults);
    }
}

// Shows the stored number, so an answered user must be stored before this is called.
void GameOverMenu::ShowLives() {
    SetText(m_NumberOfLifesText, std::to_string(UserManager::GetNumberOfLifes()));
}

void GameOverMenu::SetupLabels(std::int32_t currentScore) {
    // Kept for Share, which runs later, when a button is pressed.
    m_Score = currentScore;
    SetText(m_CurrentScoreText, std::to_string(currentScore));
    // Saved before the high score is read further down, so that reading can take this game into
    // account.
    Utils::UserPrefsManager::SaveHighScore(currentScore);
    const auto user = UserManager::StoredUserData();
    ShowLives();
    const bool named = user && user->login && !user->login->empty();
    SetText(m_UserNameText, named ? *user->login : "Please register");

    const auto auth = UserManager::StoredAuthData();
    // Without a stored login nothing is reported: the best result comes from local storage, and
    // the global one is left as it is.
    if (!auth) {
        SetText(m_HighScoreText, std::to_string(Utils::UserPrefsManager::GetHighUserScore()));
        return;
    }
    if (m_Loader) {
        m_Loader->AnimateLoader();
    }
    EndGameBean report;
    report.login = auth->login;
    report.password = auth->password;
    report.platform = Utils::GameSettings::IsWeb() ? "web" : "mobile";
    report.points = currentScore;
    // The answer may arrive after this screen is gone, so the callback holds a Ref and tests it
    // instead of using a bare this.
    engine::Ref<GameOverMenu> self(this);
    StartRoutine(
        GameNetworkManager::EndGame(report, [self](ResponseType type, const std::string& message,
                                                   const std::optional<ResponseBean>& response) {
            if (self) {
                self->ReportAnswered(type, message, response);
            }
        }));
}

void GameOverMenu::ReportAnswered(ResponseType type, const std::string& message,
                                  const std::optional<ResponseBean>& response) {
    if (type == ResponseType::Success && response) {
        // Points and user are tested separately, since an answer can carry one without the other.
        if (response->data && response->data->points) {
            SetText(m_GlobalHighScoreText, std::to_string(response->data->points->topResult));
            SetText(m_HighScoreText, std::to_string(response->data->points->bestResult));
            const auto& user = response->data->user;
            Utils::UserPrefsManager::SaveBestResult(Utils::GameSettings::GetPlatformName(),
                                                    user && user->login ? *user->login : "",
                                                    response->data->points->bestResult);
        }
        // Stored before ShowLives, which then shows the number of lives from this answer.
        if (response->data && response->data->user) {
            UserManager::StoreAnsweredUser(*response->data->user);
        }
        ShowLives();
    } else if (type == ResponseType::Error) {
        // A failed report changes no label, so the screen keeps what SetupLabels put there.
        engine::Log::Error("Error message " + message);
    }
    // Hidden for every kind of answer, so a failure does not leave the loader turning.
    if (m_Loader) {
        m_Loader->HideLoader();
    }
}

void GameOverMenu::ContinueGame() {
    const auto auth = UserManager::StoredAuthData();
    // Asking for a new game takes the login data, so a player without it is sent to the menu.
    if (!auth) {
        GoToMenu();
        return;
    }
    if (m_Loader) {
        m_Loader->AnimateLoader();
    }
    engine::Ref<GameOverMenu> self(this);
    StartRoutine(GameNetworkManager::TryToStartGame(
        *auth,
        [self](ResponseType type, const std::string&, const std::optional<ResponseBean>& response) {
            if (self) {
                self->ContinueAnswered(type, response);
            }
        }));
}

void GameOverMenu::ContinueAnswered(ResponseType type,
                                    const std::optional<ResponseBean>& response) {
    if (m_Loader) {
        m_Loader->HideLoader();
    }
    const bool hasUser = response && response->data && response->data->user;
    // Success alone is enough to restart; the user data only refreshes the stored values. The
    // return keeps the checks for a refused start below out of this case.
    if (type == ResponseType::Success) {
        if (hasUser) {
            UserManager::StoreAnsweredUser(*response->data->user);
            ShowLives();
        }
        if (GameController::instance != nullptr) {
            GameController::instance->RestartGame();
        }
        return;
    }
    // Without user data the lives can't be checked, so the refusal is only logged.
    if (!hasUser) {
        engine::Log::Error("Can't start game...");
        return;
    }
    const auto& user = *response->data->user;
    const bool noWallet = !user.wallet || user.wallet->empty();
    // The wallet decides which count applies. With no wallet, appLives 0 and lives 3, the count is
    // 0 and the notice comes up; with a wallet the same user has 3, so the refusal had another
    // cause and is only logged.
    if ((noWallet ? user.appLives : user.lives) != 0) {
        engine::Log::Error("Can't start game...");
        return;
    }
    ShowNoLifeCanvas(response->data->nextLifeSeconds);
}

void GameOverMenu::ShowNoLifeCanvas(std::optional<std::int32_t> nextLifeSeconds) {
    // The notice is made once from the template for the layout and kept, so later refusals only
    // switch it on again.
    if (!m_NoLifeCanvas) {
        const UI::GameAssets* assets = UI::GameAssets::Instance();
        const UI::NoLifeCanvas* templ =
            assets != nullptr ? assets->NoLifeCanvasTemplate(Utils::GameSettings::IsWeb())
                              : nullptr;
        if (templ == nullptr) {
            engine::Log::Error("No no-lives notice to show: the game assets are missing");
            return;
        }
        m_NoLifeCanvas =
            engine::Instantiate(templ->GetGameObject(), {}).GetComponent<UI::NoLifeCanvas>();
    } else {
        m_NoLifeCanvas->GetGameObject().SetActive(true);
    }
    m_NoLifeCanvas->ShowNextLife(nextLifeSeconds);
    // Added at each showing and removed in NoLifeCanvasClosed, so over repeated showings and
    // closings the handler is not called several times.
    m_NoLifeCanvas->closerDelegate.Add(this, &GameOverMenu::NoLifeCanvasClosed);
    if (m_GameOverUi) {
        // Hidden while the notice is up; NoLifeCanvasClosed brings it back.
        m_GameOverUi->GetGameObject().SetActive(false);
    }
    engine::Log::Error("Don't have enough lifes");
}

void GameOverMenu::NoLifeCanvasClosed() {
    if (m_GameOverUi) {
        m_GameOverUi->GetGameObject().SetActive(true);
    }
    // The canvas and its handlers are checked first, so there is something to remove from.
    if (m_NoLifeCanvas && m_NoLifeCanvas->closerDelegate.HasHandlers()) {
        m_NoLifeCanvas->closerDelegate.Remove(this, &GameOverMenu::NoLifeCanvasClosed);
    }
}

void GameOverMenu::GoToMenu() {
    if (GameController::instance != nullptr) {
        GameController::instance->GoToMainMenu();
    }
}

void GameOverMenu::ShareResults() {
    StartRoutine(Share());
}

// The referral line is added only when a code is passed; otherwise the text ends with the store
// page address.
std::string GameOverMenu::ShareText(std::int32_t score, const std::string& storePageUrl,
                                    const std::optional<std::string>& referralCode) {
    std::string text = "I scored " + std::to_string(score) +
                       " in Zarvo Car Jump. Can you beat my result? \n" + storePageUrl;
    if (referralCode) {
        text += "\nReferral code for registration: " + *referralCode;
    }
    return text;
}

engine::Routine GameOverMenu::Share() {
    // Waiting for the end of the frame lets drawing finish, so a capture made here holds a
    // complete picture.
    co_await engine::EndOfFrame{};
    const std::filesystem::path file = engine::Paths::TemporaryCachePath() / SharedImageName;
    {
        // The game as it ended, with its score and without this screen's buttons; the screen
        // as it stands only when that picture could not be taken.
        const engine::Image screen =
            m_FinalScene.IsEmpty() ? engine::ScreenCapture::CaptureRgb() : m_FinalScene;
        // An empty picture is caught before any attempt to save it, and either failure ends the
        // routine with nothing shared. The inner block frees the picture's memory before the share
        // begins, as only the file is needed from then on.
        if (screen.IsEmpty() || !screen.SavePng(file)) {
            engine::Log::Error("The screenshot to share could not be made");
            co_return;
        }
    }
    // The settings may be absent, and the text then goes out with no address.
    const Utils::ClientSettings* settings = Utils::ClientSettings::Current();
    const auto user = UserManager::StoredUserData();
    std::optional<std::string> referralCode;
    if (user) {
        referralCode = user->referralCode.value_or("");
    }
    engine::Share::File(
        file, ShareSubject,
        ShareText(m_Score, settings != nullptr ? settings->storePageUrl : "", referralCode));
}

} // namespace Gameplay
