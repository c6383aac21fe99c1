// The controller of the menu scene: keeps the canvases of the current layout, shows whether a
// user is signed in (their login) and the account's lives, refreshes the account from the
// server, opens the sign-in form, the account screen, the leaderboard, the settings and the
// theme selector, signs out, and starts a game when the server grants it (the no-lives notice
// when it refuses for lack of lives). When a resize turns the window from portrait to
// landscape or back, it opens the menu again in the other layout, with the same screen in
// front (the no-lives notice too, and the sign-in form still returning where it was opened
// from) and what was typed in its fields (once no server call is outstanding).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"
#include "game/Utils/NetworkinManager/ResponseType.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Text;
class Transform;
} // namespace engine

namespace UI {

class AccountMenu;
class AuthorizationMenu;
class LeaderboardMenu;
class Loader;
class NoLifeCanvas;
class SettingsMenu;
class SkinSelectorMenu;

class MainMenuSelector : public engine::ComponentOf<MainMenuSelector> {
  public:
    static constexpr const char* GameSceneName = "Game";

    MainMenuSelector(engine::Transform* mobileCanvases, engine::Transform* webCanvases);

    // Play and sign in, started from the main menu screen (true) or the theme selector (false):
    // the sign-in form and the no-lives notice return to that screen.
    void AttemptToPlayGame(bool isFromMainMenu);
    void Authorize(bool isFromMainMenu);
    void Logout();
    void OpenAccount();
    void OpenLeaderboard();
    void OpenSettings();
    void OpenSkinSelector();

    void Awake() override;
    void Update() override;

  private:
    using ResponseBean = Utils::NetworkinManager::NetworkBeans::ResponseBean;
    // The screens a new layout opens again.
    enum class Front { Menu, Settings, Themes, Leaderboard, SignIn, Registration, Account };
    // The no-lives notice as a new layout shows it again.
    struct Notice {
        bool fromMainMenu = true;
        std::optional<float> nextLifeAt;
    };

    Front ScreenInFront() const;
    void Open(Front screen, bool signInFromMainMenu);
    void ShowNoticeAgain(const Notice& notice);
    void Relayout();
    bool CallOutstanding() const;

    void SetUpFields(engine::Transform& root, bool isWeb);
    void ShowLives();
    void ShowSignedIn();
    void LoadUserInfo();
    void PlayFromMainMenu() { AttemptToPlayGame(true); }
    void AuthorizeFromMainMenu() { Authorize(true); }
    void AttemptToPlayGameFromSkinManager() { AttemptToPlayGame(false); }
    void PlayAnswered(Utils::NetworkinManager::ResponseType type,
                      const std::optional<ResponseBean>& response, bool isFromMainMenu);
    void ShowNoLifeCanvas(bool isFromMainMenu, std::optional<std::int32_t> nextLifeSeconds);
    void NoLifesCanvasClosed();
    void NoLifesCanvasFromSkinManagerClosed();
    void AuthorizationMenuClosed(bool isAuthorized);
    void AuthorizationMenuForSkinManagerClosed(bool isAuthorized);
    void SignInFormClosed(bool isAuthorized);
    void SkinSelectorClosed();
    void SetSkinSelectorShown(bool shown);
    void LeaderboardMenuClosed();
    void AccountMenuClosed();
    // An answer about the account: its next life for the account screen.
    void AccountAnswered(const std::optional<ResponseBean>& response);
    void SettingsMenuClosed();
    void SetMainMenuShown(bool shown);

    engine::Ref<engine::Transform> m_MobileCanvases;
    engine::Ref<engine::Transform> m_WebCanvases;
    engine::Ref<engine::Text> m_NumberOfLifesText;
    engine::Ref<engine::Canvas> m_MainMenuCanvas;
    engine::Ref<LeaderboardMenu> m_LeaderboardMenu;
    engine::Ref<AuthorizationMenu> m_AuthorizationMenu;
    engine::Ref<Loader> m_Loader;
    engine::Ref<SettingsMenu> m_SettingsMenu;
    engine::Ref<SkinSelectorMenu> m_SkinSelectorCanvas;
    bool m_IsWeb = false;
    engine::Ref<engine::GameObject> m_AuthorizationButton;
    engine::Ref<engine::Button> m_LogoutButton;
    engine::Ref<engine::Button> m_AccountButton;
    engine::Ref<AccountMenu> m_AccountMenu;
    engine::Ref<NoLifeCanvas> m_NoLifeCanvas;
    engine::Ref<engine::Transform> m_Layout;
    bool m_Relayouting = false;
    // Where the sign-in form and the no-lives notice were opened from, and when the notice's
    // next life comes (on the game clock).
    bool m_SignInFromMainMenu = true;
    bool m_NoLifeFromMainMenu = true;
    std::optional<float> m_NoLifeNextAt;

    // Carried from the menu of one layout to the next: the screen in front (and for the sign-in
    // form where it returns to), the no-lives notice when it is up and the text of each shown
    // field, by the field's name.
    static inline Front s_FrontAfterRelayout = Front::Menu;
    static inline bool s_SignInFromMainMenuAfterRelayout = true;
    static inline std::optional<Notice> s_NoticeAfterRelayout;
    static inline std::vector<std::pair<std::string, std::string>> s_TypedAfterRelayout;
};

} // namespace UI
