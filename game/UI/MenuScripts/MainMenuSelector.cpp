/*
 * Runs the main menu: it sets up one of two layouts, wires the buttons and moves the player
 * between the menu, its sub-screens and the start of a game. Opening a sub-screen subscribes a
 * closing handler, which unsubscribes itself and brings the earlier screen back. Server answers
 * are used only if this menu still exists and the same user is signed in. When the shape calls for
 * the other layout, Relayout saves what is in front and reloads the scene, and the new menu's
 * Awake restores it.
 */
#include "game/UI/MenuScripts/MainMenuSelector.h"

#include "engine/app/Host.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/UI/MenuScripts/AccountMenu.h"
#include "game/UI/MenuScripts/AuthorizationMenu.h"
#include "game/UI/MenuScripts/GameAssets.h"
#include "game/UI/MenuScripts/LeaderboardMenu.h"
#include "game/UI/MenuScripts/Loader.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"
#include "game/UI/MenuScripts/SettingsMenu.h"
#include "game/UI/MenuScripts/SkinSelectorMenu.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "game/Utils/UserManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace UI {

using Utils::UserManager;
using Utils::NetworkinManager::ResponseType;

namespace {

// Finds a component by its path under the layout root. A missing object and a missing component
// both give null and a logged path, so callers test the result before wiring it and the rest of
// the menu still gets set up.
template <class T> T* Part(engine::Transform& root, const std::string& path) {
    engine::Transform* found = root.Find(path);
    T* part = found != nullptr ? found->GetGameObject().GetComponent<T>() : nullptr;
    if (part == nullptr) {
        engine::Log::Error("MainMenuSelector: nothing at " + path);
    }
    return part;
}

// Whether the stored credentials are still those of `login`: an answer to a request sent for
// one user must not be stored after a sign-out or once someone else signed in.
bool StillSignedInAs(const std::optional<std::string>& login) {
    const auto auth = Utils::UserManager::StoredAuthData();
    // False also when nothing is stored, so after a sign-out no login matches, not even an empty
    // one.
    return auth && auth->login == login;
}

} // namespace

MainMenuSelector::MainMenuSelector(engine::Transform* mobileCanvases,
                                   engine::Transform* webCanvases)
    : m_MobileCanvases(mobileCanvases), m_WebCanvases(webCanvases) {}

void MainMenuSelector::Awake() {
    Utils::GameSettings::DecideLayout();
    const bool isWeb = Utils::GameSettings::IsWeb();
    engine::Transform* chosen = isWeb ? m_WebCanvases.Get() : m_MobileCanvases.Get();
    engine::Transform* other = isWeb ? m_MobileCanvases.Get() : m_WebCanvases.Get();
    // m_Layout stays unset on this path, which also keeps Update from starting a relayout.
    if (chosen == nullptr) {
        engine::Log::Error("MainMenuSelector: the layout root is missing");
        return;
    }
    chosen->GetGameObject().SetActive(true);
    SetUpFields(*chosen, isWeb);
    if (other != nullptr) {
        engine::Destroy(other->GetGameObject());
    }
    // The stored record is shown first, and LoadUserInfo then asks the server for a fresh one, so
    // the menu has a life count to show while that call is out.
    if (UserManager::StoredUserData()) {
        ShowSignedIn();
    }
    ShowLives();
    LoadUserInfo();
    // The s_ fields carry values from the menu that called Relayout to this new one. std::exchange
    // reads each and puts its default back in one step, so a later ordinary load of the scene
    // opens on the main menu.
    Open(std::exchange(s_FrontAfterRelayout, Front::Menu),
         std::exchange(s_SignInFromMainMenuAfterRelayout, true));
    if (const auto notice = std::exchange(s_NoticeAfterRelayout, std::nullopt)) {
        ShowNoticeAgain(*notice);
    }
    // Typed text is matched to the new layout's fields by object name, so a field keeps its text
    // only if it has the same name in both layouts.
    for (engine::InputField* field :
         chosen->GetGameObject().GetComponentsInChildren<engine::InputField>()) {
        for (const auto& [name, text] : s_TypedAfterRelayout) {
            if (field->GetGameObject().Name() == name) {
                field->SetText(text);
            }
        }
    }
    s_TypedAfterRelayout.clear();
}

