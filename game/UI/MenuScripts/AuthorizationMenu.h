// The sign-in form: login and password, checked for emptiness, sent to the server; on
// success the credentials and the account record are stored. It also opens the registration
// form, and tells its opener through authorizationMenuClosedDelegate whether the user is now
// signed in.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Event.h"
#include "game/UI/MenuScripts/MenuWithInputs.h"
#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"
#include "game/Utils/NetworkinManager/ResponseType.h"

namespace engine {
class Button;
}

namespace UI {

class LoaderWithSpinner;
class RegistrationMenu;

class AuthorizationMenu : public engine::ComponentOf<AuthorizationMenu, MenuWithInputs> {
  public:
    using AuthorizationMenuClosed = engine::Event<bool>;

    // What the scene sets on the form.
    struct Authored {
        InputLook look;
        RegistrationMenu* registrationMenu = nullptr;
        LoaderWithSpinner* loader = nullptr;
        engine::InputField* loginInput = nullptr;
        engine::InputField* passwordInput = nullptr;
        engine::Button* signInButton = nullptr;
        engine::Button* registerButton = nullptr;
        engine::Button* backButton = nullptr;
    };

    explicit AuthorizationMenu(const Authored& authored);

    AuthorizationMenuClosed authorizationMenuClosedDelegate;

    void OnSignInButtonPressed();
    void OnRegisterButtonClick();
    void OnBackButtonPressed();
    void OnInputValueChanged();

    // True when the form last closed signed in through the registration form: the stored
    // account record is then the minimal one of a new account, without what the server holds.
    bool ClosedByRegistration() const { return m_ClosedByRegistration; }
    // When the account signed in with the form gets its next life, as the server answered.
    std::optional<std::int32_t> NextLifeSeconds() const { return m_NextLifeSeconds; }

    void Awake() override;
    // Leaving the form while a sign-in waits drops it: its answer is ignored when it comes.
    void OnDisable() override;

  private:
    using ResponseBean = Utils::NetworkinManager::NetworkBeans::ResponseBean;

    void AuthorizationAnswered(Utils::NetworkinManager::ResponseType type,
                               const std::string& message,
                               const std::optional<ResponseBean>& response);
    void RegistrationMenuClosed(bool isRegistered);

    engine::Ref<RegistrationMenu> m_RegistrationMenu;
    engine::Ref<LoaderWithSpinner> m_Loader;
    engine::Ref<engine::InputField> m_LoginInput;
    engine::Ref<engine::InputField> m_PasswordInput;
    engine::Ref<engine::Button> m_SignInButton;
    engine::Ref<engine::Button> m_RegisterButton;
    engine::Ref<engine::Button> m_BackButton;
    Utils::NetworkinManager::NetworkBeans::AuthorizationBean m_UserAuthData;
    bool m_IsErrorOccured = false;
    // Numbers the sign-in attempts: an answer counts only for the latest one, and only while the
    // form has stayed shown since it was sent.
    unsigned m_Attempt = 0;
    bool m_IsWaiting = false;
    bool m_ClosedByRegistration = false;
    std::optional<std::int32_t> m_NextLifeSeconds;
};

} // namespace UI
