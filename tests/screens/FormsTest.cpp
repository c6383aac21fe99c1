/*
 * Drives the sign-in and registration forms as a player would, by typing into fields and pressing
 * buttons, against scripted server answers. The fixture builds the forms, shows the sign-in form
 * and records each closing it reports. A typical test sets answers with Answer, presses a button,
 * lets the replies arrive with Answered, and then looks at the screen, the stored records and the
 * list of calls. The last group holds one answer back until the player has left the form, and
 * checks that the late reply changes nothing.
 */
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/MenuScreensBuilder.h"
#include "game/UI/MenuScripts/AuthorizationMenu.h"
#include "game/UI/MenuScripts/RegistrationMenu.h"
#include "game/Utils/UserManager.h"
#include "tests/screens/ServerFixture.h"

namespace {

using engine::Log;
using UI::RegistrationMenu;

TEST(EmailRule, AcceptsAndRefusesAsAPersonWouldExpect) {
    // The cases ask for exactly one @ with text on both sides, no white space at either end,
    // Unicode spaces included, and no angle bracket or quote. A space inside is accepted, and the
    // domain needs no dot. Some literals are split after a \x escape because the escape takes in
    // as many hex digits as follow: without the split, the c of "cole" or the a of "a@b" would
    // become part of the byte.
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"a@b", true},
        {"a b@c", true},
        {"anna@localhost", true},
        {"\xC3\xA9l\xC3\xA8ve@\xC3\xA9"
         "cole",
         true},
        {"", false},
        {"@b", false},
        {"a@", false},
        {"a@@b", false},
        {"a@b@c", false},
        {" a@b", false},
        {"a@b ", false},
        {"a@b\t", false},
        {"\xC2\xA0"
         "a@b",
         false},                    // no-break space
        {"a@b\xE3\x80\x80", false}, // ideographic space
        {"a<b@c", false},
        {"\"a\"@b", false},
        {"ab", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegistrationMenu::IsValidEmail(c.email), c.valid) << '"' << c.email << '"';
    }
}

// Both forms of the mobile layout, the sign-in form shown as the menu shows it.
class FormsTest : public screenstest::ServerFixture {
  protected:
    FormsTest() {
        engine::GameObject& root = Scene().CreateObject("MobileCanvases");
        signIn = &Scenes::MenuScreensBuilder::Authorization(Scene(), root, true);
        // Keeps the argument of each closing, so a test can check how often the form closed as
        // well as how: true with a signed-in user, false without.
        signIn->authorizationMenuClosedDelegate +=
            [this](bool isAuthorized) { closed.push_back(isAuthorized); };
        signIn->GetGameObject().SetActive(true);
        Frame();
    }

    // The name may be a longer path, such as "PrivacyPolicy/PrivacyPolicyToggle". A missing part
    // throws with its form and name, which fails the one test with a readable reason instead of
    // following a null pointer.
    static engine::GameObject& Part(const std::string& form, const std::string& name) {
        engine::GameObject* found = engine::FindObject(form + "/SafeAreaPanel/Panel/" + name);
        if (found == nullptr) {
            throw std::runtime_error("no " + form + " " + name);
        }
        return *found;
    }
    static engine::InputField& Field(const std::string& form, const std::string& name) {
        return *Part(form, name).GetComponent<engine::InputField>();
    }
    static void Type(const std::string& form, const std::string& name, const std::string& text) {
        Field(form, name).SetText(text);
    }
    // Passes on whether the button took the press. It is false for a disabled button, such as the
    // register button while the privacy box is not ticked.
    static bool Press(const std::string& form, const std::string& name) {
        return Part(form, name).GetComponent<engine::Button>()->Press();
    }
    static engine::Text& ErrorLine(const std::string& form) {
        return *Part(form, "ErrorText").GetComponent<engine::Text>();
    }
    // The error line, or "" while it is hidden.
    static std::string ShownError(const std::string& form) {
        engine::Text& line = ErrorLine(form);
        return line.GetGameObject().ActiveSelf() ? line.GetText() : "";
    }
    // Asks for both halves of the error look, the field's error picture and reddish text. A field
    // that has changed just one of them counts as not marked.
    static bool Marked(const std::string& form, const std::string& name) {
        engine::InputField& field = Field(form, name);
        const auto& back = field.GetComponent<engine::UiImage>()->GetSprite();
        return back && back->Name().find("input_error") != std::string::npos &&
               field.TextComponent()->GetColor().r > 0.5f;
    }
    // Also used on forms that are hidden, so the lookup has to find inactive objects.
    static bool Shown(const std::string& form) { return engine::FindObject(form)->ActiveSelf(); }