void MainMenuSelector::Update() {
    // m_Relayouting stops a second scene load from being requested while the first is pending. The
    // search for a running call comes last because it walks the whole layout; a shape change
    // during a call is noticed again by a later Update, once the spinner is down.
    if (!m_Relayouting && m_Layout && Utils::GameSettings::ShapeIsWeb() != m_IsWeb &&
        !CallOutstanding()) {
        Relayout();
    }
}

// A spinner shows while a server call is out: its answer (a granted start, a new account)
// must reach this menu before it is rebuilt.
bool MainMenuSelector::CallOutstanding() const {
    // m_Layout is not tested here: Update does so before it calls.
    for (const LoaderWithSpinner* spinner :
         m_Layout->GetGameObject().GetComponentsInChildren<LoaderWithSpinner>()) {
        if (spinner->IsUp()) {
            return true;
        }
    }
    return false;
}

// The menu scene is built again in the layout of the new shape; what was in front opens there.
void MainMenuSelector::Relayout() {
    m_Relayouting = true;
    s_FrontAfterRelayout = ScreenInFront();
    s_SignInFromMainMenuAfterRelayout = m_SignInFromMainMenu;
    s_NoticeAfterRelayout.reset();
    // ScreenInFront does not look at the notice, so it is saved on its own, with the moment the
    // next life is due rather than the seconds left, which would be out of date after the reload.
    if (m_NoLifeCanvas && m_NoLifeCanvas->GetGameObject().ActiveSelf()) {
        s_NoticeAfterRelayout = Notice{m_NoLifeFromMainMenu, m_NoLifeNextAt};
    }
    s_TypedAfterRelayout.clear();
    for (const engine::InputField* field :
         m_Layout->GetGameObject().GetComponentsInChildren<engine::InputField>()) {
        s_TypedAfterRelayout.emplace_back(field->GetGameObject().Name(), field->GetText());
    }
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    scenes.LoadScene(scenes.ActiveSceneName());
}

// The order of the tests decides the result. The registration and sign-in forms come before the
// skin selector they may have been opened from. The main menu is the fallback and is not tested
// itself, since in the web layout it stays active behind the settings.
MainMenuSelector::Front MainMenuSelector::ScreenInFront() const {
    const auto shown = [](const auto& part) {
        return part && part->GetGameObject().ActiveInHierarchy();
    };
    const engine::Transform* registration =
        m_Layout ? m_Layout->Find("RegistrationCanvas") : nullptr;
    if (registration != nullptr && registration->GetGameObject().ActiveInHierarchy()) {
        return Front::Registration;
    }
    if (shown(m_AuthorizationMenu)) {
        return Front::SignIn;
    }
    if (shown(m_SkinSelectorCanvas)) {
        return Front::Themes;
    }
    if (shown(m_LeaderboardMenu)) {
        return Front::Leaderboard;
    }
    if (shown(m_AccountMenu)) {
        return Front::Account;
    }
    return shown(m_SettingsMenu) ? Front::Settings : Front::Menu;
}

// The notice hides the screen it was opened from, which opens first.
void MainMenuSelector::ShowNoticeAgain(const Notice& notice) {
    // With a saved moment of 130.0 and the clock at 100.4, 29.6 seconds remain and are rounded up
    // to 30. A moment already past gives 0 instead of a negative count, and with no saved moment
    // the value stays empty.
    std::optional<std::int32_t> left;
    if (notice.nextLifeAt) {
        left = static_cast<std::int32_t>(
            std::max(0.0f, std::ceil(*notice.nextLifeAt - engine::Time::TimeSinceStart())));
    }
    // Opening the selector also subscribes its handlers, which it needs when the notice closes and
    // it is shown again.
    if (!notice.fromMainMenu) {
        OpenSkinSelector();
    }
    ShowNoLifeCanvas(notice.fromMainMenu, left);
}

