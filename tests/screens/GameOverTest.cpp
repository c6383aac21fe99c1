/*
 * Plays games to their end and checks the results screen against canned server answers, in the
 * mobile layout and in some tests the web one too. A test starts the game scene, may sign a player
 * in, sets replies with Answer, ends the game or presses a button, and calls Answered before it
 * looks at what the reply changed. Whether sign-in comes before or after the start matters: a
 * player already signed in when the game loads also causes a getLeaderboard request. The lookup
 * helpers build paths from the layout chosen by Start, so Start has to run first.
 */
#include <algorithm>
#include <filesystem>

#include "engine/app/ScreenCapture.h"
#include "engine/app/Share.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/GameOverMenu.h"
#include "game/Gameplay/RivalMarks.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/GameScene.h"
#include "game/Themes/ThemeBuilder.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"
#include "game/Utils/UserManager.h"
#include "game/Utils/UserPrefsManager.h"
#include "tests/screens/ServerFixture.h"

namespace {

using engine::Log;
using Gameplay::GameController;
using Gameplay::GameOverMenu;

// The "Game" scene of the mobile (or, after UseWeb, the web) layout, with the process-wide
// holders the app creates at start-up; a game ends with EndGame as the car's fall ends it.
class GameOverTest : public screenstest::ServerFixture {
  protected:
    // The skin manager and the game assets are created before the scene is loaded, and both scenes
    // are registered before a load can name them. "MenuScene" gets an empty builder, because the
    // tests only ask whether it became the active scene.
    void Start(bool web = false) {
        if (web) {
            Boot(1280, 720);
        }
        m_Layout = web ? "WebCanvas" : "MobileCanvas";
        const auto made = Themes::ThemeBuilder::CreateSkinManager(Scene());
        ASSERT_TRUE(made) << made.Error();
        Scenes::GameAssetsBuilder::Create(Scene());
        Engine().Scenes().Register(Scenes::GameScene::Name, Scenes::GameScene::Build);
        Engine().Scenes().Register("MenuScene", [](engine::Scene&) {});
        Frame();
        Engine().Scenes().LoadScene(Scenes::GameScene::Name);
        Frames(2);
        ASSERT_NE(GameController::instance, nullptr);
    }
    // Writes the score straight into the controller, so no jumps have to be played. It needs the
    // instance that Start has checked, and runs one frame before the results are read.
    void EndGame(int score) {
        GameController::instance->userScore = score;
        GameController::instance->EndGame();
        Frame();
    }
    // Stores two separate records: the credentials, whose login is fixed to "anna", and the user's
    // details, which take the login given. Passing "" therefore gives a player who has credentials
    // but no name to show.
    void SignIn(int lives, const std::string& login = "anna") {
        Utils::UserManager::AuthorizationBean credentials;
        credentials.login = "anna";
        credentials.password = "pw";
        ASSERT_TRUE(Utils::UserManager::SaveUserAuthData(credentials));
        Utils::UserManager::UserInfoBean user;
        user.login = login;
        user.appLives = lives;
        user.referralCode = "ANNA42";
        ASSERT_TRUE(Utils::UserManager::SaveUserData(user));
    }

    // The mobile layout has a SafeAreaPanel between the canvas and its contents and the web layout
    // has none, so "GameOverUi" becomes "MobileCanvas/GameOverCanvas/SafeAreaPanel/GameOverUi" or
    // "WebCanvas/GameOverCanvas/GameOverUi".
    std::string Path(const std::string& part) const {
        const std::string safeArea = m_Layout == "MobileCanvas" ? "SafeAreaPanel/" : "";
        return m_Layout + "/GameOverCanvas/" + safeArea + part;
    }
    std::string Label(const std::string& part) const {
        return engine::FindObject(Path(part))->GetComponent<engine::Text>()->GetText();
    }
    bool Press(const std::string& button) const {
        return engine::FindObject(Path("GameOverUi/" + button))
            ->GetComponent<engine::Button>()
            ->Press();
    }
    bool PanelShown() const { return engine::FindObject(Path("GameOverUi"))->ActiveSelf(); }
    // The shield hangs directly under GameOverCanvas in both layouts, which is why this does not
    // go through Path.
    bool Shielded() const {
        return engine::FindObject(m_Layout + "/GameOverCanvas/LoaderShield")->ActiveSelf();
    }