    // Goes through the button of the sign-in form, so that form must be showing. It also ticks the
    // privacy box, without which the register button takes no press; a test about the box has to
    // open the form itself.
    void OpenRegistration() {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(Press(Auth, "RegisterButton"));
        Frame();
        Part(Reg, "PrivacyPolicy/PrivacyPolicyToggle")
            .GetComponent<engine::Toggle>()
            ->SetIsOn(true);
    }
    // Sets all four fields, so leaving out the referral code empties that field instead of keeping
    // an earlier entry. Setting a field counts as typing and clears an input error that is
    // showing.
    void FillRegistration(const std::string& login, const std::string& email,
                          const std::string& password, const std::string& referral = "") {
        Type(Reg, "LoginInput", login);
        Type(Reg, "EmailInput", email);
        Type(Reg, "PasswordInput", password);
        Type(Reg, "ReferralInput", referral);
    }
    // Writes the credentials record directly, with no form and no server call, as if the player
    // had signed in earlier.
    void SignInAs(const std::string& login) {
        Utils::UserManager::AuthorizationBean credentials;
        credentials.login = login;
        credentials.password = "pw";
        ASSERT_TRUE(Utils::UserManager::SaveUserAuthData(credentials));
    }

    static constexpr const char* Auth = "AuthorizationCanvas";
    static constexpr const char* Reg = "RegistrationCanvas";
    UI::AuthorizationMenu* signIn = nullptr;
    // One entry for each closing, oldest first; empty means that the opener was never told
    // anything.
    std::vector<bool> closed;
};