void MainMenuSelector::Open(Front screen, bool signInFromMainMenu) {
    switch (screen) {
    case Front::Settings:
        OpenSettings();
        break;
    case Front::Themes:
        OpenSkinSelector();
        break;
    case Front::Leaderboard:
        OpenLeaderboard();
        break;
    case Front::Account:
        OpenAccount();
        break;
    case Front::SignIn:
    case Front::Registration:
        // A form reached from the skin selector returns there, so the selector is opened first to
        // get its handlers; Authorize(false) then hides it again.
        if (!signInFromMainMenu) {
            OpenSkinSelector();
        }
        Authorize(signInFromMainMenu);
        // Registration is reached through the sign-in form, so the form is opened first and then
        // its register action is run.
        if (screen == Front::Registration && m_AuthorizationMenu) {
            m_AuthorizationMenu->OnRegisterButtonClick();
        }
        break;
    case Front::Menu:
        break;
    }
}

// Looks up the layout's parts by path and connects the buttons. The paths must match the object
// names in the scene, so a rename there needs the same change here. The main controls sit directly
// under MenuCanvas in the web layout and under its SafeAreaPanel in the mobile one.
void MainMenuSelector::SetUpFields(engine::Transform& root, bool isWeb) {
    m_Layout = &root;
    const std::string controls = isWeb ? "MenuCanvas/" : "MenuCanvas/SafeAreaPanel/";
    m_MainMenuCanvas = Part<engine::Canvas>(root, "MenuCanvas");
    m_LeaderboardMenu = Part<LeaderboardMenu>(root, "LeaderboardCanvas");
    m_AuthorizationMenu = Part<AuthorizationMenu>(root, "AuthorizationCanvas");
    m_Loader = Part<Loader>(root, "LoaderCanvas");
    m_SettingsMenu = Part<SettingsMenu>(root, "SettingsCanvas");
    m_SkinSelectorCanvas = Part<SkinSelectorMenu>(root, "SkinSelectorCanvas");
    m_IsWeb = isWeb;
    // The web path is MenuCanvas/HeartImage/NumberOfLifes; the mobile one is
    // MenuCanvas/SafeAreaPanel/LifeCounterCanvas/HeartImage/NumberOfLifes.
    m_NumberOfLifesText = Part<engine::Text>(root, controls + (isWeb ? "" : "LifeCounterCanvas/") +
                                                       "HeartImage/NumberOfLifes");
    if (auto* button = Part<engine::Button>(root, controls + "Authorization")) {
        m_AuthorizationButton = button->GetGameObject();
        button->onClick.Add(this, &MainMenuSelector::AuthorizeFromMainMenu);
    }
    m_LogoutButton = Part<engine::Button>(root, controls + "LogoutButton");
    if (m_LogoutButton) {
        m_LogoutButton->onClick.Add(this, &MainMenuSelector::Logout);
    }
    m_AccountButton = Part<engine::Button>(root, controls + "AccountButton");
    if (m_AccountButton) {
        m_AccountButton->onClick.Add(this, &MainMenuSelector::OpenAccount);
    }
    m_AccountMenu = Part<AccountMenu>(root, "AccountCanvas");
    if (m_AccountMenu) {
        // LoadUserInfo brings both the new life count and the next wait, so this one handler
        // refreshes the account screen and the menu.
        m_AccountMenu->lifeDueDelegate.Add(this, &MainMenuSelector::LoadUserInfo);
    }
    if (auto* play = Part<engine::Button>(root, controls + "PlayButton")) {
        play->onClick.Add(this, &MainMenuSelector::PlayFromMainMenu);
    }
    if (auto* settings = Part<engine::Button>(root, controls + "BottomRow/SettingsButton")) {
        settings->onClick.Add(this, &MainMenuSelector::OpenSettings);
    }
    if (auto* themes = Part<engine::Button>(root, controls + "BottomRow/SkinSelectorButton")) {
        themes->onClick.Add(this, &MainMenuSelector::OpenSkinSelector);
    }
    if (auto* leaderboard = Part<engine::Button>(root, controls + "LeaderboardButton")) {
        leaderboard->onClick.Add(this, &MainMenuSelector::OpenLeaderboard);
    }
    if (auto* quit = Part<engine::Button>(
            root, controls + (isWeb ? "QuitButton" : "BottomRow/QuitButton"))) {
        const engine::Host* host = engine::Host::Current();
        // With no host, or with one that cannot quit, the button is hidden.
        quit->GetGameObject().SetActive(host != nullptr && host->CanQuit());
        quit->onClick += [] { engine::Engine::Current().Quit(); };
    }
}

