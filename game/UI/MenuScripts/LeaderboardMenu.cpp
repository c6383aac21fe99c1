/*
 * Fetches the leaderboard when the screen is enabled and turns the answer into rows. OnEnable
 * starts the request, LeaderboardAnswered separates success from failure, and FillList builds the
 * rows and the line with the player's best. Two flags steer this: one blocks a second request
 * while the first is out, the other blocks further requests once one has succeeded.
 */
#include "game/UI/MenuScripts/LeaderboardMenu.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/UI/MenuScripts/LeaderboardResult.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/LeaderboardCache.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "game/Utils/UserManager.h"
#include "game/Utils/UserPrefsManager.h"

namespace UI {

using Utils::NetworkinManager::ResponseType;

LeaderboardMenu::LeaderboardMenu(const Authored& authored)
    : m_Content(authored.content), m_ResultTemplate(authored.resultTemplate),
      m_Loader(authored.loader), m_CantLoadLeaderboardText(authored.cantLoadLeaderboardText),
      m_YourBestText(authored.yourBestText), m_BackButton(authored.backButton) {}

void LeaderboardMenu::Awake() {
    if (m_CantLoadLeaderboardText) {
        m_CantLoadLeaderboardText->GetGameObject().SetActive(false);
    }
    if (m_YourBestText) {
        m_YourBestText->GetGameObject().SetActive(false);
    }
    if (m_BackButton) {
        m_BackButton->onClick.Add(this, &LeaderboardMenu::GoToMainMenu);
    }
}

void LeaderboardMenu::GoToMainMenu() {
    GetGameObject().SetActive(false);
    if (closeMenuDelegate.HasHandlers()) {
        closeMenuDelegate.Invoke();
    }
}

void LeaderboardMenu::OnEnable() {
    // m_IsLeaderBoardLoader means that a list has been loaded. It is set only on success, so after
    // a failure both flags are false and the next enable asks again.
    if (m_IsLoadingData || m_IsLeaderBoardLoader) {
        return;
    }
    m_IsLoadingData = true;
    if (m_CantLoadLeaderboardText) {
        m_CantLoadLeaderboardText->GetGameObject().SetActive(false);
    }
    if (m_Loader) {
        m_Loader->AnimateLoader();
    }
    // The callback holds a Ref and tests it, because the screen may be destroyed before the answer
    // comes.
    engine::Ref<LeaderboardMenu> self(this);
    StartRoutine(Utils::NetworkinManager::GameNetworkManager::GetLeaderboard(
        Utils::GameSettings::GetPlatformName(),
        [self](ResponseType type, const std::string& message,
               const std::optional<LeaderboardResponse>& response) {
            if (self) {
                self->LeaderboardAnswered(type, message, response);
            }
        }));
}

void LeaderboardMenu::LeaderboardAnswered(ResponseType type, const std::string& message,
                                          const std::optional<LeaderboardResponse>& response) {
    if (type == ResponseType::Success) {
        // Each level of the answer may be absent, so all are tested before the list is
        // dereferenced.
        if (response && response->data && response->data->leaderboard) {
            Utils::LeaderboardCache::Store(Utils::GameSettings::GetPlatformName(),
                                           *response->data->leaderboard);
        }
        if (response) {
            FillList(*response);
        }
        m_IsLeaderBoardLoader = true;
    } else {
        engine::Log::Error("Error message " + message);
        if (m_CantLoadLeaderboardText) {
            m_CantLoadLeaderboardText->GetGameObject().SetActive(true);
        }
    }
    m_IsLoadingData = false;
    if (m_Loader) {
        m_Loader->HideLoader();
    }
}

void LeaderboardMenu::FillList(const LeaderboardResponse& response) {
    if (!m_Content || !m_ResultTemplate || !response.data || !response.data->leaderboard) {
        return;
    }
    const auto& entries = *response.data->leaderboard;
    const auto user = Utils::UserManager::GetUserData();
    // Empty when nobody is signed in or the record has no login; the tests below then mark no row
    // and show no best.
    const std::string own = user && user->login ? *user->login : "";
    bool listed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        engine::GameObject& row = engine::Instantiate(m_ResultTemplate->GetGameObject(), {}, 0,
                                                      &m_Content->GetTransform());
        // Named by place, so each row can be found by its path.
        row.SetName("LeaderboardResult" + std::to_string(i + 1));
        auto* result = row.GetComponent<LeaderboardResult>();
        const std::string login = entries[i].sLogin.value_or("");
        // Places count from 1 and the index from 0, so entries[0] gets place 1. A missing login
        // becomes an empty name.
        result->SetupLabels(static_cast<int>(i) + 1, login, entries[i].iPoints);
        if (!own.empty() && SameLogin(login, own)) {
            result->MarkAsOwn();
            listed = true;
        }
    }
    const int best =
        Utils::UserPrefsManager::GetBestResult(Utils::GameSettings::GetPlatformName(), own);
    // A negative best keeps the line hidden, while 0 counts as a result and reads "Your best: 0".
    if (m_YourBestText && !own.empty() && !listed && best >= 0) {
        m_YourBestText->SetText("Your best: " + std::to_string(best));
        m_YourBestText->GetGameObject().SetActive(true);
    }
}

bool LeaderboardMenu::SameLogin(const std::string& a, const std::string& b) {
    // With both ends given, std::equal is false for different lengths: "Bob" matches "bob" but not
    // "bobby".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, which a plain char may
        // hold for non-ASCII bytes, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace UI