// The first case leaves both fields empty and expects the login message, which fixes the order of
// the checks.
TEST_F(FormsTest, SignInChecksTheLoginFirstThenThePasswordAndSendsNothing) {
    const struct {
        const char* login;
        const char* password;
        const char* message;
        const char* marked;
    } cases[] = {
        {"", "", "Login field cant be empty", "LoginInput"},
        {"", "pw", "Login field cant be empty", "LoginInput"},
        {"anna", "", "Password field cant be empty", "PasswordInput"},
    };
    for (const auto& c : cases) {
        Type(Auth, "LoginInput", c.login);
        Type(Auth, "PasswordInput", c.password);
        Press(Auth, "SignInButton");
        EXPECT_EQ(ShownError(Auth), c.message);
        for (const char* name : {"LoginInput", "PasswordInput"}) {
            // Checks both fields each time, so exactly the one at fault may be marked.
            EXPECT_EQ(Marked(Auth, name), std::string(name) == c.marked) << c.message << name;
        }
        Type(Auth, "LoginInput", "x"); // clears the error for the next case
    }
    // Gives a request sent by mistake the chance to arrive before the calls are counted.
    Answered();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FormsTest, RegistrationChecksLoginThenEmailThenPasswordAndSendsNothing) {
    OpenRegistration();
    // Each case is also wrong in the fields checked later: the first has a bad address and no
    // password besides the empty login. Only the first fault in the order may be reported and
    // marked.
    const struct {
        const char* login;
        const char* email;
        const char* password;
        const char* message;
        const char* marked;
    } cases[] = {
        {"", "not an email", "", "Login field cant be empty", "LoginInput"},
        {"anna", "anna", "", "Email is not valid", "EmailInput"},
        {"anna", "anna@x", "", "Password field cant be empty", "PasswordInput"},
    };
    for (const auto& c : cases) {
        FillRegistration(c.login, c.email, c.password, "");
        Press(Reg, "RegisterButton");
        EXPECT_EQ(ShownError(Reg), c.message);
        for (const char* name : {"LoginInput", "EmailInput", "PasswordInput", "ReferralInput"}) {
            EXPECT_EQ(Marked(Reg, name), std::string(name) == c.marked) << c.message << name;
        }
        // The loading screen must not appear for entries that are refused on the spot.
        EXPECT_FALSE(engine::FindObject("RegistrationLoaderCanvas")->ActiveSelf());
        Type(Reg, "ReferralInput", "x");
    }
    Answered();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FormsTest, TypingAfterAnInputErrorRestoresEveryFieldOnceButKeepsAServerMessage) {
    Press(Auth, "SignInButton");
    ASSERT_TRUE(Marked(Auth, "LoginInput"));
    // Types into the password field although the login field is the marked one; any change to the
    // form clears the error.
    Type(Auth, "PasswordInput", "p");
    EXPECT_FALSE(Marked(Auth, "LoginInput"));
    EXPECT_EQ(ShownError(Auth), "");
    // The old message stays in the hidden line, so tests must ask ShownError and not read the text
    // alone.
    EXPECT_EQ(ErrorLine(Auth).GetText(), "Login field cant be empty") << "only hidden";

    Answer("authenticate", Refused("Wrong login or password"));
    Type(Auth, "LoginInput", "anna");
    Press(Auth, "SignInButton");
    Answered();
    EXPECT_EQ(ShownError(Auth), "Wrong login or password");
    EXPECT_TRUE(Log::Contains(Log::Level::Error, "Error message Wrong login or password"));
    // A message from the server is not tied to a field, so typing must leave it in place, unlike
    // the input error above.
    Type(Auth, "PasswordInput", "pw");
    EXPECT_EQ(ShownError(Auth), "Wrong login or password");
    EXPECT_EQ(Field(Auth, "LoginInput").GetText(), "anna");
    EXPECT_TRUE(Shown(Auth));
    // A refused sign-in stores nothing, and the opener is not told that the form closed.
    EXPECT_FALSE(Utils::UserManager::GetUserAuthData());
    EXPECT_TRUE(closed.empty());
}

TEST_F(FormsTest, AHintLooksTheSameBeforeAndAfterAnError) {
    // Taken before any error has been shown, as the look to which the field must return. The four
    // parts are compared without tolerance, so a colour that comes back slightly different fails.
    const engine::Color before = Field(Auth, "LoginInput").Placeholder()->GetColor();
    Press(Auth, "SignInButton");
    ASSERT_TRUE(Marked(Auth, "LoginInput"));
    Type(Auth, "PasswordInput", "p");
    const engine::Color after = Field(Auth, "LoginInput").Placeholder()->GetColor();
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
    EXPECT_EQ(after.a, before.a);
}