void MainMenuSelector::ShowLives() {
    if (m_NumberOfLifesText) {
        m_NumberOfLifesText->SetText(std::to_string(UserManager::GetNumberOfLifes()));
    }
}

// Replaces the sign-in button with the sign-out and account buttons; Logout does the reverse. The
// account button takes its caption from the stored login, so without one it is not switched on.
void MainMenuSelector::ShowSignedIn() {
    if (m_AuthorizationButton) {
        m_AuthorizationButton->SetActive(false);
    }
    if (m_LogoutButton) {
        m_LogoutButton->GetGameObject().SetActive(true);
    }
    const auto auth = UserManager::StoredAuthData();
    if (m_AccountButton && auth && auth->login) {
        if (engine::Transform* caption = m_AccountButton->GetTransform().Find("Text")) {
            caption->GetGameObject().GetComponent<engine::Text>()->SetText(*auth->login);
        }
        m_AccountButton->GetGameObject().SetActive(true);
    }
}

// Hands the wait for the next life to the account screen. An answer without data leaves the
// earlier wait as it was.
void MainMenuSelector::AccountAnswered(const std::optional<ResponseBean>& response) {
    if (m_AccountMenu && response && response->data) {
        m_AccountMenu->SetNextLife(response->data->nextLifeSeconds);
    }
}

void MainMenuSelector::SetMainMenuShown(bool shown) {
    if (m_MainMenuCanvas) {
        m_MainMenuCanvas->GetGameObject().SetActive(shown);
    }
}

// Authorizes again with the stored credentials to get the server's current record, then stores it
// and updates the account screen, the menu and the skin selector. Without credentials it returns
// before the loader is shown. A failed answer changes neither the stored record nor the numbers on
// the screen.
void MainMenuSelector::LoadUserInfo() {
    const auto auth = UserManager::StoredAuthData();
    if (!auth) {
        return;
    }
    engine::Log::Info("Load user info. Start Animation");
    if (m_Loader) {
        m_Loader->GetGameObject().SetActive(true);
    }
    // The callback keeps a Ref to the menu and its own copy of the login, because by the time it
    // runs the menu may be gone and the stored credentials may belong to someone else.
    engine::Ref<MainMenuSelector> self(this);
    StartRoutine(Utils::NetworkinManager::AuthorizationNetworkManager::Authorize(
        *auth, [self, login = auth->login](ResponseType type, const std::string&,
                                           const std::optional<ResponseBean>& response) {
            if (!self) {
                return;
            }
            engine::Log::Info("Load user info. Stop Animation");
            // Stopped before the answer is judged: the loader must go down for an ignored or
            // failed answer too, or its spinner would cover the menu and hold back any relayout.
            if (self->m_Loader) {
                self->m_Loader->StopAnimating();
            }
            if (!StillSignedInAs(login)) {
                engine::Log::Info("Load user info. The user changed meanwhile: answer ignored");
                return;
            }
            if (type == ResponseType::Success && response && response->data &&
                response->data->user) {
                // Stored before ShowLives and the skin selector's update, which both read the
                // count back from UserManager.
                UserManager::StoreAnsweredUser(*response->data->user);
                self->AccountAnswered(response);
                self->ShowLives();
                if (self->m_SkinSelectorCanvas) {
                    self->m_SkinSelectorCanvas->NumberOfLifesUpdated(
                        UserManager::GetNumberOfLifes());
                }
            }
        }));
}

