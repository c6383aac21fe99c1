// The registration form: login, e-mail, password and an optional referral code, behind the
// privacy-policy checkbox. Registers a new account (after checking that the login is free),
// or, for the signed-in user's own login, only activates the referral code; tells its opener
// through closerDelegate whether that succeeded.
#pragma once

#include <string>
#include <string_view>

#include "game/UI/MenuScripts/AuthorizationMenu.h"
#include "game/UI/MenuScripts/MenuWithInputs.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseHead.h"

namespace engine {
class Button;
class Toggle;
} // namespace engine

namespace UI {

class Loader;

class RegistrationMenu : public engine::ComponentOf<RegistrationMenu, MenuWithInputs> {
  public:
    // What the scene sets on the form.
    struct Authored {
        InputLook look;
        engine::InputField* loginInput = nullptr;
        engine::InputField* emailInput = nullptr;
        engine::InputField* passwordInput = nullptr;
        engine::InputField* referralInput = nullptr;
        engine::Button* registerButton = nullptr;
        engine::Button* backButton = nullptr;
        engine::Toggle* privacyPolicyToggle = nullptr;
        engine::Button* privacyPolicyLink = nullptr;
        Loader* loader = nullptr;
    };

    explicit RegistrationMenu(const Authored& authored);

    AuthorizationMenu::AuthorizationMenuClosed closerDelegate;

    // Not empty, no white space at either end, no double quote or less-than sign, and exactly
    // one at sign that is neither first nor last.
    static bool IsValidEmail(std::string_view email);

    void RegisterButtonClick();
    void OnBackButtonPressed();
    void OnInputValueChanged();
    void ChangePrivacyPolicyCheck(bool isOn);
    void OpenPrivacyPolicy();

    void Awake() override;
    // Leaving the form while its calls wait drops them: their answers are ignored when they come.
    void OnDisable() override;

  private:
    using ResponseHead = Utils::NetworkinManager::NetworkBeans::ResponseHead;

    // The form if an answer to the calls of `attempt` still belongs on it, else none (logged).
    static RegistrationMenu* Expecting(const engine::Ref<RegistrationMenu>& self, unsigned attempt);

    bool Validate();
    // Ends the calls of the current attempt.
    void StopLoader();
    void Finish();
    // Asks whether the login is free; a free login goes on to the registration itself.
    void CheckLogin(const std::string& login);
    void RegisterUser();
    void ActivateReferralCode();
    void EmptyFields();
    void Fail(engine::InputField& field, const std::string& message);

    engine::Ref<engine::InputField> m_LoginInput;
    engine::Ref<engine::InputField> m_EmailInput;
    engine::Ref<engine::InputField> m_PasswordInput;
    engine::Ref<engine::InputField> m_ReferralInput;
    engine::Ref<engine::Button> m_RegisterButton;
    engine::Ref<engine::Button> m_BackButton;
    engine::Ref<engine::Toggle> m_PrivacyPolicyToggle;
    engine::Ref<engine::Button> m_PrivacyPolicyLink;
    engine::Ref<Loader> m_Loader;
    bool m_IsErrorOccured = false;
    // Numbers the presses of register that sent a call: answers count only for the latest one,
    // and only while the form has stayed shown since.
    unsigned m_Attempt = 0;
    bool m_IsWaiting = false;
};

} // namespace UI