// The error look's warning icon (input_error.svg: from 432 of 480 across) never covers the
// hint or the typed text, and the first field keeps clear of the panel's title band.
TEST_F(FormsTest, TheFieldsKeepClearOfTheErrorIconAndTheTitleBand) {
    OpenRegistration();
    // The stored login is the one typed below and the referral code is left empty. That leads to
    // the referral error, which marks the last field of the form.
    SignInAs("anna");
    FillRegistration("anna", "anna@example.com", "secret1");
    Press(Reg, "RegisterButton");
    ASSERT_EQ(ShownError(Reg), "Referral code can't be empty");
    ASSERT_TRUE(Marked(Reg, "ReferralInput"));
    // Lets the error look settle for a frame before positions are measured.
    Frame();
    engine::InputField& referral = Field(Reg, "ReferralInput");
    const engine::UiRect field = referral.GetComponent<engine::RectTransform>()->Rect();
    // The icon begins at nine tenths of the field's width: in a field 300 wide that starts at 100,
    // it begins at 370.
    const float icon = field.x + field.width * 432.0f / 480.0f;
    const engine::Text& hint = *referral.Placeholder();
    // The hint is measured by the width its text really takes, the typed text in the next check by
    // its whole box, since what a player types may fill it.
    EXPECT_LE(hint.Rect().x + hint.CurrentFit().size.x, icon) << hint.GetText();
    EXPECT_LE(referral.TextComponent()->Rect().XMax(), icon);

    for (const char* form : {Auth, Reg}) {
        const engine::UiRect panel = Part(form, "LoginInput")
                                         .GetTransform()
                                         .Parent()
                                         ->GetGameObject()
                                         .GetComponent<engine::RectTransform>()
                                         ->Rect();
        // Y grows upwards, so the band is the top 116 of 800 parts of the panel. On a panel 800
        // high that starts at 0 its lower edge is 684, and the field's top may reach 672 at most.
        const float band = panel.YMax() - panel.height * 116.0f / 800.0f;
        EXPECT_LE(Part(form, "LoginInput").GetComponent<engine::RectTransform>()->Rect().YMax(),
                  band - 12.0f)
            << form;
    }
}

TEST_F(FormsTest, ASuccessfulSignInStoresTheAnswerAndTheTypedCredentials) {
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":4}})"));
    Type(Auth, "LoginInput", "anna");
    Type(Auth, "PasswordInput", "secret");
    Press(Auth, "SignInButton");
    // Checked before Answered, while the request is still open: the shield must go up with the
    // press.
    EXPECT_TRUE(engine::FindObject("AuthorizationCanvas/LoaderShield")->ActiveSelf())
        << "the form is shielded";
    Answered();

    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_FALSE(Shown(Auth));
    const auto stored = Utils::UserManager::GetUserAuthData();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->login, "anna");
    EXPECT_EQ(stored->password, "secret");
    // The answer names no wallet, so the lives come from its appLives.
    EXPECT_EQ(Utils::UserManager::GetNumberOfLifes(), 4);
    // The typed credentials must not stay in the fields once they have been used.
    EXPECT_EQ(Field(Auth, "LoginInput").GetText(), "");
    EXPECT_EQ(Field(Auth, "PasswordInput").GetText(), "");
}

TEST_F(FormsTest, RegistrationWhoseReferralFailsIsRetriedWithTheReferralOnly) {
    Answer("checkLogin", Ok());
    Answer("register", Ok());
    // The account is created before this refusal, so the form is left half done: registered, but
    // without a referral.
    Answer("activateReferralCode", Refused("Unknown code"));
    OpenRegistration();
    FillRegistration("bob", "bob@x", "pw", "FRIEND1");
    Press(Reg, "RegisterButton");
    Answered();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"checkLogin", "register", "activateReferralCode"}));
    EXPECT_TRUE(Shown(Reg));
    EXPECT_EQ(ShownError(Reg), "") << "a failed referral shows no message";
    EXPECT_FALSE(engine::FindObject("RegistrationLoaderCanvas")->ActiveSelf());
    // The credentials are stored as soon as registration succeeds, not after the referral. They
    // are what lets the second press recognise the account as the player's own.
    ASSERT_TRUE(Utils::UserManager::GetUserAuthData());
    EXPECT_EQ(Utils::UserManager::GetUserData()->lives, 0);

    Answer("activateReferralCode", Ok());
    Press(Reg, "RegisterButton");
    Answered();
    // Three calls from the first press and one from the second. A repeated login check would find
    // the player's own login taken.
    EXPECT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls().back(), "activateReferralCode");
    EXPECT_NE(Requests().back().body.find(R"("referralCode":"FRIEND1")"), std::string::npos);
    EXPECT_FALSE(Shown(Reg));
    EXPECT_FALSE(Shown(Auth));
    EXPECT_EQ(closed, std::vector<bool>{true}) << "the opener sees a signed-in user";
    EXPECT_EQ(Field(Reg, "ReferralInput").GetText(), "");
}