// Asks the server to start a game. The flag says which screen asked, so that the sign-in form or
// the no-lives notice can return to it. Without stored credentials the player gets the sign-in
// form instead; closing that form does not start the game, so play has to be pressed again.
void MainMenuSelector::AttemptToPlayGame(bool isFromMainMenu) {
    const auto auth = UserManager::StoredAuthData();
    if (!auth) {
        engine::Log::Error("Not authorized");
        Authorize(isFromMainMenu);
        return;
    }
    engine::Log::Info("Attempt to play game. Start Animation");
    if (m_Loader) {
        m_Loader->GetGameObject().SetActive(true);
    }
    engine::Ref<MainMenuSelector> self(this);
    StartRoutine(Utils::NetworkinManager::GameNetworkManager::TryToStartGame(
        *auth,
        [self, isFromMainMenu, login = auth->login](ResponseType type, const std::string&,
                                                    const std::optional<ResponseBean>& response) {
            if (!self) {
                return;
            }
            if (!StillSignedInAs(login)) {
                engine::Log::Info(
                    "Attempt to play game. The user changed meanwhile: answer ignored");
                // PlayAnswered, which otherwise stops the loader, is skipped on this path.
                if (self->m_Loader) {
                    self->m_Loader->StopAnimating();
                }
                return;
            }
            self->PlayAnswered(type, response, isFromMainMenu);
        }));
}

// Tells three outcomes apart: a granted start loads the game scene, a refusal whose record has 0
// lives opens the notice, and anything else is only logged and leaves the player on the current
// screen.
void MainMenuSelector::PlayAnswered(ResponseType type, const std::optional<ResponseBean>& response,
                                    bool isFromMainMenu) {
    if (m_Loader) {
        m_Loader->StopAnimating();
    }
    const bool hasUser = response && response->data && response->data->user;
    // Done before the outcome is known, because a refusal can also carry the wait for the next
    // life.
    if (hasUser) {
        AccountAnswered(response);
    }
    if (type == ResponseType::Success) {
        if (hasUser) {
            UserManager::StoreAnsweredUser(*response->data->user);
        }
        ShowLives();
        engine::Engine::Current().Scenes().LoadScene(GameSceneName);
        return;
    }
    // A refusal with lives left, or without a user record, has another cause and goes on to the
    // general error below.
    if (hasUser && response->data->user->lives == 0) {
        ShowNoLifeCanvas(isFromMainMenu, response->data->nextLifeSeconds);
        engine::Log::Error("Don't have enough lifes");
        return;
    }
    engine::Log::Error("Can't start game...");
}

// Clones the notice from its template on first use and reactivates the same clone afterwards. If
// the template is missing it returns before the current screen is hidden, so the player still has
// something to act on.
void MainMenuSelector::ShowNoLifeCanvas(bool isFromMainMenu,
                                        std::optional<std::int32_t> nextLifeSeconds) {
    if (!m_NoLifeCanvas) {
        const GameAssets* assets = GameAssets::Instance();
        const NoLifeCanvas* templ = assets != nullptr
                                        ? assets->NoLifeCanvasTemplate(Utils::GameSettings::IsWeb())
                                        : nullptr;
        if (templ == nullptr) {
            engine::Log::Error("No no-lives notice to show: the game assets are missing");
            return;
        }
        m_NoLifeCanvas =
            engine::Instantiate(templ->GetGameObject(), {}).GetComponent<NoLifeCanvas>();
    } else {
        m_NoLifeCanvas->GetGameObject().SetActive(true);
    }
    m_NoLifeCanvas->ShowNextLife(nextLifeSeconds);
    m_NoLifeFromMainMenu = isFromMainMenu;
    m_NoLifeNextAt.reset();
    if (nextLifeSeconds) {
        // Kept as a moment on the engine clock: 30 seconds received at 100.0 are stored as 130.0,
        // from which ShowNoticeAgain works out what is left after a relayout.
        m_NoLifeNextAt = engine::Time::TimeSinceStart() + static_cast<float>(*nextLifeSeconds);
    }
    // One closing handler is subscribed for each showing, chosen by the screen that is hidden. It
    // removes itself when it runs, so a later showing from the other screen does not bring both
    // screens back.
    if (isFromMainMenu) {
        m_NoLifeCanvas->closerDelegate.Add(this, &MainMenuSelector::NoLifesCanvasClosed);
        SetMainMenuShown(false);
    } else {
        m_NoLifeCanvas->closerDelegate.Add(this,
                                           &MainMenuSelector::NoLifesCanvasFromSkinManagerClosed);
        SetSkinSelectorShown(false);
    }
}

