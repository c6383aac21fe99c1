/*
 * Takes a new player through registration. The register button or Enter checks the fields locally,
 * then a chain of server calls asks about the login, creates the account and, if a referral code
 * was typed, activates it, each call being started from the answer to the one before. m_Attempt
 * and m_IsWaiting tie the answers to the form: a new attempt or closing the form while it waits
 * makes older answers stale, and Expecting drops them. The owner hears the outcome through
 * closerDelegate, true after success and false after the back button.
 */
#include "game/UI/MenuScripts/RegistrationMenu.h"

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/UI/MenuScripts/Loader.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"
#include "game/Utils/UserManager.h"

namespace UI {

using Utils::NetworkinManager::AuthorizationNetworkManager;
using Utils::NetworkinManager::ResponseType;
using Utils::NetworkinManager::NetworkBeans::AuthorizationBean;
using Utils::NetworkinManager::NetworkBeans::RegistrationBean;
using Utils::NetworkinManager::NetworkBeans::UserInfoBean;

namespace {

// The code point that starts at `at`, or 0xFFFD for a broken sequence.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte tells how many bytes follow it; -1 marks a byte from 0x80 to 0xBF, which
    // cannot start a sequence.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    // A sequence cut off by the end of the text counts as broken too: a lone 0xC3 needs one more
    // byte, and 0 + 1 >= 1 stops it before the loop reads past the end.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        length = 1;
        return 0xFFFD;
    }
    // The shifted mask keeps the payload bits of the lead byte. For 0xC2 0xA0, extra is 1, the
    // mask is 0x1F and code starts as 2; the loop then makes it (2 << 6) | 0x20 = 0xA0, the
    // no-break space.
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    length = static_cast<std::size_t>(extra) + 1;
    return code;
}

