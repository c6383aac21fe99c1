/*
 * Runs the sign-in form from the button press to the stored account. A press checks the inputs,
 * shows the loader and starts an authorization routine whose callback leads to
 * AuthorizationAnswered. m_Attempt and m_IsWaiting together decide whether an answer still counts,
 * since the form can be left or submitted again before it arrives. Success stores the data, hides
 * the form and reports true; a failure leaves the form open with the message.
 */
#include "game/UI/MenuScripts/AuthorizationMenu.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/UI/MenuScripts/RegistrationMenu.h"
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"
#include "game/Utils/UserManager.h"

namespace UI {

using Utils::NetworkinManager::ResponseType;

AuthorizationMenu::AuthorizationMenu(const Authored& authored)
    : ComponentOf(authored.look), m_RegistrationMenu(authored.registrationMenu),
      m_Loader(authored.loader), m_LoginInput(authored.loginInput),
      m_PasswordInput(authored.passwordInput), m_SignInButton(authored.signInButton),
      m_RegisterButton(authored.registerButton), m_BackButton(authored.backButton) {}

void AuthorizationMenu::Awake() {
    if (m_SignInButton) {
        m_SignInButton->onClick.Add(this, &AuthorizationMenu::OnSignInButtonPressed);
    }
    if (m_RegisterButton) {
        m_RegisterButton->onClick.Add(this, &AuthorizationMenu::OnRegisterButtonClick);
    }
    if (m_BackButton) {
        m_BackButton->onClick.Add(this, &AuthorizationMenu::OnBackButtonPressed);
    }
    for (engine::InputField* field : {m_LoginInput.Get(), m_PasswordInput.Get()}) {
        if (field != nullptr) {
            field->onValueChanged += [this](const std::string&) { OnInputValueChanged(); };
            // Submitting from either field acts as the sign-in button, with the same checks.
            field->onSubmit += [this](const std::string&) { OnSignInButtonPressed(); };
        }
    }
}

void AuthorizationMenu::OnSignInButtonPressed() {
    if (!m_LoginInput || !m_PasswordInput) {
        return;
    }
    // Login comes first, so with both fields empty only the login is marked.
    if (m_LoginInput->GetText().empty()) {
        IndicateError(*m_LoginInput);
        ShowErrorMessage(std::string("Login ") + FieldCantBeEmpty);
        m_IsErrorOccured = true;
        return;
    }
    if (m_PasswordInput->GetText().empty()) {
        IndicateError(*m_PasswordInput);
        ShowErrorMessage(std::string("Password ") + FieldCantBeEmpty);
        m_IsErrorOccured = true;
        return;
    }
    if (m_Loader) {
        m_Loader->AnimateLoader();
    }
    // Kept as a member because AuthorizationAnswered stores it on success: what is saved is what
    // was sent, even if the fields were edited meanwhile.
    m_UserAuthData = {};
    m_UserAuthData.login = m_LoginInput->GetText();
    m_UserAuthData.password = m_PasswordInput->GetText();
    // The callback keeps its own copy of the number. If attempt 1 is left, OnDisable moves the
    // counter to 2 and the next press to 3, so a late answer to 1 is dropped although the form is
    // waiting again.
    const unsigned attempt = ++m_Attempt;
    m_IsWaiting = true;
    engine::Ref<AuthorizationMenu> self(this);
    StartRoutine(Utils::NetworkinManager::AuthorizationNetworkManager::Authorize(
        m_UserAuthData, [self, attempt](ResponseType type, const std::string& message,
                                        const std::optional<ResponseBean>& response) {
            if (!self || !self->m_IsWaiting || self->m_Attempt != attempt) {
                engine::Log::Info("Sign-in answer for a form that was left: ignored");
                return;
            }
            self->AuthorizationAnswered(type, message, response);
        }));
}

void AuthorizationMenu::OnDisable() {
    // What was typed does not stay for the next player to see.
    for (engine::InputField* field : {m_LoginInput.Get(), m_PasswordInput.Get()}) {
        if (field != nullptr) {
            field->SetText("");
        }
    }
    OnInputValueChanged();
    // Needed besides the call above, which returns early unless an empty field was flagged; a
    // message from the server does not set that flag.
    HideErrorLine();
    if (!m_IsWaiting) {
        return;
    }
    m_IsWaiting = false;
    ++m_Attempt;
    if (m_Loader) {
        m_Loader->HideLoader();
    }
}

void AuthorizationMenu::AuthorizationAnswered(ResponseType type, const std::string& message,
                                              const std::optional<ResponseBean>& response) {
    // Cleared before the form is hidden below, so that OnDisable does not treat an answered
    // sign-in as an abandoned one.
    m_IsWaiting = false;
    if (type == ResponseType::Success) {
        // Drops the figure of an earlier sign-in, in case this answer carries no user.
        m_NextLifeSeconds.reset();
        if (response && response->data && response->data->user) {
            Utils::UserManager::StoreAnsweredUser(*response->data->user);
            m_NextLifeSeconds = response->data->nextLifeSeconds;
        }
        // A failed save is only logged; the user still counts as signed in.
        if (auto saved = Utils::UserManager::SaveUserAuthData(m_UserAuthData); !saved) {
            engine::Log::Error("Sign-in data not stored: " + saved.Error());
        }
        m_LoginInput->SetText("");
        m_PasswordInput->SetText("");
        m_ClosedByRegistration = false;
        GetGameObject().SetActive(false);
        authorizationMenuClosedDelegate.Invoke(true);
    } else {
        engine::Log::Error("Error message " + message);
        ShowErrorMessage(message);
    }
    if (m_Loader) {
        m_Loader->HideLoader();
    }
}

void AuthorizationMenu::OnRegisterButtonClick() {
    if (!m_RegistrationMenu) {
        return;
    }
    // Added at each opening and removed in RegistrationMenuClosed, so one closing is heard once.
    m_RegistrationMenu->closerDelegate.Add(this, &AuthorizationMenu::RegistrationMenuClosed);
    m_RegistrationMenu->GetGameObject().SetActive(true);
    GetGameObject().SetActive(false);
}

// After a registration this form stays hidden and passes the success on to its opener. Otherwise
// it comes back, and the opener hears nothing yet.
void AuthorizationMenu::RegistrationMenuClosed(bool isRegistered) {
    m_RegistrationMenu->closerDelegate.Remove(this, &AuthorizationMenu::RegistrationMenuClosed);
    if (isRegistered) {
        m_ClosedByRegistration = true;
        m_NextLifeSeconds.reset();
        authorizationMenuClosedDelegate.Invoke(true);
    } else {
        GetGameObject().SetActive(true);
    }
}

void AuthorizationMenu::OnBackButtonPressed() {
    m_ClosedByRegistration = false;
    GetGameObject().SetActive(false);
    authorizationMenuClosedDelegate.Invoke(false);
}

void AuthorizationMenu::OnInputValueChanged() {
    if (!m_IsErrorOccured) {
        return;
    }
    m_IsErrorOccured = false;
    // Both inputs must be set here: the flag is raised only in OnSignInButtonPressed, which
    // returns early if either is missing. Both are restored because the flag does not say which
    // one was marked.
    RestoreDefaultInputState(*m_LoginInput);
    RestoreDefaultInputState(*m_PasswordInput);
    HideErrorLine();
}

} // namespace UI