void MainMenuSelector::NoLifesCanvasClosed() {
    SetMainMenuShown(true);
    m_NoLifeCanvas->closerDelegate.Remove(this, &MainMenuSelector::NoLifesCanvasClosed);
}

void MainMenuSelector::NoLifesCanvasFromSkinManagerClosed() {
    SetSkinSelectorShown(true);
    m_NoLifeCanvas->closerDelegate.Remove(this,
                                          &MainMenuSelector::NoLifesCanvasFromSkinManagerClosed);
}

// Opens the sign-in form in place of the screen that asked for it. The origin picks the closing
// handler that brings that screen back, and is kept in m_SignInFromMainMenu so that a relayout can
// reopen the form the same way. Without a form nothing is hidden.
void MainMenuSelector::Authorize(bool isFromMainMenu) {
    if (!m_AuthorizationMenu) {
        return;
    }
    m_SignInFromMainMenu = isFromMainMenu;
    if (isFromMainMenu) {
        m_AuthorizationMenu->authorizationMenuClosedDelegate.Add(
            this, &MainMenuSelector::AuthorizationMenuClosed);
        SetMainMenuShown(false);
    } else {
        m_AuthorizationMenu->authorizationMenuClosedDelegate.Add(
            this, &MainMenuSelector::AuthorizationMenuForSkinManagerClosed);
        SetSkinSelectorShown(false);
    }
    m_AuthorizationMenu->GetGameObject().SetActive(true);
}

void MainMenuSelector::AuthorizationMenuForSkinManagerClosed(bool isAuthorized) {
    SetSkinSelectorShown(true);
    m_AuthorizationMenu->authorizationMenuClosedDelegate.Remove(
        this, &MainMenuSelector::AuthorizationMenuForSkinManagerClosed);
    SignInFormClosed(isAuthorized);
}

void MainMenuSelector::AuthorizationMenuClosed(bool isAuthorized) {
    SetMainMenuShown(true);
    ShowLives();
    m_AuthorizationMenu->authorizationMenuClosedDelegate.Remove(
        this, &MainMenuSelector::AuthorizationMenuClosed);
    SignInFormClosed(isAuthorized);
}

// A registration whose referral code failed has stored the new account already, even when the
// player then went back: the stored credentials, not only the form's answer, say who is signed
// in. A new account is stored with a bare record (0 lives), so the server's record is fetched
// to show its real lives at once instead of at the next visit of the menu.
void MainMenuSelector::SignInFormClosed(bool isAuthorized) {
    // True when the form reports no sign-in but credentials are stored all the same; the player is
    // then treated as signed in.
    const bool leftSignedIn = !isAuthorized && UserManager::StoredAuthData();
    if (!isAuthorized && !leftSignedIn) {
        return;
    }
    ShowSignedIn();
    ShowLives();
    if (m_SkinSelectorCanvas) {
        m_SkinSelectorCanvas->NumberOfLifesUpdated(UserManager::GetNumberOfLifes());
    }
    // Only a form that ended in a sign-in has a wait to pass on; in the other case LoadUserInfo
    // below brings it.
    if (m_AccountMenu && m_AuthorizationMenu && isAuthorized) {
        m_AccountMenu->SetNextLife(m_AuthorizationMenu->NextLifeSeconds());
    }
    if (leftSignedIn || (m_AuthorizationMenu && m_AuthorizationMenu->ClosedByRegistration())) {
        LoadUserInfo();
    }
}

