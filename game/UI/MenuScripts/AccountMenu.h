// The account screen of the menu: the signed-in login, the lives and when the next one comes
// back (counting down while the screen is up), and the player's referral code with a button
// that copies it to share. When the awaited life is due, lifeDueDelegate asks the owner to
// fetch the account again (once, and again each time the screen opens until an answer comes);
// whoever opened the screen hears that it closed through
// closerDelegate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace UI {

class AccountMenu : public engine::ComponentOf<AccountMenu> {
  public:
    static constexpr const char* CopiedText = "Copied: share it with your friends!";
    static constexpr const char* NotCopiedText = "Couldn't copy the code.";
    static constexpr const char* NoCodeText = "No code yet";
    // While the server is asked whether the awaited life has come.
    static constexpr const char* LifeDueText = "Checking for a new life…";

    // What the scene sets on the screen.
    struct Authored {
        engine::Text* loginText = nullptr;
        engine::Text* livesText = nullptr;
        engine::Text* nextLifeText = nullptr;
        engine::Text* referralCodeText = nullptr;
        engine::Button* copyButton = nullptr;
        engine::Text* copyResultText = nullptr; // hidden until a copy
        engine::Button* backButton = nullptr;
    };

    explicit AccountMenu(const Authored& authored);

    engine::Event<> closerDelegate;
    engine::Event<> lifeDueDelegate;

    // The next life is `seconds` from now; nothing when none is coming.
    void SetNextLife(std::optional<std::int32_t> seconds);
    // Shows the stored account as it is now.
    void ShowAccount();
    // Bound to the copy button.
    void CopyReferralCode();
    // Bound to the back button: hides the screen, then tells the opener.
    void GoBack();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void ShowNextLife();

    engine::Ref<engine::Text> m_LoginText;
    engine::Ref<engine::Text> m_LivesText;
    engine::Ref<engine::Text> m_NextLifeText;
    engine::Ref<engine::Text> m_ReferralCodeText;
    engine::Ref<engine::Button> m_CopyButton;
    engine::Ref<engine::Text> m_CopyResultText;
    engine::Ref<engine::Button> m_BackButton;
    std::string m_ReferralCode;
    std::optional<float> m_NextLifeAt; // on the game clock
    bool m_AskedForLife = false;
};

} // namespace UI
