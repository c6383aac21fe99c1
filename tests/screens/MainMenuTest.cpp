/*
 * Opens the menu scene against scripted server answers and uses it as a player would, with button
 * presses, typed text, taps, Escape and window resizes. A test usually stores an account, sets the
 * answers by call name, opens the menu and lets the calls finish before it reads texts and
 * canvases. The order matters: the menu asks for a refresh as it opens, so answers and holds that
 * concern this first call are set beforehand. MainMenuTest has the shared helpers, and two
 * fixtures derived from it cover answers that arrive after a sign-out and the way through the
 * theme selector. Results are judged by the canvas in front, the stored account and the list of
 * calls made.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/Clipboard.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/MenuScene.h"
#include "game/UI/MenuScripts/AccountMenu.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"
#include "game/UI/MenuScripts/SettingsMenu.h"
#include "game/Utils/UserManager.h"
#include "tests/screens/ServerFixture.h"

namespace {

using engine::Log;

// The menu scene of the mobile layout with the holders the app creates at start-up.
class MainMenuTest : public screenstest::ServerFixture {
  protected:
    // The asset holder gets a frame before the menu loads, and the scenes are registered before
    // one is asked for by name. "Game" is an empty scene, so a granted start shows in the active
    // scene's name without the real game being built. A test may call this repeatedly: the holder
    // made by a later call removes itself and the first one stays.
    void Open() {
        Scenes::GameAssetsBuilder::Create(Scene());
        Engine().Scenes().Register(Scenes::MenuScene::Name, Scenes::MenuScene::Build);
        Engine().Scenes().Register("Game", [](engine::Scene&) {});
        Frame();
        Engine().Scenes().LoadScene(Scenes::MenuScene::Name);
        Frames(2);
    }
    // Writes the two account records directly, with no form and no server call. Call it before
    // Open(), so that the menu finds a user when it starts. The figure goes into `lives`, while
    // `appLives` keeps its default.
    void SignIn(int lives) {
        Utils::UserManager::AuthorizationBean credentials;
        credentials.login = "anna";
        credentials.password = "pw";
        ASSERT_TRUE(Utils::UserManager::SaveUserAuthData(credentials));
        Utils::UserManager::UserInfoBean user;
        user.login = "anna";
        user.lives = lives;
        ASSERT_TRUE(Utils::UserManager::SaveUserData(user));
    }
    // Works while the mobile layout is up. In landscape that layout is gone, FindObject returns
    // null for its paths, and the dereference here would crash, so tests look up web canvases by
    // their full path.
    static engine::GameObject& Control(const std::string& name) {
        return *engine::FindObject("MobileCanvases/MenuCanvas/SafeAreaPanel/" + name);
    }
    // Goes straight to the button component without a point on the screen. Tests that care about
    // what lies over a button use input.Tap instead.
    static bool Press(const std::string& name) {
        return Control(name).GetComponent<engine::Button>()->Press();
    }
    static std::string Lives() {
        return Control("LifeCounterCanvas/HeartImage/NumberOfLifes")
            .GetComponent<engine::Text>()
            ->GetText();
    }
    // Counts by name because the list also holds the refresh calls. The list is kept in a local so
    // that both iterators belong to the same vector.
    long Starts() const {
        const std::vector<std::string> calls = Calls();
        return std::count(calls.begin(), calls.end(), "startGame");
    }
    static std::string Caption(const std::string& name) {
        return Control(name + "/Text").GetComponent<engine::Text>()->GetText();
    }
    static engine::GameObject& AccountPart(const std::string& name) {
        return *engine::FindObject("MobileCanvases/AccountCanvas/SafeAreaPanel/Panel/" + name);
    }
    static std::string Account(const std::string& name) {
        return AccountPart(name).GetComponent<engine::Text>()->GetText();
    }
    static bool MenuShown() {
        return engine::FindObject("MobileCanvases/MenuCanvas")->ActiveSelf();
    }
};

TEST_F(MainMenuTest, WithoutAUserTheMenuAsksNothingAndPlayOpensTheSignInForm) {
    Open();
    Answered();
    EXPECT_EQ(Lives(), "0");
    EXPECT_TRUE(Control("Authorization").ActiveSelf());
    EXPECT_FALSE(Control("LogoutButton").ActiveSelf());
    // The menu keeps one layout, the one that fits the shape of the window; the resize tests use a
    // null root to tell which of the two was built.
    EXPECT_EQ(engine::FindObject("WebCanvases"), nullptr) << "the other layout is gone";
    ASSERT_TRUE(Press("PlayButton"));
    EXPECT_TRUE(Log::Contains(Log::Level::Error, "Not authorized"));
    EXPECT_TRUE(engine::FindObject("MobileCanvases/AuthorizationCanvas")->ActiveSelf());
    EXPECT_FALSE(MenuShown());
    // Gives a call that Play might have sent the time to show up before the list is checked for
    // being empty.
    Answered();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MainMenuTest, SettingsReplaceTheMenuOnAPhoneAndReturnToIt) {
    Open();
    ASSERT_TRUE(Press("BottomRow/SettingsButton"));
    engine::GameObject& settings = *engine::FindObject("MobileCanvases/SettingsCanvas");
    EXPECT_TRUE(settings.ActiveSelf());
    EXPECT_FALSE(MenuShown());
    settings.GetComponent<UI::SettingsMenu>()->OnBackButtonPressed();
    EXPECT_FALSE(settings.ActiveSelf());
    EXPECT_TRUE(MenuShown());
    // The handler attached on opening must be gone after the return. If it stayed, the next
    // opening would add a second one and a single Back would be reported twice.
    EXPECT_FALSE(settings.GetComponent<UI::SettingsMenu>()->closerDelegate.HasHandlers());
}

// Escape is the way back: from each screen opened on the menu one press returns to the menu, and
// on the menu itself it does nothing.
TEST_F(MainMenuTest, EscapeClosesTheScreenInFront) {
    // Each pass ends with the menu in front, which is where the next button is pressed.
    Open();
    const struct {
        const char* button;
        const char* opens;
    } cases[] = {
        {"BottomRow/SettingsButton", "SettingsCanvas"},
        {"Authorization", "AuthorizationCanvas"},
        {"LeaderboardButton", "LeaderboardCanvas"},
        {"BottomRow/SkinSelectorButton", "SkinSelectorCanvas"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Press(c.button)) << c.button;
        Frame();
        engine::GameObject& screen = *engine::FindObject(std::string("MobileCanvases/") + c.opens);
        ASSERT_TRUE(screen.ActiveSelf()) << c.opens;
        input.PressKey(SDLK_ESCAPE);
        Frames(2);
        EXPECT_FALSE(screen.ActiveSelf()) << c.opens;
        EXPECT_TRUE(MenuShown()) << c.opens;
    }
    // Now there is no screen left to close. The quit flag is checked too, since Escape on the menu
    // must not end the run.
    input.PressKey(SDLK_ESCAPE);
    Frames(2);
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(Engine().IsQuitting());
}

// Turning the window from portrait to landscape and back rebuilds the menu in the layout of
// each shape, with the screen the player had open still in front.
TEST_F(MainMenuTest, AResizeAcrossTheShapesRebuildsTheMenuWithTheSameScreenInFront) {
    // The last row has no button: it resizes with the menu itself in front, and the Escape at the
    // end of that pass then has nothing to close.
    Open();
    const struct {
        const char* button;
        const char* screen;
        const char* field; // typed into before the resize, where the screen has one
    } cases[] = {
        {"BottomRow/SettingsButton", "SettingsCanvas", nullptr},
        {"BottomRow/SkinSelectorButton", "SkinSelectorCanvas", nullptr},
        {"Authorization", "AuthorizationCanvas", "LoginInput"},
        {nullptr, "MenuCanvas", nullptr},
    };
    // The shown field of that name (the other layout is gone).
    const auto typed = [](const char* field) {
        for (const auto* shown : engine::FindObjectsOfType<engine::InputField>()) {
            // The sign-in and the registration form both have a field named LoginInput, so the
            // name alone is not enough and the field must also be active in the hierarchy. The
            // fallback text makes a missing field readable in the failure message.
            if (shown->GetGameObject().Name() == field &&
                shown->GetGameObject().ActiveInHierarchy()) {
                return shown->GetText();
            }
        }
        return std::string("(no field)");
    };
    for (const auto& c : cases) {
        if (c.button != nullptr) {
            ASSERT_TRUE(Press(c.button)) << c.button;
        }
        Frame();
        if (c.field != nullptr) {
            // Fills the fields of that name without asking which one is shown; `typed` later reads
            // the shown one.
            for (auto* field : engine::FindObjectsOfType<engine::InputField>()) {
                if (field->GetGameObject().Name() == c.field) {
                    field->SetText("anna");
                }
            }
        }
        // 1280 by 720 is wider than high and brings the web layout; 540 by 960 below is higher
        // than wide and brings the mobile one back. The frames after each change let the rebuild
        // happen.
        engine::Screen::SetSize(1280, 720);
        Frames(3);
        EXPECT_EQ(engine::FindObject("MobileCanvases"), nullptr) << c.screen;
        const engine::GameObject* web = engine::FindObject(std::string("WebCanvases/") + c.screen);
        ASSERT_NE(web, nullptr) << c.screen;
        // Checked through the hierarchy, because a canvas with its own flag set is still out of
        // sight under an inactive root.
        EXPECT_TRUE(web->ActiveInHierarchy()) << c.screen;
        if (c.field != nullptr) {
            EXPECT_EQ(typed(c.field), "anna") << "what was typed stays";
        }
        engine::Screen::SetSize(540, 960);
        Frames(3);
        const engine::GameObject* mobile =
            engine::FindObject(std::string("MobileCanvases/") + c.screen);
        ASSERT_NE(mobile, nullptr) << c.screen;
        EXPECT_TRUE(mobile->ActiveInHierarchy()) << c.screen;
        if (c.field != nullptr) {
            EXPECT_EQ(typed(c.field), "anna") << "and back";
        }
        input.PressKey(SDLK_ESCAPE);
        Frames(2);
        EXPECT_TRUE(MenuShown()) << "back from " << c.screen;
    }
}

// The stored account is refreshed from the server as the menu opens: the menu waits for that
// answer before it is rebuilt, so no answer is lost.
TEST_F(MainMenuTest, AResizeWaitsForTheOutstandingCall) {
    SignIn(2);
    // The hold is set before the menu opens, as the refresh goes out on opening. Waiting for the
    // call then makes sure it is really outstanding when the window changes shape.
    HoldAnswers("authenticate");
    Open();
    WaitForCalls(1);
    engine::Screen::SetSize(1280, 720);
    Frames(3);
    EXPECT_NE(engine::FindObject("MobileCanvases"), nullptr) << "rebuilt while a call was out";
    ReleaseAnswers();
    Answered();
    // No second resize is made: the one from before must have been remembered and carried out once
    // the answer was in.
    Frames(3);
    EXPECT_EQ(engine::FindObject("MobileCanvases"), nullptr);
    EXPECT_NE(engine::FindObject("WebCanvases/MenuCanvas"), nullptr);
}

TEST_F(MainMenuTest, QuitOnTheDesktopEndsTheRun) {
    Open();
    ASSERT_TRUE(Control("BottomRow/QuitButton").ActiveSelf()) << "a desktop window can close";
    ASSERT_TRUE(Press("BottomRow/QuitButton"));
    EXPECT_TRUE(Engine().IsQuitting());
}

TEST_F(MainMenuTest, TheStoredAccountIsRefreshedAndSigningOutClearsIt) {
    // The stored record says 2 and the answer says 4, so a counter showing 4 can have its figure
    // from the server alone.
    SignIn(2);
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":4}})"));
    Open();
    // Looked at before the answer is awaited: the stored records are enough for the menu to open
    // as signed in.
    EXPECT_FALSE(Control("Authorization").ActiveSelf());
    Answered();
    EXPECT_EQ(Calls(), std::vector<std::string>{"authenticate"});
    EXPECT_EQ(Lives(), "4");
    EXPECT_FALSE(engine::FindObject("MobileCanvases/LoaderCanvas")->ActiveSelf());

    ASSERT_TRUE(Press("LogoutButton"));
    EXPECT_EQ(Lives(), "0");
    EXPECT_TRUE(Control("Authorization").ActiveSelf());
    EXPECT_FALSE(Control("LogoutButton").ActiveSelf());
    // Signing out must clear the records that the manager hands out as well as the files behind
    // them; a file left over could bring the account back at the next start.
    EXPECT_FALSE(Utils::UserManager::GetUserAuthData());
    EXPECT_FALSE(Utils::UserManager::GetUserData());
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "AuthorizationBean.banana"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "UserInfoBean.banana"));
    ASSERT_TRUE(Press("PlayButton"));
    EXPECT_TRUE(engine::FindObject("MobileCanvases/AuthorizationCanvas")->ActiveSelf());
    Answered();
    EXPECT_EQ(Calls(), std::vector<std::string>{"authenticate"}) << "no start was asked for";
}

// The login opens the account screen: the lives, the next life counting down from the
// server's answer (fetched again when it is due) and the referral code, copied by its button.
TEST_F(MainMenuTest, TheAccountScreenShowsTheLivesCountsDownToTheNextAndCopiesTheCode) {
    // The times follow one countdown of 5 s. After about 1.5 s some 3.5 s remain, which is rounded
    // up to "4 s"; the later wait of 3.7 s brings the total to about 5.2 s, just past the due
    // time, and the second fetch goes out.
    SignIn(2);
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":2,"referralCode":"ANNA-7Q"},)"
                              R"("nextLifeSeconds":5})"));
    Open();
    WaitForCalls(1);
    Answered();
    Seconds(0.5f); // about 1.5 s of the 5 have passed
    EXPECT_EQ(Caption("AccountButton"), "anna");
    ASSERT_TRUE(Press("AccountButton"));
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(Account("LoginText"), "anna");
    EXPECT_EQ(Account("LivesText"), "Lives: 2");
    EXPECT_EQ(Account("NextLifeText"), "Next life in 4 s");
    EXPECT_EQ(Account("ReferralCode/Text"), "ANNA-7Q");
    EXPECT_FALSE(AccountPart("CopyResultText").ActiveSelf());
    ASSERT_TRUE(AccountPart("CopyButton").GetComponent<engine::Button>()->Press());
    EXPECT_EQ(engine::Clipboard::LastCopied(), "ANNA-7Q");
    EXPECT_TRUE(AccountPart("CopyResultText").ActiveSelf());
    EXPECT_EQ(Account("CopyResultText"), UI::AccountMenu::CopiedText);

    // Set before the countdown ends, so that the fetch made at that point finds it. It has no
    // nextLifeSeconds, which empties the line and ends the countdown.
    Answer("authenticate",
           Ok(R"({"user":{"login":"anna","appLives":3,"referralCode":"ANNA-7Q"}})"));
    Seconds(3.7f);
    WaitForCalls(2);
    Answered();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"authenticate", "authenticate"}));
    EXPECT_EQ(Account("LivesText"), "Lives: 3");
    EXPECT_EQ(Account("NextLifeText"), "") << "the lives are full";
    // As long as the first countdown: a repeated one would have asked the server a third time by
    // now.
    Seconds(5);
    EXPECT_EQ(Calls().size(), 2u) << "no life is awaited";

    ASSERT_TRUE(AccountPart("BackButton").GetComponent<engine::Button>()->Press());
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Lives(), "3");

    // Across a turn of the window it stays in front; Escape closes it.
    ASSERT_TRUE(Press("AccountButton"));
    // The canvases now hang under the other root, so they are looked up by full path and not
    // through the helpers.
    engine::Screen::SetSize(1280, 720);
    Frames(3);
    ASSERT_NE(engine::FindObject("WebCanvases/AccountCanvas"), nullptr);
    EXPECT_TRUE(engine::FindObject("WebCanvases/AccountCanvas")->ActiveInHierarchy());
    // A rebuild waits for calls that are out, so whatever the new layout asked for is finished
    // before the window turns again.
    Answered();
    engine::Screen::SetSize(540, 960);
    Frames(3);
    ASSERT_NE(engine::FindObject("MobileCanvases/AccountCanvas"), nullptr);
    EXPECT_TRUE(engine::FindObject("MobileCanvases/AccountCanvas")->ActiveInHierarchy());
    Answered();
    input.PressKey(SDLK_ESCAPE);
    Frames(2);
    EXPECT_TRUE(MenuShown());
    ASSERT_TRUE(Press("LogoutButton"));
    EXPECT_FALSE(Control("AccountButton").ActiveSelf());
}

// Once the awaited life is due the screen shows no figure until the server answers, and a
// fetch that brought no answer is made again when the screen opens again.
TEST_F(MainMenuTest, ADueLifeShowsNoFigureUntilTheServerAnswers) {
    // Of the 3 s about one has passed when the account screen opens, hence "2 s". The wait of 2.2
    // s then goes past the due time and triggers the second fetch.
    SignIn(1);
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":1},"nextLifeSeconds":3})"));
    Open();
    WaitForCalls(1);
    Answered();
    ASSERT_TRUE(Press("AccountButton"));
    EXPECT_EQ(Account("NextLifeText"), "Next life in 2 s");
    // Held before the life is due, so the fetch stays open while the frames below are checked. An
    // old figure or a negative count in a single one of the 30 frames fails the test.
    HoldAnswers("authenticate");
    Seconds(2.2f);
    WaitForCalls(2);
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        ASSERT_EQ(Account("NextLifeText"), UI::AccountMenu::LifeDueText) << "frame " << frame;
    }
    // The held fetch ends with status 500 and an empty body, the case in which the screen learns
    // nothing new.
    Answer("authenticate", "", 500);
    ReleaseAnswers();
    Answered();
    EXPECT_EQ(Account("NextLifeText"), UI::AccountMenu::LifeDueText) << "no answer, no figure";
    // The failed fetch is not repeated while the screen stays open. Without this rule a due life
    // and a failing server would mean a steady stream of calls.
    Seconds(2);
    EXPECT_EQ(Calls().size(), 2u) << "asked once while open";

    ASSERT_TRUE(AccountPart("BackButton").GetComponent<engine::Button>()->Press());
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":2},"nextLifeSeconds":900})"));
    // Opening the screen again is what sends the third call; until its answer is in, the due text
    // must still stand.
    ASSERT_TRUE(Press("AccountButton"));
    EXPECT_EQ(Account("NextLifeText"), UI::AccountMenu::LifeDueText);
    WaitForCalls(3);
    Answered();
    EXPECT_EQ(Account("LivesText"), "Lives: 2");
    // A little less than 900 s is left by now, and rounding up to whole minutes keeps it at 15.
    EXPECT_EQ(Account("NextLifeText"), "Next life in 15 min");
}

TEST_F(MainMenuTest, AnAccountWithoutACodeHasNothingToCopy) {
    SignIn(1);
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":1}})"));
    Open();
    Answered();
    ASSERT_TRUE(Press("AccountButton"));
    // The answer has no referralCode, so the field shows a fixed text, and the copy button is
    // disabled because that text must not be copied as if it were a code.
    EXPECT_EQ(Account("ReferralCode/Text"), UI::AccountMenu::NoCodeText);
    EXPECT_FALSE(AccountPart("CopyButton").GetComponent<engine::Button>()->IsInteractable());
}

// A quick second tap lands on the loader that the first one brought up: the menu's play and the
// selector's play each ask for one start per press, however fast the player taps.
TEST_F(MainMenuTest, ADoubleTapOnPlayAsksForOneStart) {
    // Both rows run against one open menu, so the call count carries on: it reaches 1 and 2 for
    // the menu's button, then 3 and 4 for the selector's.
    const struct {
        const char* opener; // pressed first, if any
        const char* play;
    } cases[] = {
        {nullptr, "MobileCanvases/MenuCanvas/SafeAreaPanel/PlayButton"},
        {"BottomRow/SkinSelectorButton",
         "MobileCanvases/SkinSelectorCanvas/SafeAreaPanel/StartButton"},
    };
    SignIn(3);
    Answer("authenticate", Refused("offline"));
    // A refusal keeps the menu scene loaded, so the button can be tapped again; a granted start
    // would leave for the game.
    Answer("startGame", Refused("Try later"));
    Open();
    Answered();
    int expected = 0;
    for (const auto& c : cases) {
        if (c.opener != nullptr) {
            ASSERT_TRUE(Press(c.opener));
            Frame();
        }
        const auto* button = engine::FindObject(c.play)->GetComponent<engine::RectTransform>();
        // The centre is in the canvas's own units and must be converted to a screen point before
        // it can be tapped. It is worked out once, so the second tap hits the same spot even
        // though the loader is now there.
        const engine::Vector2 centre = button->GetCanvas()->CanvasToScreen(button->Rect().Center());
        input.Tap(centre);
        Frames(2);
        input.Tap(centre);
        Frames(2);
        Answered();
        EXPECT_EQ(Starts(), ++expected) << c.play;
        input.Tap(centre); // once the answer is in, the button takes presses again
        Frames(2);
        Answered();
        EXPECT_EQ(Starts(), ++expected) << c.play;
    }
}

TEST_F(MainMenuTest, PlayingWithoutLivesShowsOneNoticeAndOtherRefusalsOnlyLog) {
    SignIn(0);
    Answer("authenticate", Refused("offline"));
    Open();
    Answered();
    // The notice says when the next life comes, as the answer has it.
    const struct {
        // 841 s is one second more than 14 minutes and is rounded up to 15 min. 45 s is under a
        // minute and stays in seconds. Without the figure the line is empty.
        const char* data;
        const char* nextLife;
    } refusals[] = {
        {R"({"user":{"login":"anna","lives":0},"nextLifeSeconds":841})", "Next life in 15 min"},
        {R"({"user":{"login":"anna","lives":0},"nextLifeSeconds":45})", "Next life in 45 s"},
        {R"({"user":{"login":"anna","lives":0}})", ""},
    };
    for (const auto& refusal : refusals) {
        Answer("startGame", Refused("You have no lives left", refusal.data));
        ASSERT_TRUE(Press("PlayButton"));
        Answered();
        const auto notices = engine::FindObjectsOfType<UI::NoLifeCanvas>();
        // The count must be 1 in each pass, so notices from earlier refusals do not pile up.
        ASSERT_EQ(notices.size(), 1u) << refusal.data;
        const engine::Transform* label = notices.front()->GetTransform().Find("Panel/NextLife");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetGameObject().GetComponent<engine::Text>()->GetText(), refusal.nextLife);
        EXPECT_FALSE(MenuShown());
        // Closing the notice brings the menu back, from where the next pass presses Play again.
        notices.front()->OnBackPressed();
        EXPECT_TRUE(MenuShown());
    }
    // Emptied so that the message found below must come from the "Try later" refusal and not from
    // an earlier step.
    Log::Clear();
    Answer("startGame", Refused("Try later"));
    ASSERT_TRUE(Press("PlayButton"));
    Answered();
    EXPECT_TRUE(Log::Contains(Log::Level::Error, "Can't start game..."));
    EXPECT_TRUE(MenuShown());

    Answer("startGame", Ok(R"({"user":{"login":"anna","lives":3}})"));
    ASSERT_TRUE(Press("PlayButton"));
    Answered();
    EXPECT_EQ(Engine().Scenes().ActiveSceneName(), "Game");
    // The answer's 3 replaces the 0 that was stored by SignIn, and it must be there by the time
    // the game scene is active.
    EXPECT_EQ(Utils::UserManager::GetUserData()->lives, 3) << "stored before the game loads";
}

} // namespace

namespace {

// An answer that comes back after the player signed out, or after someone else signed in, was
// asked for another user: it leaves the stored records and the menu as they are.
struct LateAnswer {
    const char* name;
    bool play;            // the request is a start asked for by the play button, else the refresh
    const char* nextUser; // who signs in before the answer arrives, if anyone

    // GoogleTest finds this friend through the argument's type and prints the case name in failure
    // messages, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const LateAnswer& c, std::ostream* out) { *out << c.name; }
};

// MainMenuTest already brings in testing::Test, so the parameter interface is added by itself;
// testing::TestWithParam would bring in that base a second time.
class LateAnswerTest : public MainMenuTest, public testing::WithParamInterface<LateAnswer> {};

TEST_P(LateAnswerTest, LeavesTheStoredRecordsAndTheMenuAlone) {
    const LateAnswer& c = GetParam();
    // The figures differ so that a wrong write can be traced: 2 is the stored account, 4 comes
    // from the refresh, 1 from the start, and 7 belongs to the next user.
    SignIn(2);
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":4}})"));
    Answer("startGame", Ok(R"({"user":{"login":"anna","lives":1}})"));
    if (c.play) {
        Open();
        // The refresh is answered before the hold begins, which leaves the start as the one
        // outstanding call. WaitForCalls counts from the beginning, so 2 stands for the refresh
        // plus the start.
        Answered();
        HoldAnswers();
        ASSERT_TRUE(Press("PlayButton"));
        WaitForCalls(2);
    } else {
        // The refresh is sent as the menu opens, so the hold has to be in place before that.
        HoldAnswers();
        Open();
        WaitForCalls(1);
    }
    ASSERT_TRUE(Press("LogoutButton"));
    if (c.nextUser != nullptr) {
        // Written straight to the records, past the menu. The menu is not told of this user and
        // keeps its signed-out look.
        Utils::UserManager::AuthorizationBean credentials;
        credentials.login = c.nextUser;
        credentials.password = "pw2";
        ASSERT_TRUE(Utils::UserManager::SaveUserAuthData(credentials));
        Utils::UserManager::UserInfoBean user;
        user.login = c.nextUser;
        user.appLives = 7;
        ASSERT_TRUE(Utils::UserManager::SaveUserData(user));
    }
    ReleaseAnswers();
    Answered();

    const auto stored = Utils::UserManager::GetUserData();
    if (c.nextUser == nullptr) {
        EXPECT_FALSE(stored);
        EXPECT_FALSE(std::filesystem::exists(DataFolder() / "UserInfoBean.banana"));
    } else {
        // Name and figure are both checked: the late answer must neither replace the new user nor
        // change that user's lives.
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->login, c.nextUser);
        EXPECT_EQ(stored->appLives, 7);
    }
    // Expected in all cases, also with another user stored, because the menu was last updated by
    // the sign-out. A late answer that got through would show 4 or 1 here, or leave the menu
    // scene.
    EXPECT_EQ(Lives(), "0");
    EXPECT_TRUE(Control("Authorization").ActiveSelf());
    EXPECT_FALSE(Control("LogoutButton").ActiveSelf());
    EXPECT_EQ(Engine().Scenes().ActiveSceneName(), Scenes::MenuScene::Name);
    EXPECT_FALSE(engine::FindObject("MobileCanvases/LoaderCanvas")->ActiveSelf());
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Menu, LateAnswerTest,
                         testing::Values(LateAnswer{"RefreshAfterSignOut", false, nullptr},
                                         LateAnswer{"RefreshAfterAnotherSignIn", false, "bob"},
                                         LateAnswer{"PlayAfterSignOut", true, nullptr}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace

namespace {

// The theme selector opened from the menu: its play button reaches the menu once per press
// however often it was opened, and a no-lives refusal from it returns to it.
class SelectorFromMenuTest : public MainMenuTest {
  protected:
    static engine::GameObject& Selector() {
        return *engine::FindObject("MobileCanvases/SkinSelectorCanvas");
    }
    // Looks below the selector's own transform, since the menu has buttons elsewhere in the same
    // layout. The result of Find is used unchecked, so a wrong name crashes instead of returning
    // false.
    static bool SelectorPress(const std::string& name) {
        return Selector()
            .GetTransform()
            .Find("SafeAreaPanel/" + name)
            ->GetGameObject()
            .GetComponent<engine::Button>()
            ->Press();
    }
    // The selector has a life counter of its own, separate from the menu's, and both have to
    // follow a change of account.
    static std::string SelectorLives() {
        return Selector()
            .GetTransform()
            .Find("SafeAreaPanel/HeartImage/NumberOfLifes")
            ->GetGameObject()
            .GetComponent<engine::Text>()
            ->GetText();
    }
    // Registers `login` through the sign-in form on screen.
    static void Register(const std::string& login, const std::string& referral = "") {
        // Expects the sign-in form to be in front and moves on to the registration form from
        // there. The explicit return type keeps the reference; a deduced one would return a
        // GameObject by value.
        const auto part = [](const std::string& path) -> engine::GameObject& {
            return *engine::FindObject("MobileCanvases/" + path);
        };
        const std::string form = "RegistrationCanvas/SafeAreaPanel/Panel/";
        ASSERT_TRUE(part("AuthorizationCanvas/SafeAreaPanel/Panel/RegisterButton")
                        .GetComponent<engine::Button>()
                        ->Press());
        part(form + "PrivacyPolicy/PrivacyPolicyToggle")
            .GetComponent<engine::Toggle>()
            ->SetIsOn(true);
        // The e-mail is made from the login, so "bob" gives "bob@x". With the default referral the
        // field is set to an empty text, and no referral call follows from it.
        const std::pair<const char*, std::string> fields[] = {{"LoginInput", login},
                                                              {"EmailInput", login + "@x"},
                                                              {"PasswordInput", "pw"},
                                                              {"ReferralInput", referral}};
        for (const auto& [name, text] : fields) {
            part(form + name).GetComponent<engine::InputField>()->SetText(text);
        }
        // A different button from the one pressed above, though the name is the same: the first
        // opened the form, this one sends it.
        ASSERT_TRUE(part(form + "RegisterButton").GetComponent<engine::Button>()->Press());
    }
};

// The server gives a new account its starting lives: they show as soon as the registration is
// done, on the menu and on the theme selector where the player was asked to sign in.
TEST_F(SelectorFromMenuTest, ANewAccountShowsTheLivesTheServerGaveIt) {
    // The account is not stored beforehand, so a 5 on screen has to come from the authenticate
    // call that follows the registration.
    Answer("checkLogin", Ok());
    Answer("register", Ok());
    Answer("authenticate", Ok(R"({"user":{"login":"bob","appLives":5}})"));
    Open();
    Answered();
    ASSERT_TRUE(Press("Authorization"));
    Register("bob");
    Answered();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"checkLogin", "register", "authenticate"}));
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Lives(), "5");
    EXPECT_EQ(Utils::UserManager::GetUserData()->appLives, 5);
    EXPECT_FALSE(engine::FindObject("MobileCanvases/LoaderCanvas")->ActiveSelf());

    ASSERT_TRUE(Press("LogoutButton"));
    ASSERT_TRUE(Press("BottomRow/SkinSelectorButton"));
    ASSERT_TRUE(SelectorPress("StartButton"));
    Register("bob");
    Answered();
    // Two registrations of three calls each make 6. Neither signing out nor pressing Play while
    // signed out adds a call.
    EXPECT_EQ(Calls().size(), 6u);
    EXPECT_EQ(Calls().back(), "authenticate") << "no game started by itself";
    EXPECT_TRUE(Selector().ActiveSelf());
    EXPECT_EQ(SelectorLives(), "5");
    // The menu is hidden behind the selector at this point, yet its counter must be right as well,
    // since Back leads there.
    EXPECT_EQ(Lives(), "5");
}

// A registration whose referral code was refused has stored the new account; a player who then
// goes back without retrying the code is signed in, and the menu says so.
TEST_F(SelectorFromMenuTest, BackAfterARefusedReferralCodeShowsTheNewAccountSignedIn) {
    // The code is refused after the registration itself has gone through, so the account exists
    // although the form has not closed.
    Answer("checkLogin", Ok());
    Answer("register", Ok());
    Answer("activateReferralCode", Refused("Unknown code"));
    Answer("authenticate", Ok(R"({"user":{"login":"bob","appLives":5}})"));
    Open();
    Answered();
    ASSERT_TRUE(Press("Authorization"));
    Register("bob", "NOPE");
    Answered();
    // Back goes one form at a time: from registration to sign-in, then from sign-in to the menu.
    for (const char* form : {"RegistrationCanvas", "AuthorizationCanvas"}) {
        ASSERT_TRUE(engine::FindObject("MobileCanvases/" + std::string(form) +
                                       "/SafeAreaPanel/Panel/BackButton")
                        ->GetComponent<engine::Button>()
                        ->Press());
    }
    // The return to the menu asks for a refresh, and the 5 lives below come with its answer.
    Answered();
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(Control("Authorization").ActiveSelf());
    EXPECT_TRUE(Control("LogoutButton").ActiveSelf());
    EXPECT_EQ(Lives(), "5");
    EXPECT_EQ(Calls().back(), "authenticate");
}

TEST_F(SelectorFromMenuTest, ReopenedSeveralTimesItsPlaySendsOneStartAndNoLivesReturnToIt) {
    Answer("authenticate", Ok(R"({"user":{"login":"anna","lives":0}})"));
    Answer("startGame", Refused("no lives", R"({"user":{"login":"anna","lives":0}})"));
    SignIn(0);
    Open();
    Answered();
    // Three visits that end with Back come before the one that plays. If each opening left its
    // handler on the selector's play button, the press below would send 4 starts instead of 1.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Press("BottomRow/SkinSelectorButton"));
        EXPECT_TRUE(Selector().ActiveSelf());
        EXPECT_FALSE(MenuShown());
        ASSERT_TRUE(SelectorPress("BackButton"));
        EXPECT_TRUE(MenuShown());
    }
    ASSERT_TRUE(Press("BottomRow/SkinSelectorButton"));
    ASSERT_TRUE(SelectorPress("StartButton"));
    Answered();
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "startGame"), 1);
    const auto notices = engine::FindObjectsOfType<UI::NoLifeCanvas>();
    ASSERT_EQ(notices.size(), 1u);
    UI::NoLifeCanvas* notice = notices.front();
    EXPECT_FALSE(Selector().ActiveSelf()) << "the notice replaces the selector";
    EXPECT_FALSE(MenuShown());
    // The notice must remember who asked for it: closing it shows the selector again, while the
    // menu stays hidden.
    notice->OnBackPressed();
    EXPECT_TRUE(Selector().ActiveSelf());
    EXPECT_FALSE(MenuShown());
}

// Themes, Play without lives, the notice closed, Back: the Themes button answers a tap again.
TEST_F(SelectorFromMenuTest, AfterTheNoLivesNoticeTheThemesButtonStillAnswers) {
    // Uses real taps throughout, because a canvas left lying over the menu would swallow a tap
    // while a direct press would still get through.
    Answer("authenticate", Ok(R"({"user":{"login":"anna","lives":0}})"));
    Answer("startGame", Refused("no lives", R"({"user":{"login":"anna","lives":0}})"));
    SignIn(0);
    Open();
    Answered();
    Frames(30);
    const auto tap = [this](engine::GameObject& object) {
        const auto* rect = object.GetComponent<engine::RectTransform>();
        const auto* canvas = rect->GetCanvas();
        input.Tap(canvas->CanvasToScreen(rect->Rect().Center()));
        Frames(3);
    };
    tap(Control("BottomRow/SkinSelectorButton"));
    ASSERT_TRUE(Selector().ActiveSelf());
    // The waits of 30 frames between taps let each change of screen settle, so a failure points at
    // a button that no longer answers and not at a tap that came too fast.
    Frames(30);
    tap(Selector().GetTransform().Find("SafeAreaPanel/StartButton")->GetGameObject());
    Answered();
    Frames(30);
    const auto notices = engine::FindObjectsOfType<UI::NoLifeCanvas>();
    ASSERT_EQ(notices.size(), 1u);
    // The notice is found at the top of the scene, outside the root of the mobile layout.
    tap(*engine::FindObject("NoLifeCanvas/CloseButton"));
    ASSERT_TRUE(Selector().ActiveSelf());
    Frames(30);
    tap(Selector().GetTransform().Find("SafeAreaPanel/BackButton")->GetGameObject());
    ASSERT_TRUE(MenuShown());
    Frames(30);
    tap(Control("BottomRow/SkinSelectorButton"));
    EXPECT_TRUE(Selector().ActiveSelf()) << "the Themes button answers";
}

TEST_F(SelectorFromMenuTest, PlayWhileSignedOutSignsInAndReturnsToItWithTheMenuSignedIn) {
    Open();
    ASSERT_TRUE(Press("BottomRow/SkinSelectorButton"));
    ASSERT_TRUE(SelectorPress("StartButton"));
    // The reference is used again after the form has closed. That works because closing
    // deactivates the form, and without a resize the layout is not rebuilt.
    engine::GameObject& form = *engine::FindObject("MobileCanvases/AuthorizationCanvas");
    EXPECT_TRUE(form.ActiveSelf()) << "the sign-in form replaces the selector";
    EXPECT_FALSE(Selector().ActiveSelf());
    EXPECT_FALSE(MenuShown());

    // Set before the form is sent, as this sign-in makes the first call of the test.
    Answer("authenticate", Ok(R"({"user":{"login":"anna","appLives":4}})"));
    const auto part = [&form](const char* name) -> engine::GameObject& {
        return form.GetTransform()
            .Find(std::string("SafeAreaPanel/Panel/") + name)
            ->GetGameObject();
    };
    part("LoginInput").GetComponent<engine::InputField>()->SetText("anna");
    part("PasswordInput").GetComponent<engine::InputField>()->SetText("secret");
    ASSERT_TRUE(part("SignInButton").GetComponent<engine::Button>()->Press());
    Answered();
    EXPECT_FALSE(form.ActiveSelf());
    EXPECT_TRUE(Selector().ActiveSelf()) << "back where the sign-in was asked for";
    EXPECT_FALSE(MenuShown());
    // Signing in does not carry on with the Play press that led to the form; the player has to
    // press again.
    EXPECT_EQ(Calls(), std::vector<std::string>{"authenticate"}) << "no game started by itself";
    EXPECT_FALSE(Control("Authorization").ActiveSelf());
    EXPECT_TRUE(Control("LogoutButton").ActiveSelf());
    EXPECT_EQ(Lives(), "4");
    EXPECT_EQ(Selector()
                  .GetTransform()
                  .Find("SafeAreaPanel/HeartImage/NumberOfLifes")
                  ->GetGameObject()
                  .GetComponent<engine::Text>()
                  ->GetText(),
              "4")
        << "the selector shows the account's lives too";

    ASSERT_TRUE(SelectorPress("BackButton"));
    EXPECT_TRUE(MenuShown());
}

// A turn of the window to landscape and back rebuilds the menu; the no-lives notice stays up
// (saying when the next life comes, counted on) and the notice and the sign-in and registration
// forms still return to the screen they were opened from.
TEST_F(SelectorFromMenuTest, AfterARebuildTheNoticeAndTheFormsStillReturnToTheirOpener) {
    Answer("authenticate", Ok(R"({"user":{"login":"anna","lives":0}})"));
    // Of the 900 s at least 2 pass before the text is read. About 898 s is still rounded up to 15
    // min, which leaves room for the time taken by the rebuilds.
    Answer("startGame", Refused("no lives", R"({"user":{"login":"anna","lives":0},)"
                                            R"("nextLifeSeconds":900})"));
    // The rows pair each opener with what it can bring up: Play without lives leads to the notice,
    // Play while signed out to the forms. `inFront` and `close` are full paths, since the notice
    // lies outside the mobile root.
    const struct {
        const char* name;
        bool signedIn;
        bool fromThemes;
        const char* inFront; // the canvas in front after the rebuild
        const char* close;   // its back button
    } cases[] = {
        {"notice from the menu", true, false, "NoLifeCanvas", "NoLifeCanvas/CloseButton"},
        {"notice from the themes", true, true, "NoLifeCanvas", "NoLifeCanvas/CloseButton"},
        {"sign-in from the themes", false, true, "MobileCanvases/AuthorizationCanvas",
         "MobileCanvases/AuthorizationCanvas/SafeAreaPanel/Panel/BackButton"},
        {"registration from the themes", false, true, "MobileCanvases/RegistrationCanvas",
         "MobileCanvases/RegistrationCanvas/SafeAreaPanel/Panel/BackButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            SignIn(0);
        } else {
            // Clears the account left by the signed-in rows, without which Play would ask for a
            // start instead of opening the form.
            ASSERT_TRUE(Utils::UserManager::Logout());
        }
        // Loads the menu anew for each row. The window is in portrait again by then, because each
        // pass ends its resizes at 540 by 960.
        Open();
        Answered();
        if (c.fromThemes) {
            ASSERT_TRUE(Press("BottomRow/SkinSelectorButton"));
            ASSERT_TRUE(SelectorPress("StartButton"));
        } else {
            ASSERT_TRUE(Press("PlayButton"));
        }
        Answered();
        // The registration form is reached through the sign-in form, so this row needs one more
        // press here and one more Back at the end.
        if (std::string(c.inFront).starts_with("MobileCanvases/Registration")) {
            ASSERT_TRUE(engine::FindObject("MobileCanvases/AuthorizationCanvas/SafeAreaPanel/"
                                           "Panel/RegisterButton")
                            ->GetComponent<engine::Button>()
                            ->Press());
        }
        Seconds(2);
        engine::Screen::SetSize(1280, 720);
        Frames(3);
        // The calls are finished between the turns, because an outstanding one would put off the
        // next rebuild and the old layout would still be there.
        Answered();
        engine::Screen::SetSize(540, 960);
        Frames(3);
        Answered();
        ASSERT_NE(engine::FindObject("MobileCanvases"), nullptr);
        // Looked up afresh after the rebuild: pointers into the earlier mobile layout are no
        // longer valid once it has been replaced.
        const engine::GameObject* front = engine::FindObject(c.inFront);
        ASSERT_NE(front, nullptr);
        EXPECT_TRUE(front->ActiveInHierarchy());
        EXPECT_FALSE(MenuShown());
        EXPECT_FALSE(Selector().ActiveSelf());
        if (c.signedIn) {
            // One notice, neither lost nor doubled: both turns must carry the same one over along
            // with its countdown.
            EXPECT_EQ(engine::FindObjectsOfType<UI::NoLifeCanvas>().size(), 1u);
            EXPECT_EQ(engine::FindObject("NoLifeCanvas/Panel/NextLife")
                          ->GetComponent<engine::Text>()
                          ->GetText(),
                      "Next life in 15 min");
        }
        ASSERT_TRUE(engine::FindObject(c.close)->GetComponent<engine::Button>()->Press());
        // Back from registration leads to the sign-in form, whose own Back then leads to the
        // opener.
        if (std::string(c.inFront).starts_with("MobileCanvases/Registration")) {
            ASSERT_TRUE(engine::FindObject("MobileCanvases/AuthorizationCanvas/SafeAreaPanel/"
                                           "Panel/BackButton")
                            ->GetComponent<engine::Button>()
                            ->Press());
        }
        Frames(2);
        // The two checks mirror each other: for the notice opened from the menu the selector must
        // be hidden and the menu shown, and for the rows that began in the themes it is the other
        // way round.
        EXPECT_EQ(Selector().ActiveSelf(), c.fromThemes) << "back where it was opened from";
        EXPECT_EQ(MenuShown(), !c.fromThemes);
    }
}

} // namespace