TEST_F(FormsTest, TheSignedInUsersOwnLoginNeedsAReferralCode) {
    // With the typed login equal to the stored one, the form treats the account as registered and
    // has only the referral left to send. An empty code is then an error, found without asking the
    // server, while for a new account the field may stay empty.
    SignInAs("bob");
    OpenRegistration();
    FillRegistration("bob", "bob@x", "pw", "");
    Press(Reg, "RegisterButton");
    Answered();
    EXPECT_EQ(ShownError(Reg), "Referral code can't be empty");
    EXPECT_TRUE(Marked(Reg, "ReferralInput"));
    EXPECT_FALSE(engine::FindObject("RegistrationLoaderCanvas")->ActiveSelf());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FormsTest, ATakenLoginOrARefusedRegistrationKeepsTheFormOpen) {
    OpenRegistration();
    // The server's wording must not appear: a refused login check shows the form's own fixed
    // message and marks the login field.
    Answer("checkLogin", Refused("whatever the server says"));
    FillRegistration("bob", "bob@x", "pw");
    Press(Reg, "RegisterButton");
    Answered();
    EXPECT_EQ(ShownError(Reg), "This login has already been taken");
    EXPECT_TRUE(Marked(Reg, "LoginInput"));

    Answer("checkLogin", Ok());
    // Here the server's wording is shown as it is, and no field is blamed for it.
    Answer("register", Refused("E-mail already registered"));
    Type(Reg, "LoginInput", "bobby");
    Press(Reg, "RegisterButton");
    Answered();
    EXPECT_EQ(ShownError(Reg), "E-mail already registered");
    EXPECT_FALSE(Marked(Reg, "LoginInput"));
    EXPECT_TRUE(Shown(Reg));
    EXPECT_FALSE(engine::FindObject("RegistrationLoaderCanvas")->ActiveSelf());
    EXPECT_FALSE(Utils::UserManager::GetUserAuthData());
}

TEST_F(FormsTest, AnUnreadableCredentialsFileCountsAsSignedOutAndIsKept) {
    const auto file = DataFolder() / "AuthorizationBean.banana";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // form looks at the file.
    std::ofstream(file) << "not a record";
    Answer("checkLogin", Ok());
    // Refused on purpose, because a successful registration would store new credentials in this
    // file and the last check could not tell whether it had been kept.
    Answer("register", Refused("Try again later"));
    OpenRegistration();
    FillRegistration("bob", "bob@x", "pw", "");
    Press(Reg, "RegisterButton");
    Answered();
    // Both calls are made, as for a player who is signed out, although a credentials file exists.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"checkLogin", "register"}));
    EXPECT_TRUE(Logged(Log::Level::Error, "Stored sign-in data cannot be read"));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a record");
}

// Leaving a form forgets what was typed and its error: the next player to open it (after Back,
// or after a sign-out) finds it empty.
TEST_F(FormsTest, LeavingAFormForgetsTheTypedCredentials) {
    Type(Auth, "LoginInput", "anna");
    Type(Auth, "PasswordInput", "secret");
    OpenRegistration();
    FillRegistration("bob", "bob@x", "hunter22", "FRIEND1");
    // The entries are valid and Back follows at once, with no wait for an answer, so the fields
    // must be emptied even though registering has begun.
    Press(Reg, "RegisterButton");
    ASSERT_TRUE(Press(Reg, "BackButton"));
    Frame();
    for (const char* name : {"LoginInput", "EmailInput", "PasswordInput", "ReferralInput"}) {
        EXPECT_EQ(Field(Reg, name).GetText(), "") << name;
    }
    EXPECT_TRUE(Shown(Auth));
    // Pressed without typing again: the login error shows that the entries made before the
    // registration form opened are gone as well.
    Press(Auth, "SignInButton");
    ASSERT_EQ(ShownError(Auth), "Login field cant be empty");
    Type(Auth, "LoginInput", "anna");
    Type(Auth, "PasswordInput", "secret");
    ASSERT_TRUE(Press(Auth, "BackButton"));
    // Switches the form on again the way the fixture does, standing in for the next player who
    // opens it.
    signIn->GetGameObject().SetActive(true);
    Frame();
    EXPECT_EQ(Field(Auth, "LoginInput").GetText(), "");
    EXPECT_EQ(Field(Auth, "PasswordInput").GetText(), "");
    EXPECT_EQ(ShownError(Auth), "");
    EXPECT_FALSE(Marked(Auth, "LoginInput"));
}

