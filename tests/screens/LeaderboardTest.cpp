/*
 * Shows and hides the leaderboard screen against canned server answers and checks its rows, its
 * notice and the number of requests sent. Activating the screen is what starts a load; Answered
 * then lets the reply arrive before the rows are read. A successful load, even an empty one, is
 * kept for later showings, while a failed one is tried again. Most tests use the screen built by
 * the fixture, but the test of the player's own row builds a fresh one for each login.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Scenes/MenuScreensBuilder.h"
#include "game/UI/MenuScripts/LeaderboardMenu.h"
#include "game/UI/MenuScripts/LeaderboardResult.h"
#include "game/Utils/UserManager.h"
#include "game/Utils/UserPrefsManager.h"
#include "tests/screens/ServerFixture.h"

namespace {

using engine::Log;

// The leaderboard screen of the mobile layout, hidden until a test shows it.
class LeaderboardTest : public screenstest::ServerFixture {
  protected:
    // Builds the screen under a root of its own and subscribes to its closing, so that a test can
    // count how often the opener would be told.
    LeaderboardTest() {
        engine::GameObject& root = Scene().CreateObject("MobileCanvases");
        menu = &Scenes::MenuScreensBuilder::Leaderboard(Scene(), root, true);
        menu->closeMenuDelegate += [this] { ++closings; };
        Frame();
    }

    // Showing is plain activation, with no separate call to load, so the tests go the same way as
    // an opener that only switches the object on.
    void Show() { menu->GetGameObject().SetActive(true); }
    void Hide() { menu->GetGameObject().SetActive(false); }

    static engine::Transform& List() {
        return engine::FindObject("LeaderboardCanvas/SafeAreaPanel/Panel/ScrollView/Content")
            ->GetTransform();
    }
    // Each row as "place and login | points".
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        engine::Transform& list = List();
        // Follows the order of the children in the list, so comparing the result checks the order
        // of the rows as well as their text.
        for (int i = 0; i < list.ChildCount(); ++i) {
            engine::Transform& row = *list.GetChild(i);
            rows.push_back(Text(row, "PlaceAndNameText") + " | " + Text(row, "ScoreText"));
        }
        return rows;
    }
    // Expects the named child and its Text to exist and dereferences both unchecked. It also
    // serves for the panel, not just for rows.
    static std::string Text(engine::Transform& row, const char* name) {
        return row.Find(name)->GetGameObject().GetComponent<engine::Text>()->GetText();
    }
    static bool NoticeShown() {
        return engine::FindObject("LeaderboardCanvas/SafeAreaPanel/Panel/CantLoadLeaderboardText")
            ->ActiveSelf();
    }

    // Set once in the constructor to the screen the builder made; the fixture does not own it.
    UI::LeaderboardMenu* menu = nullptr;
    int closings = 0;
};

TEST_F(LeaderboardTest, RowsArePlacedInTheServersOrderFromOneRequest) {
    Answer("getLeaderboard", Ok(R"({"platform":"mobile","leaderboard":[)"
                                R"({"sLogin":"carl","iPoints":50},{"sLogin":"bob","iPoints":900},)"
                                R"({"sLogin":"anna","iPoints":900}]})"));
    // The second showing happens while the first request is still unanswered, and the third after
    // the reply has come. Neither may send another, so a single call is expected at the end.
    Show();
    Hide();
    Show();
    Answered();
    Hide();
    Show();
    Answered();

    ASSERT_EQ(Calls(), std::vector<std::string>{"getLeaderboard"});
    EXPECT_EQ(Requests().front().target, "/api/zarvocar/getLeaderboard?platform=mobile");
    // carl stays first with 50 points although others have 900, so the rows are not sorted again
    // here. The two with 900 get places 2 and 3, not a shared one.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1. carl | 50", "2. bob | 900", "3. anna | 900"}));
    EXPECT_FALSE(NoticeShown());
}

// The board is named after the layout's platform. The signed-in player's row is marked (the
// login matched without regard to case); a player who is not among the rows sees their best on
// this board under the list, as the last report gave it, and nothing when none is known.
TEST_F(LeaderboardTest, MarksThePlayersOwnRowOrShowsTheirBestUnderTheList) {
    const struct {
        const char* login;
        int best;
        const char* marked;
        const char* under;
    } cases[] = {
        {"erik", -1, "", ""},
        {"BOB", 900, "2. bob", ""},
        {"dora", 120, "", "Your best: 120"},
        {"ed", -1, "", ""}, // dora's best on this device is not ed's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        Utils::UserManager::UserInfoBean user;
        user.login = c.login;
        ASSERT_TRUE(Utils::UserManager::SaveUserData(user));
        if (c.best >= 0) {
            Utils::UserPrefsManager::SaveBestResult("mobile", c.login, c.best);
        }
        // Each case gets its own root and screen, since a board that had loaded once would not
        // load again for the next login. Lookups below start from this board, because the
        // fixture's own screen is in the scene too.
        engine::GameObject& root = Scene().CreateObject(std::string("Root") + c.login);
        UI::LeaderboardMenu& board = Scenes::MenuScreensBuilder::Leaderboard(Scene(), root, true);
        Frame();
        Answer("getLeaderboard", Ok(R"({"platform":"mobile","leaderboard":[)"
                                    R"({"sLogin":"carl","iPoints":1000},)"
                                    R"({"sLogin":"bob","iPoints":900}]})"));
        board.GetGameObject().SetActive(true);
        Answered();
        engine::Transform& panel = *board.GetTransform().Find("SafeAreaPanel/Panel");
        EXPECT_EQ(Text(panel, "Title"), "Phone leaderboard");
        // Joins the text of all marked rows, so a second marked row would lengthen the string and
        // fail the comparison.
        std::string marked;
        engine::Transform& list = *panel.Find("ScrollView/Content");
        for (int i = 0; i < list.ChildCount(); ++i) {
            if (list.GetChild(i)
                    ->GetGameObject()
                    .GetComponent<UI::LeaderboardResult>()
                    ->IsMarked()) {
                marked += Text(*list.GetChild(i), "PlaceAndNameText");
            }
        }
        EXPECT_EQ(marked, c.marked);
        engine::Transform& under = *panel.Find("YourBestText");
        // A hidden line counts as empty whatever text it holds, as the player would not see it.
        EXPECT_EQ(under.GetGameObject().ActiveSelf() ? Text(panel, "YourBestText") : "", c.under);
        // Removes this case's screen before the next login is tried.
        engine::Destroy(root);
        Frame();
    }
}

// A login of the server's greatest length (32 characters) stays readable and ends in "…"
// inside its box, clear of the points.
TEST_F(LeaderboardTest, ALongLoginIsCutBeforeThePoints) {
    const std::string login = "a_player_with_the_longest_name32";
    Answer("getLeaderboard", Ok(R"({"platform":"mobile","leaderboard":[{"sLogin":")" + login +
                                R"(","iPoints":4999}]})"));
    Show();
    Answered();
    Frame();
    engine::Transform& row = *List().GetChild(0);
    const auto& name = *row.Find("PlaceAndNameText")->GetGameObject().GetComponent<engine::Text>();
    const auto& points = *row.Find("ScoreText")->GetGameObject().GetComponent<engine::Text>();
    // The text itself stays whole; the shortening shows up only in the fit used for drawing, which
    // the next checks measure.
    EXPECT_EQ(name.GetText(), "1. " + login);
    const engine::Text::Fit fit = name.CurrentFit();
    // Half a unit is allowed for rounding in the measured width.
    EXPECT_LE(fit.size.x, name.Rect().width + 0.5f);
    EXPECT_GE(fit.fontSize, 18.0f);
    // The right side is where the drawn points begin, counted back from the right edge of their
    // box: with a box at 300, 100 wide, and digits 40 wide, that is 360. The name's box must end
    // at or before it.
    EXPECT_LE(name.Rect().XMax(),
              points.Rect().x + points.Rect().width - points.CurrentFit().size.x);
}

TEST_F(LeaderboardTest, AnEmptyListCountsAsLoaded) {
    // No rows is a valid result, so the second showing must neither ask again nor show the notice.
    Answer("getLeaderboard", Ok(R"({"platform":"mobile","leaderboard":[]})"));
    Show();
    Answered();
    Hide();
    Show();
    Answered();
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(NoticeShown());
}

TEST_F(LeaderboardTest, AFailedLoadShowsTheNoticeAndTheNextShowingRetries) {
    Answer("getLeaderboard", Refused("Unknown platform"));
    Show();
    Answered();
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(Log::Contains(Log::Level::Error, "Error message Unknown platform"));
    // The shield has to go after a failure as well, or it would stay over the screen.
    EXPECT_FALSE(engine::FindObject("LeaderboardCanvas/LoaderShield")->ActiveSelf());

    // Replaces the refusal before the next showing. The row has no "iPoints", which is read as 0
    // points.
    Answer("getLeaderboard", Ok(R"({"platform":"mobile","leaderboard":[{"sLogin":"bob"}]})"));
    Hide();
    Show();
    // Checked before the reply arrives: the old notice goes away as soon as the retry starts, not
    // when it succeeds.
    EXPECT_FALSE(NoticeShown());
    Answered();
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Rows(), std::vector<std::string>{"1. bob | 0"});
}

TEST_F(LeaderboardTest, BackHidesTheScreenThenTellsTheOpener) {
    Show();
    ASSERT_TRUE(engine::FindObject("LeaderboardCanvas/SafeAreaPanel/Panel/BackButton")
                    ->GetComponent<engine::Button>()
                    ->Press());
    // A single press must both hide the screen and raise the closing event exactly once.
    EXPECT_FALSE(menu->GetGameObject().ActiveSelf());
    EXPECT_EQ(closings, 1);
    Answered(); // the answer still lands on the hidden screen
}

} // namespace