// Puts the menu into its signed-out state even if removing the stored data reports an error, which
// is only logged. Once the credentials are gone, StillSignedInAs turns away any answer still on
// its way for the old user.
void MainMenuSelector::Logout() {
    if (m_LogoutButton) {
        m_LogoutButton->GetGameObject().SetActive(false);
    }
    if (auto removed = UserManager::Logout(); !removed) {
        engine::Log::Error("Sign-out incomplete: " + removed.Error());
    }
    if (m_NumberOfLifesText) {
        // Written directly rather than through ShowLives, so the 0 does not depend on what is
        // still stored.
        m_NumberOfLifesText->SetText("0");
    }
    if (m_AuthorizationButton) {
        m_AuthorizationButton->SetActive(true);
    }
    if (m_AccountButton) {
        m_AccountButton->GetGameObject().SetActive(false);
    }
    if (m_AccountMenu) {
        m_AccountMenu->SetNextLife(std::nullopt);
    }
}

void MainMenuSelector::OpenAccount() {
    // Tested before the menu is hidden: with no account screen there would be no closing event to
    // bring the menu back.
    if (!m_AccountMenu) {
        return;
    }
    SetMainMenuShown(false);
    m_AccountMenu->GetGameObject().SetActive(true);
    m_AccountMenu->closerDelegate.Add(this, &MainMenuSelector::AccountMenuClosed);
}

void MainMenuSelector::AccountMenuClosed() {
    // Pairs with the Add in OpenAccount, so each opening starts without a handler left over from
    // the last one.
    m_AccountMenu->closerDelegate.Remove(this, &MainMenuSelector::AccountMenuClosed);
    SetMainMenuShown(true);
}

void MainMenuSelector::OpenLeaderboard() {
    // As in OpenAccount, a missing screen must leave the main menu visible.
    if (!m_LeaderboardMenu) {
        return;
    }
    SetMainMenuShown(false);
    m_LeaderboardMenu->GetGameObject().SetActive(true);
    m_LeaderboardMenu->closeMenuDelegate.Add(this, &MainMenuSelector::LeaderboardMenuClosed);
}

void MainMenuSelector::LeaderboardMenuClosed() {
    m_LeaderboardMenu->closeMenuDelegate.Remove(this, &MainMenuSelector::LeaderboardMenuClosed);
    SetMainMenuShown(true);
}

// In the web layout the settings open over the main menu, which stays visible.
void MainMenuSelector::OpenSettings() {
    if (!m_SettingsMenu) {
        return;
    }
    if (!m_IsWeb) {
        SetMainMenuShown(false);
    }
    m_SettingsMenu->GetGameObject().SetActive(true);
    m_SettingsMenu->closerDelegate.Add(this, &MainMenuSelector::SettingsMenuClosed);
}

void MainMenuSelector::SettingsMenuClosed() {
    m_SettingsMenu->closerDelegate.Remove(this, &MainMenuSelector::SettingsMenuClosed);
    // In the web layout the menu was not hidden, so this changes nothing there.
    SetMainMenuShown(true);
}

// Subscribes two handlers for as long as the selector is open: one returns to the main menu, the
// other starts a game. They stay subscribed while the sign-in form or the notice takes its place,
// because those only switch its visibility through SetSkinSelectorShown.
void MainMenuSelector::OpenSkinSelector() {
    if (!m_SkinSelectorCanvas) {
        return;
    }
    SetMainMenuShown(false);
    SetSkinSelectorShown(true);
    m_SkinSelectorCanvas->selectorClosedDelegate.Add(this, &MainMenuSelector::SkinSelectorClosed);
    m_SkinSelectorCanvas->gameStarterDelegate.Add(
        this, &MainMenuSelector::AttemptToPlayGameFromSkinManager);
}

void MainMenuSelector::SkinSelectorClosed() {
    m_SkinSelectorCanvas->selectorClosedDelegate.Remove(this,
                                                        &MainMenuSelector::SkinSelectorClosed);
    // Both handlers come off together, since the next OpenSkinSelector adds both again.
    m_SkinSelectorCanvas->gameStarterDelegate.Remove(
        this, &MainMenuSelector::AttemptToPlayGameFromSkinManager);
    SetMainMenuShown(true);
}

void MainMenuSelector::SetSkinSelectorShown(bool shown) {
    if (m_SkinSelectorCanvas) {
        m_SkinSelectorCanvas->GetGameObject().SetActive(shown);
    }
}

} // namespace UI