TEST_F(FormsTest, TheCheckboxGatesRegisteringAndTheLinkOpensThePolicy) {
    // Does not use OpenRegistration, which would tick the box that this test needs unticked.
    ASSERT_TRUE(Press(Auth, "RegisterButton"));
    Frame();
    auto& toggle = *Part(Reg, "PrivacyPolicy/PrivacyPolicyToggle").GetComponent<engine::Toggle>();
    EXPECT_FALSE(toggle.IsOn());
    FillRegistration("bob", "bob@x", "pw");
    EXPECT_FALSE(Press(Reg, "RegisterButton"));
    // Raises the event of pressing Enter in the field, which bypasses the disabled button and so
    // needs its own check of the box.
    Field(Reg, "PasswordInput").onSubmit.Invoke("pw");
    // Ticking the box enables the button but must not carry out the attempts refused before it.
    toggle.SetIsOn(true);
    EXPECT_TRUE(Part(Reg, "RegisterButton").GetComponent<engine::Button>()->Interactable());
    Answered();
    EXPECT_TRUE(Calls().empty()) << "neither the button nor Enter registers";

    ASSERT_TRUE(Press(Reg, "PrivacyPolicy/PrivacyPolicyLink"));
    EXPECT_EQ(engine::Application::LastOpenedUrl(), PrivacyUrl);
}

TEST_F(FormsTest, BackLeadsFromRegistrationToSignInAndFromSignInToTheOpener) {
    OpenRegistration();
    EXPECT_FALSE(Shown(Auth));
    ASSERT_TRUE(Press(Reg, "BackButton"));
    EXPECT_FALSE(Shown(Reg));
    EXPECT_TRUE(Shown(Auth));
    // Moving between the two forms is not a closing, so the opener hears nothing yet.
    EXPECT_TRUE(closed.empty());

    // Makes the trip a second time, so the sign-in form has been shown repeatedly before its Back
    // is pressed. Button listeners added again at each showing would report more than one closing.
    OpenRegistration();
    ASSERT_TRUE(Press(Reg, "BackButton"));
    ASSERT_TRUE(Press(Auth, "BackButton"));
    EXPECT_FALSE(Shown(Auth));
    EXPECT_EQ(closed, std::vector<bool>{false}) << "the sign-in form listens once per opening";
}

} // namespace

namespace {

// An answer that comes back after the player left the form, however they left it: nothing is
// stored for the form that was left and the screens stay as the player left them.
struct LateFormAnswer {
    // Back uses the form's own button, ToRegistration goes from sign-in to the other form, and
    // OtherScene loads a scene in which neither form exists.
    enum class Leave { Back, ToRegistration, OtherScene };
    const char* name;
    bool registration;        // the registration form is left, else the sign-in form
    const char* held;         // the call whose answer comes late
    Leave leave;              //
    const char* otherLogin;   // signed in another way meanwhile, if anyone
    // Also the exact total expected at the end, so a held registration with 2 allows the login
    // check and the registration but nothing after them.
    std::size_t callsAtLeast; // the calls made in all