// The start of the last code point.
std::size_t LastCodePoint(std::string_view text) {
    // The text must not be empty, or size() - 1 would wrap around; IsValidEmail returns early for
    // that case. The loop steps back over at most three continuation bytes, enough for a four-byte
    // sequence.
    std::size_t at = text.size() - 1;
    while (at > 0 && text.size() - at < 4 &&
           (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

bool RegistrationMenu::IsValidEmail(std::string_view email) {
    if (email.empty()) {
        return false;
    }
    std::size_t length = 0;
    const std::size_t last = LastCodePoint(email);
    // Both ends are decoded rather than compared as bytes, so that white space outside ASCII is
    // found as well. The length is not needed here.
    if (IsWhiteSpace(DecodeAt(email, 0, length)) || IsWhiteSpace(DecodeAt(email, last, length))) {
        return false;
    }
    if (email.find_first_of("\"<") != std::string_view::npos) {
        return false;
    }
    const std::size_t at = email.find('@');
    // Exactly one @ is accepted, neither first nor last: "a@b" passes, while "@b", "a@" and
    // "a@b@c" fail.
    return at != std::string_view::npos && email.find('@', at + 1) == std::string_view::npos &&
           at != 0 && at != email.size() - 1;
}

RegistrationMenu::RegistrationMenu(const Authored& authored)
    : ComponentOf(authored.look), m_LoginInput(authored.loginInput),
      m_EmailInput(authored.emailInput), m_PasswordInput(authored.passwordInput),
      m_ReferralInput(authored.referralInput), m_RegisterButton(authored.registerButton),
      m_BackButton(authored.backButton), m_PrivacyPolicyToggle(authored.privacyPolicyToggle),
      m_PrivacyPolicyLink(authored.privacyPolicyLink), m_Loader(authored.loader) {}

void RegistrationMenu::Awake() {
    if (m_RegisterButton) {
        m_RegisterButton->onClick.Add(this, &RegistrationMenu::RegisterButtonClick);
    }
    if (m_BackButton) {
        m_BackButton->onClick.Add(this, &RegistrationMenu::OnBackButtonPressed);
    }
    if (m_PrivacyPolicyLink) {
        m_PrivacyPolicyLink->onClick.Add(this, &RegistrationMenu::OpenPrivacyPolicy);
    }
    if (m_PrivacyPolicyToggle) {
        m_PrivacyPolicyToggle->onValueChanged.Add(this,
                                                  &RegistrationMenu::ChangePrivacyPolicyCheck);
        // The event reports only later changes, so the toggle's starting state is applied to the
        // register button by hand.
        ChangePrivacyPolicyCheck(m_PrivacyPolicyToggle->IsOn());
    }
    for (engine::InputField* field :
         {m_LoginInput.Get(), m_EmailInput.Get(), m_PasswordInput.Get(), m_ReferralInput.Get()}) {
        if (field != nullptr) {
            field->onValueChanged += [this](const std::string&) { OnInputValueChanged(); };
            // Enter registers, as the button would: only with the privacy policy accepted.
            field->onSubmit += [this](const std::string&) {
                if (m_RegisterButton && m_RegisterButton->Interactable()) {
                    RegisterButtonClick();
                }
            };
        }
    }
}

void RegistrationMenu::Fail(engine::InputField& field, const std::string& message) {
    // The flag lets OnInputValueChanged know that there is an error look to undo at the next edit.
    m_IsErrorOccured = true;
    IndicateError(field);
    ShowErrorMessage(message);
}

// Stops at the first field that fails, so one error is shown at a time. The three fields read here
// must exist, and the referral code is left out because it is optional for a new account.
bool RegistrationMenu::Validate() {
    if (m_LoginInput->GetText().empty()) {
        Fail(*m_LoginInput, std::string("Login ") + FieldCantBeEmpty);
        return false;
    }
    if (!IsValidEmail(m_EmailInput->GetText())) {
        Fail(*m_EmailInput, "Email is not valid");
        return false;
    }
    if (m_PasswordInput->GetText().empty()) {
        Fail(*m_PasswordInput, std::string("Password ") + FieldCantBeEmpty);
        return false;
    }
    return true;
}

void RegistrationMenu::RegisterButtonClick() {
    // Validate comes last in the condition because it dereferences the fields that the earlier
    // tests have found.
    if (!m_LoginInput || !m_EmailInput || !m_PasswordInput || !m_ReferralInput || !Validate()) {
        return;
    }
    if (m_Loader) {
        m_Loader->GetGameObject().SetActive(true);
    }
    // The new number must be set before a call starts, since each call captures it for Expecting
    // to compare.
    ++m_Attempt;
    m_IsWaiting = true;
    auto stored = Utils::UserManager::GetUserAuthData();
    // Missing data is the normal state of a signed-out player and is not logged; any other read
    // error is, and registration goes on in both cases.
    if (!stored && !stored.IsMissing()) {
        engine::Log::Error("Stored sign-in data cannot be read, treated as signed out: " +
                           stored.Error());
    }
    // RegisterUser stores the login once the account exists, so pressing register again with the
    // same login skips the availability check and only activates the code. That is why the
    // referral code is required on this path.
    if (stored && stored->login == m_LoginInput->GetText()) {
        if (m_ReferralInput->GetText().empty()) {
            Fail(*m_ReferralInput, "Referral code can't be empty");
            StopLoader();
            return;
        }
        ActivateReferralCode();
        return;
    }
    CheckLogin(m_LoginInput->GetText());
}

RegistrationMenu* RegistrationMenu::Expecting(const engine::Ref<RegistrationMenu>& self,
                                              unsigned attempt) {
    // An answer counts only if the form still exists, is still waiting and has not begun another
    // attempt; callers must return on null.
    if (!self || !self->m_IsWaiting || self->m_Attempt != attempt) {
        engine::Log::Info("Registration answer for a form that was left: ignored");
        return nullptr;
    }
    return self.Get();
}

void RegistrationMenu::CheckLogin(const std::string& login) {
    // The answer captures a Ref and the attempt number instead of this, so that Expecting can test
    // the form before it is used.
    engine::Ref<RegistrationMenu> self(this);
    StartRoutine(AuthorizationNetworkManager::CheckLoginAvailability(
        login, [self, attempt = m_Attempt](ResponseType type, const std::string&,
                                           const std::optional<ResponseHead>&) {
            RegistrationMenu* form = Expecting(self, attempt);
            if (form == nullptr) {
                return;
            }
            if (type != ResponseType::Success) {
                form->Fail(*form->m_LoginInput, "This login has already been taken");
                form->StopLoader();
                return;
            }
            form->RegisterUser();
        }));
}

void RegistrationMenu::RegisterUser() {
    RegistrationBean registration;
    registration.email = m_EmailInput->GetText();
    registration.login = m_LoginInput->GetText();
    registration.password = m_PasswordInput->GetText();
    engine::Ref<RegistrationMenu> self(this);
    // The registration is captured by value: the credentials stored on success are the ones that
    // were sent, even if the fields have been edited since.
    StartRoutine(AuthorizationNetworkManager::RegisterUser(
        registration,
        [self, attempt = m_Attempt, registration](ResponseType type, const std::string& message,
                                                  const std::optional<ResponseHead>&) {
            RegistrationMenu* form = Expecting(self, attempt);
            if (form == nullptr) {
                return;
            }
            if (type != ResponseType::Success) {
                // This shows the server's message without marking a field, so m_IsErrorOccured
                // stays as it was.
                form->ShowErrorMessage(message);
                form->StopLoader();
                return;
            }
            AuthorizationBean credentials;
            credentials.login = registration.login;
            credentials.password = registration.password;
            // A failed save is only logged, because the account already exists on the server by
            // now.
            if (auto saved = Utils::UserManager::SaveUserAuthData(credentials); !saved) {
                engine::Log::Error("Sign-in data not stored: " + saved.Error());
            }
            UserInfoBean user;
            user.login = registration.login;
            user.lives = 0;
            Utils::UserManager::StoreAnsweredUser(user);
            if (!form->m_ReferralInput->GetText().empty()) {
                form->ActivateReferralCode();
                return;
            }
            form->StopLoader();
            form->Finish();
        }));
}

void RegistrationMenu::ActivateReferralCode() {
    // The credentials come from storage and not from the form, so this step depends on an earlier
    // successful save; without one it ends the wait and leaves the form open.
    auto stored = Utils::UserManager::GetUserAuthData();
    if (!stored) {
        engine::Log::Error("No sign-in data to activate the referral code with: " + stored.Error());
        StopLoader();
        return;
    }
    AuthorizationBean credentials = *stored;
    credentials.referralCode = m_ReferralInput->GetText();
    engine::Ref<RegistrationMenu> self(this);
    StartRoutine(AuthorizationNetworkManager::ActivateReferralCode(
        credentials, [self, attempt = m_Attempt](ResponseType type, const std::string&,
                                                 const std::optional<ResponseHead>&) {
            RegistrationMenu* form = Expecting(self, attempt);
            if (form == nullptr) {
                return;
            }
            form->StopLoader();
            // On any other result the form stays open with its fields kept, and register can be
            // pressed again to retry the code.
            if (type == ResponseType::Success) {
                form->Finish();
            }
        }));
}

void RegistrationMenu::Finish() {
    EmptyFields();
    closerDelegate.Invoke(true);
    GetGameObject().SetActive(false);
}

void RegistrationMenu::OnDisable() {
    // What was typed does not stay for the next player to see.
    EmptyFields();
    // Restores the fields' normal look if an error was showing, so the form does not reopen
    // marked.
    OnInputValueChanged();
    // Needed besides the call above, which returns early when the message came from a refused
    // registration and no field was marked.
    HideErrorLine();
    if (!m_IsWaiting) {
        return;
    }
    // Changing the number makes an answer that arrives after closing fail the test in Expecting,
    // even if the form has been opened again and is waiting for a newer one.
    ++m_Attempt;
    StopLoader();
}

void RegistrationMenu::StopLoader() {
    m_IsWaiting = false;
    if (m_Loader) {
        m_Loader->StopAnimating();
    }
}

void RegistrationMenu::EmptyFields() {
    for (engine::InputField* field :
         {m_LoginInput.Get(), m_EmailInput.Get(), m_PasswordInput.Get(), m_ReferralInput.Get()}) {
        if (field != nullptr) {
            field->SetText("");
        }
    }
}

void RegistrationMenu::OnBackButtonPressed() {
    closerDelegate.Invoke(false);
    GetGameObject().SetActive(false);
}

void RegistrationMenu::OnInputValueChanged() {
    // Edits are frequent, so nothing is restored unless Fail has marked a field. After that, one
    // edit in any field clears the look of all four.
    if (!m_IsErrorOccured) {
        return;
    }
    m_IsErrorOccured = false;
    for (engine::InputField* field :
         {m_LoginInput.Get(), m_EmailInput.Get(), m_PasswordInput.Get(), m_ReferralInput.Get()}) {
        // Not tested for null, unlike in EmptyFields: the flag comes from Fail, whose callers run
        // after RegisterButtonClick has found all four fields.
        RestoreDefaultInputState(*field);
    }
    HideErrorLine();
}

void RegistrationMenu::ChangePrivacyPolicyCheck(bool isOn) {
    if (m_RegisterButton) {
        // This also governs Enter, since the submit handler asks the button whether it is
        // interactable.
        m_RegisterButton->SetInteractable(isOn);
    }
}

void RegistrationMenu::OpenPrivacyPolicy() {
    const Utils::ClientSettings* settings = Utils::ClientSettings::Current();
    if (settings == nullptr) {
        engine::Log::Error("No client settings: the privacy policy address is unknown");
        return;
    }
    engine::Application::OpenUrl(settings->privacyPolicyUrl);
}

} // namespace UI