    // These label paths are relative to what Path adds in front, so one set serves both layouts.
    static constexpr const char* Score = "GameOverUi/Score/CurrentScoreText";
    static constexpr const char* Best = "GameOverUi/Best/HighScoreText";
    static constexpr const char* Top = "GameOverUi/Top/GlobalHighScoreText";
    static constexpr const char* Name = "GameOverUi/Player/UserNameText";
    static constexpr const char* Lives = "GameOverUi/Player/NumberOfLifes";
    // The user sent along with a refusal for lack of lives. It holds a "lives" of 7 beside an
    // "appLives" of 0, so reading the wrong field would find lives left.
    static constexpr const char* NoLives =
        R"({"user":{"login":"anna","wallet":"","lives":7,"appLives":0}})";

  private:
    // Set by Start and read by Path and Shielded; it is empty until then, and a lookup made
    // earlier would search under no layout.
    std::string m_Layout;
};

// A signed-in player's first game fetches the board for its rival marks (the player's own
// row gives their best, over the one kept on the device, and is no rival);
// the next game reuses it.
TEST_F(GameOverTest, TheRivalMarksFetchTheBoardOnceAndTellTheOwnRowApart) {
    // Sign-in and the reply both come before Start, because the board is requested while the game
    // scene starts.
    SignIn(3);
    Utils::UserPrefsManager::SaveBestResult("mobile", "anna", 1000);
    Answer("getLeaderboard", Ok(R"({"platform":"mobile","leaderboard":[)"
                                R"({"sLogin":"Anna","iPoints":6},{"sLogin":"bo","iPoints":3}]})"));
    // The board gives 6 for "Anna", which matches the login "anna" despite the capital, and 6
    // replaces the 1000 saved above. The marks run from the lowest score up, so bo's 3 comes
    // before the player's 6 although the reply lists them the other way round.
    const std::vector<Gameplay::RivalMarks::Mark> expected{
        {"bo", 3, false}, {Gameplay::RivalMarks::OwnBestText, 6, true}};
    Start();
    Answered();
    EXPECT_EQ(Calls(), std::vector<std::string>{"getLeaderboard"});
    EXPECT_EQ(engine::FindObjectsOfType<Gameplay::RivalMarks>().front()->Shown(), expected);
    GameController::instance->RestartGame();
    Frames(2);
    Answered();
    EXPECT_EQ(Calls().size(), 1u) << "the board was fetched once";
    EXPECT_EQ(engine::FindObjectsOfType<Gameplay::RivalMarks>().front()->Shown(), expected);
}

TEST_F(GameOverTest, TheReportCarriesThePointsAndThePlatformAndItsAnswerFillsTheLabels) {
    for (const bool web : {false, true}) {
        Start(web);
        // Set again in each pass, so that 1234 beats a stored 1000 both times and the local record
        // has to change.
        engine::PlayerPrefs::SetInt(Utils::UserPrefsManager::HighScoreKey, 1000);
        SignIn(3);
        Answer("endGame",
               Ok(R"({"user":{"login":"anna","appLives":2},)"
                  R"("points":{"currentResult":1234,"bestResult":2000,"topResult":9000}})"));
        // Holding the reply keeps the request open, so the checks up to ReleaseAnswers see the
        // screen while it waits: local score, the 3 stored lives and the shield up.
        HoldAnswers();
        EndGame(1234);
        EXPECT_EQ(Label(Score), "1234");
        EXPECT_EQ(Utils::UserPrefsManager::GetHighUserScore(), 1234) << "kept before the answer";
        EXPECT_EQ(Label(Name), "anna");
        EXPECT_EQ(Label(Lives), "3");
        EXPECT_TRUE(Shielded());
        ReleaseAnswers();
        Answered();

        // The signed-in web game also fetched the board for its rival marks.
        const std::vector<std::string> calls = Calls();
        // Calls adds up over both passes: the mobile pass leaves one endGame and the web pass
        // makes it two. Counting by name leaves the board request out.
        ASSERT_EQ(std::count(calls.begin(), calls.end(), "endGame"), web ? 2 : 1);
        // The report is the latest request, since the board was asked for earlier, when the scene
        // started.
        const std::string body = Requests().back().body;
        EXPECT_NE(body.find(web ? R"("platform":"web")" : R"("platform":"mobile")"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find(R"("points":1234)"), std::string::npos) << body;
        // The reply now decides the labels: the best is 2000 rather than the 1234 kept on the
        // device, and the lives drop from 3 to 2.
        EXPECT_EQ(Label(Best), "2000");
        EXPECT_EQ(Label(Top), "9000");
        EXPECT_EQ(Label(Lives), "2");
        EXPECT_FALSE(Shielded());
    }
}

TEST_F(GameOverTest, WithoutSignInTheLocalBestShowsAndPlayAgainLeadsToTheMenu) {
    Start();
    engine::PlayerPrefs::SetInt(Utils::UserPrefsManager::HighScoreKey, 5000);
    // A score of 40 is below the stored 5000, so the label has to show the stored best and not
    // this game's result.
    EndGame(40);
    EXPECT_EQ(Label(Name), "Please register");
    EXPECT_EQ(Label(Best), "5000");
    EXPECT_EQ(Label(Top), "-");
    ASSERT_TRUE(Press("PlayAgainButton"));
    Answered();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Engine().Scenes().ActiveSceneName(), "MenuScene");
}

TEST_F(GameOverTest, AFailedReportKeepsTheAuthoredResultsAndAnEmptyLoginAsksToRegister) {
    Start();
    // The empty login leaves the credentials in place, so the report is still sent and can be
    // refused, while the name label falls back to the invitation to register.
    SignIn(3, "");
    Answer("endGame", Refused("Game was not started"));
    EndGame(10);
    Answered();
    EXPECT_EQ(Label(Name), "Please register");
    EXPECT_EQ(Label(Best), "-");
    EXPECT_EQ(Label(Top), "-");
    EXPECT_TRUE(Log::Contains(Log::Level::Error, "Error message Game was not started"));
    EXPECT_FALSE(Shielded());
}

TEST_F(GameOverTest, TwoRefusalsForLackOfLivesReuseOneNotice) {
    for (const bool web : {false, true}) {
        Start(web);
        SignIn(1);
        Answer("endGame", Ok());
        EndGame(10);
        Answered();
        // Set once for both presses below: the reply stays in force until another Answer for the
        // same endpoint replaces it.
        Answer("startGame", Refused("No lives left", NoLives));
        engine::GameObject* first = nullptr;
        for (int refusal = 1; refusal <= 2; ++refusal) {
            ASSERT_TRUE(Press("PlayAgainButton"));
            Answered();
            const auto notices = engine::FindObjectsOfType<UI::NoLifeCanvas>();
            ASSERT_EQ(notices.size(), 1u) << "refusal " << refusal;
            engine::GameObject& notice = notices.front()->GetGameObject();
            // Remembers the notice of the first round. The comparison below holds trivially in
            // that round and does its work in the second, where a newly built notice would have
            // another address.
            first = first != nullptr ? first : &notice;
            EXPECT_EQ(&notice, first);
            // The reference width tells which layout the notice was built for: 1920 for the web,
            // 540 for mobile.
            EXPECT_EQ(notice.GetComponent<engine::Canvas>()->ReferenceResolution().x,
                      web ? 1920.0f : 540.0f);
            EXPECT_FALSE(PanelShown());
            EXPECT_TRUE(Log::Contains(Log::Level::Error, "Don't have enough lifes"));

            // Closing brings the results panel back and only deactivates the notice, which leaves
            // it there for the second refusal to use again.
            ASSERT_TRUE(notice.GetTransform()
                            .Find("CloseButton")
                            ->GetGameObject()
                            .GetComponent<engine::Button>()
                            ->Press());
            EXPECT_TRUE(PanelShown());
            EXPECT_FALSE(notice.ActiveSelf());
            // A handler left attached would still be there when the same notice is shown and
            // closed a second time.
            EXPECT_FALSE(notices.front()->closerDelegate.HasHandlers());
        }
    }
}

TEST_F(GameOverTest, OtherRefusalsOnlyLogAndAGrantReloadsTheGame) {
    Start();
    SignIn(1);
    Answer("endGame", Ok());
    EndGame(10);
    Answered();
    // Two refusals that must not open the notice: one whose user still has 2 lives, and one that
    // brings no user at all.
    for (const char* refusal : {R"({"user":{"login":"anna","appLives":2}})", "null"}) {
        // Clearing the log makes each round prove its own message; otherwise the second could pass
        // on the line logged by the first.
        Log::Clear();
        Answer("startGame", Refused("Try later", refusal));
        ASSERT_TRUE(Press("PlayAgainButton"));
        Answered();
        EXPECT_TRUE(Log::Contains(Log::Level::Error, "Can't start game...")) << refusal;
        EXPECT_TRUE(PanelShown());
        EXPECT_TRUE(engine::FindObjectsOfType<UI::NoLifeCanvas>(true).empty());
    }

    // Kept only to compare addresses. The reload replaces the controller, so this pointer must not
    // be dereferenced after the press.
    const GameController* before = GameController::instance;
    Answer("startGame", Ok(R"({"user":{"login":"anna","appLives":6}})"));
    ASSERT_TRUE(Press("PlayAgainButton"));
    Answered();
    // The 6 comes from the reply to startGame, in place of the 1 stored by SignIn, so a grant also
    // updates the saved user.
    EXPECT_EQ(Utils::UserManager::GetNumberOfLifes(), 6);
    EXPECT_NE(GameController::instance, before) << "the game scene was loaded again";
    EXPECT_EQ(Engine().Scenes().ActiveSceneName(), Scenes::GameScene::Name);
}

TEST_F(GameOverTest, SharingSavesTheScreenshotAndTheInvitation) {
    Start();
    SignIn(1);
    Answer("endGame", Ok());
    EndGame(10);
    Answered();
    ASSERT_TRUE(Press("ShareButton"));
    Frames(2);
    EXPECT_TRUE(std::filesystem::exists(engine::Paths::TemporaryCachePath() / "shared img.png"));
    EXPECT_TRUE(std::filesystem::exists(engine::Share::Last().savedTo));

    ASSERT_TRUE(engine::Share::Last().textCopied);
    // The copied text is checked by its opening alone; the whole wording is compared below through
    // ShareText with a fixed link.
    const std::string text = engine::Clipboard::LastCopied();
    EXPECT_TRUE(text.starts_with("I scored 10 in Zarvo Car Jump.")) << text;
    EXPECT_EQ(GameOverMenu::ShareText(75, "https://s", std::string("ANNA42")),
              "I scored 75 in Zarvo Car Jump. Can you beat my result? \nhttps://s\nReferral code "
              "for registration: ANNA42");
    // Without a referral code the last line is left out together with its line break, so the text
    // ends at the link.
    EXPECT_EQ(GameOverMenu::ShareText(0, "https://s", std::nullopt),
              "I scored 0 in Zarvo Car Jump. Can you beat my result? \nhttps://s");

    // The picture is the game as it ended: the same frame before and after the results showed,
    // without the results panel and its buttons.
    const engine::Image shared = engine::Image::LoadFile(engine::Share::Last().savedTo);
    // Taken while the results panel is showing, so its centre pixel belongs to the panel. The same
    // position in the shared picture must differ, as that one was taken without it.
    const engine::Image now = engine::ScreenCapture::CaptureRgb();
    ASSERT_FALSE(shared.IsEmpty());
    const int x = now.Width() / 2;
    const int y = now.Height() / 2;
    EXPECT_FALSE(shared.Pixel(x, y) == now.Pixel(x, y)) << "the panel is not in the picture";
}

} // namespace