    // Lets GoogleTest print the case by name instead of by its bytes.
    friend void PrintTo(const LateFormAnswer& c, std::ostream* out) { *out << c.name; }
};

// FormsTest is a fixture already, so only the parameter interface is added to it.
class LateFormAnswerTest : public FormsTest, public testing::WithParamInterface<LateFormAnswer> {};

TEST_P(LateFormAnswerTest, StoresNothingForTheFormThePlayerLeft) {
    using Leave = LateFormAnswer::Leave;
    const LateFormAnswer& c = GetParam();
    Engine().Scenes().Register("Other", [](engine::Scene&) {});
    // The scripted answers are all successes, so leaving the form is the one thing that can keep
    // the result from being stored.
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":4}})"));
    Answer("checkLogin", Ok());
    Answer("register", Ok());
    HoldAnswers(c.held);
    const char* form = c.registration ? Reg : Auth;
    if (c.registration) {
        OpenRegistration();
        FillRegistration("anna", "anna@x", "secret");
        ASSERT_TRUE(Press(Reg, "RegisterButton"));
    } else {
        Type(Auth, "LoginInput", "anna");
        Type(Auth, "PasswordInput", "secret");
        ASSERT_TRUE(Press(Auth, "SignInButton"));
    }
    // Waits until the held call has been sent. Leaving earlier would test a request that was never
    // made.
    WaitForCalls(c.callsAtLeast);
    switch (c.leave) {
    case Leave::Back:
        ASSERT_TRUE(Press(form, "BackButton"));
        break;
    case Leave::ToRegistration:
        OpenRegistration();
        break;
    case Leave::OtherScene:
        Engine().Scenes().LoadScene("Other");
        Frame();
        break;
    }
    // Happens while the answer is still held back: a late answer that was stored after all would
    // replace this login with "anna".
    if (c.otherLogin != nullptr) {
        SignInAs(c.otherLogin);
    }
    ReleaseAnswers();
    Answered();

    EXPECT_EQ(Calls().size(), c.callsAtLeast) << "nothing more is sent for a form left";
    const auto stored = Utils::UserManager::GetUserAuthData();
    // The word "none" stands for no stored credentials on both sides of the comparison.
    EXPECT_EQ(stored ? stored->login : "none", std::string(c.otherLogin ? c.otherLogin : "none"));
    EXPECT_FALSE(Utils::UserManager::GetUserData());
    // The forms went away with their scene, so the screen checks below would have nothing to look
    // at.
    if (c.leave == Leave::OtherScene) {
        return;
    }
    EXPECT_FALSE(Shown(form));
    // Only Back on the sign-in form tells the opener, with false. Back on the registration form
    // leads to sign-in, and going on to registration is not a closing.
    EXPECT_EQ(closed, c.leave == Leave::Back && !c.registration ? std::vector<bool>{false}
                                                                : std::vector<bool>{});
    EXPECT_FALSE(engine::FindObject("RegistrationLoaderCanvas")->ActiveSelf());
    // Coming back must find a usable form: a shield put up for the abandoned request may not
    // remain, and the login typed for it must be gone.
    engine::FindObject(form)->SetActive(true); // the player comes back to it
    Seconds(1);
    EXPECT_FALSE(engine::FindObject("AuthorizationCanvas/LoaderShield")->ActiveSelf())
        << "the form takes presses again";
    EXPECT_EQ(Field(form, "LoginInput").GetText(), "") << "forgotten once the player left";
}

using Leave = LateFormAnswer::Leave;
// A sign-in makes one call. A registration left during the login check has made one as well, and
// one left during the registration itself has made two. The lambda at the end turns each case name
// into the test's name, which GoogleTest allows to hold letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Forms, LateFormAnswerTest,
    testing::Values(
        LateFormAnswer{"SignInThenBack", false, "authenticate", Leave::Back, nullptr, 1},
        LateFormAnswer{"SignInThenRegisteredAnother", false, "authenticate", Leave::ToRegistration,
                       "bob", 1},
        LateFormAnswer{"SignInThenOtherScene", false, "authenticate", Leave::OtherScene, nullptr,
                       1},
        LateFormAnswer{"LoginCheckThenBack", true, "checkLogin", Leave::Back, nullptr, 1},
        LateFormAnswer{"RegistrationThenBack", true, "register", Leave::Back, nullptr, 2},
        LateFormAnswer{"RegistrationThenOtherScene", true, "register", Leave::OtherScene, nullptr,
                       2}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
