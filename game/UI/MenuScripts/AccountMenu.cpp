/*
 * Fills the account screen from the data stored in UserManager and runs a countdown to the next
 * life. SetNextLife turns a number of seconds into a moment on the game clock; Update redraws the
 * remaining time and invokes lifeDueDelegate when that moment is reached. m_AskedForLife holds
 * back further requests until SetNextLife or OnEnable clears it. Widgets the scene left unset are
 * skipped.
 */
#include "game/UI/MenuScripts/AccountMenu.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"
#include "game/Utils/UserManager.h"

namespace UI {

using Utils::UserManager;

AccountMenu::AccountMenu(const Authored& authored)
    : m_LoginText(authored.loginText), m_LivesText(authored.livesText),
      m_NextLifeText(authored.nextLifeText), m_ReferralCodeText(authored.referralCodeText),
      m_CopyButton(authored.copyButton), m_CopyResultText(authored.copyResultText),
      m_BackButton(authored.backButton) {}

void AccountMenu::Awake() {
    if (m_CopyButton) {
        m_CopyButton->onClick.Add(this, &AccountMenu::CopyReferralCode);
    }
    if (m_BackButton) {
        m_BackButton->onClick.Add(this, &AccountMenu::GoBack);
    }
}

void AccountMenu::OnEnable() {
    if (m_CopyResultText) {
        m_CopyResultText->GetGameObject().SetActive(false);
    }
    // A life that came due while the screen was closed, or whose fetch brought no answer, is
    // asked for again.
    m_AskedForLife = false;
    ShowAccount();
}

void AccountMenu::Update() {
    ShowNextLife();
    if (m_NextLifeAt && !m_AskedForLife && engine::Time::TimeSinceStart() >= *m_NextLifeAt) {
        // Set before the call: a handler may answer at once through SetNextLife, which clears the
        // flag for the new moment, and setting it afterwards would block that next request.
        m_AskedForLife = true;
        lifeDueDelegate.Invoke();
    }
}

// Without a value the countdown stops and no request follows. Zero seconds is due at the next
// Update.
void AccountMenu::SetNextLife(std::optional<std::int32_t> seconds) {
    m_NextLifeAt.reset();
    if (seconds) {
        m_NextLifeAt = engine::Time::TimeSinceStart() + static_cast<float>(*seconds);
    }
    m_AskedForLife = false;
    ShowAccount();
}

void AccountMenu::ShowAccount() {
    const auto auth = UserManager::GetUserAuthData();
    const auto user = UserManager::GetUserData();
    const std::string login = auth && auth->login ? *auth->login : "";
    // Kept in the member so that CopyReferralCode copies the code that was last shown.
    m_ReferralCode = user && user->referralCode ? *user->referralCode : "";
    if (m_LoginText) {
        m_LoginText->SetText(login);
    }
    if (m_LivesText) {
        m_LivesText->SetText("Lives: " + std::to_string(UserManager::GetNumberOfLifes()));
    }
    if (m_ReferralCodeText) {
        m_ReferralCodeText->SetText(m_ReferralCode.empty() ? NoCodeText : m_ReferralCode);
    }
    if (m_CopyButton) {
        m_CopyButton->SetInteractable(!m_ReferralCode.empty());
    }
    ShowNextLife();
}

// Counted down from the server's answer; once due, the fetch it asked for brings the next, and
// until then no figure is shown.
void AccountMenu::ShowNextLife() {
    if (!m_NextLifeText) {
        return;
    }
    std::optional<std::int32_t> left;
    if (m_NextLifeAt) {
        // Rounded up, so with 0.2 seconds left it gives 1, and it reaches 0 only once the moment
        // has come, in step with the test in Update.
        left = static_cast<std::int32_t>(std::ceil(*m_NextLifeAt - engine::Time::TimeSinceStart()));
    }
    const std::string text =
        left && *left <= 0 ? std::string(LifeDueText) : NoLifeCanvas::NextLifeText(left);
    // Update comes here every frame, while the text changes about once a second.
    if (m_NextLifeText->GetText() != text) {
        m_NextLifeText->SetText(text);
    }
}

void AccountMenu::CopyReferralCode() {
    // The button is disabled without a code, but this method is public and can be called directly.
    if (m_ReferralCode.empty()) {
        return;
    }
    const bool copied = engine::Clipboard::SetText(m_ReferralCode);
    engine::Log::Info(copied ? "Account: the referral code was copied"
                             : "Account: the referral code could not be copied");
    if (m_CopyResultText) {
        m_CopyResultText->SetText(copied ? CopiedText : NotCopiedText);
        m_CopyResultText->GetGameObject().SetActive(true);
    }
}

void AccountMenu::GoBack() {
    GetGameObject().SetActive(false);
    closerDelegate.Invoke();
}

} // namespace UI
