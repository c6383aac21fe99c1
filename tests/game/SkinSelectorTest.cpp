// The theme selector: the snapping rule after a drag, the dots and the web cards, and that
// every choice is the stored theme.
#include "engine/animation/Animator.h"
#include "engine/input/InputSource.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/Scenes/SkinSelectorCanvasBuilder.h"
#include "game/Themes/SkinManager.h"
#include "game/Themes/ThemeBuilder.h"
#include "game/UI/MenuScripts/SkinSelectorCircle.h"
#include "game/UI/MenuScripts/SkinSelectorMenu.h"
#include "game/UI/MenuScripts/SkinUiInfo.h"
#include "tests/game/GameFixture.h"

namespace {

using UI::SkinSelectorMenu;

TEST(SkinSnapping, ADragMovesTheSelectionByOneCardAtMost) {
    // Position and step are fractions of the full scroll range, so four cards lie 1/3 apart; a
    // negative velocity swipes towards the next card.
    struct Case {
        int current;
        float position, velocityX, step;
        int count, expected;
    };
    const float third = 1.0f / 3;
    const Case cases[] = {
        {3, 1.0f, -200, third, 4, 3},  // quick swipe on the last card: clamped
        {0, 0.0f, 200, third, 4, 0},   // quick swipe back on the first card: clamped
        {1, third, -151, third, 4, 2}, // quick swipe left: next card
        {2, 0.66f, 151, third, 4, 1},  // quick swipe right: previous card
        {0, 0.40f, 0, third, 4, 1},    // slow release past half a card
        {1, 0.40f, 0, third, 4, 1},    // slow release near the card
        {0, 1.0f, 0, third, 4, 1},     // slow drag to the far end: one card only
        {3, 0.0f, -100, third, 4, 2},  // slow drag back from the last card
        {2, 0.5f, 150, third, 4, 2},   // at exactly the swipe speed: position decides
        {0, 0.9f, -300, 1.0f, 1, 0},   // a single theme always returns to it
    };
    // Above a speed of 150 the direction alone decides, and the result is clamped to the existing
    // cards. At or below it the position decides: 0.40 / (1/3) = 1.2 is nearest to card 1. A slow
    // drag from card 0 to 1.0 is nearest to card 3, but is held to one card and gives 1. At 0.5,
    // half way between cards 1 and 2, the current card 2 stays.
    for (const Case& c : cases) {
        EXPECT_EQ(SkinSelectorMenu::SnapTarget(c.current, c.position, c.velocityX, c.step, c.count),
                  c.expected)
            << c.current << " " << c.position << " " << c.velocityX;
    }
}

// Builds the selector on its own, without the game scene around it. Open comes first in a test, as
// the helpers need its menu, and Stored needs its skin manager.
class Selector : public gametest::GameTest {
  protected:
    void Open(bool mobile) {
        mobile ? Boot() : Boot(1280, 720);
        m_Mobile = mobile;
        engine::Scene& scene = Scenes().ActiveScene();
        // The manager is made before the menu and gets a frame to start up, because the menu works
        // on the choice it holds. A failed ASSERT returns from Open alone, before the menu is
        // built.
        const auto made = Themes::ThemeBuilder::CreateSkinManager(scene);
        ASSERT_TRUE(made) << made.Error();
        Frames(1);
        // No game scene supplies a camera here, so the test makes one and gives it the tag that
        // marks the main camera.
        scene.CreateObject("Main Camera").SetTag("MainCamera");
        engine::FindObject("Main Camera")->AddComponent<engine::Camera>();
        engine::GameObject& root = scene.CreateObject("Root");
        m_Menu = &Scenes::SkinSelectorCanvasBuilder::Build(scene, root, mobile);
        m_Menu->GetGameObject().SetActive(true);
        Frames(2);
    }
    // The path starts below the menu's own object, and the part has to exist, since the result of
    // Find is used unchecked.
    engine::GameObject& Part(const std::string& path) {
        return m_Menu->GetGameObject().GetTransform().Find(path)->GetGameObject();
    }
    // Reads the parameter the animator was given, not the state it has reached, so the answer is
    // right before any transition has ended.
    bool DotSelected(int i) {
        return Part("SafeAreaPanel/Circles/Circle" + std::to_string(i))
            .GetComponent<engine::Animator>()
            ->GetBool(UI::SkinSelectorCircle::IsSelectedParameter);
    }
    // The web layout has no SafeAreaPanel level, so the path depends on the layout that Open
    // noted. The animator belongs to the card's "Look" child, while the button is on the card
    // itself.
    bool CardSelected(int i) {
        return Part(std::string(m_Mobile ? "SafeAreaPanel/" : "") + "Scroller/Content/SkinUiInfo" +
                    std::to_string(i) + "/Look")
            .GetComponent<engine::Animator>()
            ->GetBool(UI::SkinUiInfo::SelectedParameter);
    }
    int Stored() { return Themes::SkinManager::instance->GetSkinIndex(); }

    // Set by Open, and replaced each time a test opens the selector again.
    SkinSelectorMenu* m_Menu = nullptr;
    bool m_Mobile = true;
};

TEST_F(Selector, ADotTapScrollsStraightToItsCardAndStoresTheTheme) {
    Open(true);
    auto& scroll = *Part("SafeAreaPanel/Scroller").GetComponent<engine::ScrollRect>();
    EXPECT_TRUE(DotSelected(0));
    EXPECT_TRUE(CardSelected(0)) << "the chosen card wears the selected look, as on the web";
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0);
    ASSERT_TRUE(
        Part("SafeAreaPanel/Circles/Circle3").GetComponent<engine::Button>()->ScriptClick());
    // A few frames in, the strip has to be strictly between the two ends; a jump would already be
    // at 1. The 40 frames after that let it come to rest at card 3 of four, which is 3 * 1/3 = 1.
    // Unlike a drag, a dot may cross several cards at once.
    Frames(4);
    EXPECT_GT(scroll.HorizontalNormalizedPosition(), 0.0f) << "it scrolls, animated";
    EXPECT_LT(scroll.HorizontalNormalizedPosition(), 1.0f);
    Frames(40);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 1.0f, 1e-3);
    EXPECT_EQ(m_Menu->CurrentItem(), 3);
    EXPECT_EQ(Stored(), 3);
    EXPECT_FALSE(DotSelected(0));
    EXPECT_TRUE(DotSelected(3));
    EXPECT_FALSE(CardSelected(0));
    EXPECT_TRUE(CardSelected(3));
}

TEST_F(Selector, AWebClickOnAnotherCardSelectsItAndOnTheSelectedOneDoesNothing) {
    Open(false);
    auto click = [&](int i) {
        ASSERT_TRUE(Part("Scroller/Content/SkinUiInfo" + std::to_string(i))
                        .GetComponent<engine::Button>()
                        ->ScriptClick());
        Frames(1);
    };
    EXPECT_TRUE(CardSelected(0));
    click(2);
    EXPECT_EQ(Stored(), 2);
    EXPECT_TRUE(CardSelected(2));
    EXPECT_FALSE(CardSelected(0));
    // Wiping the stored values makes a second write visible: if the click on the selected card
    // stored the theme again, the key would be back.
    engine::PlayerPrefs::DeleteAll();
    click(2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("SelectedSkinKey")) << "nothing stored again";
    EXPECT_TRUE(CardSelected(2));
}

// The desktop's ways to the next card, in both layouts: the arrow keys (stopping at either
// end), and on the phone strip a tap on the neighbouring card.
TEST_F(Selector, ArrowKeysAndATapOnANeighbourMoveOneCard) {
    engine::InputSource input;
    DriveInput(input);
    for (const bool mobile : {true, false}) {
        Open(mobile);
        // The 30 frames let the scroll of one key press finish before the next key or check.
        const auto key = [&](SDL_Keycode code) {
            input.PressKey(code);
            Frames(30);
        };
        key(SDLK_LEFT);
        EXPECT_EQ(m_Menu->CurrentItem(), 0) << "mobile " << mobile << ": the first card stays";
        key(SDLK_RIGHT);
        key(SDLK_RIGHT);
        EXPECT_EQ(m_Menu->CurrentItem(), 2) << "mobile " << mobile;
        EXPECT_EQ(Stored(), 2) << "mobile " << mobile;
        EXPECT_TRUE(CardSelected(2)) << "mobile " << mobile;
        key(SDLK_LEFT);
        EXPECT_EQ(m_Menu->CurrentItem(), 1) << "mobile " << mobile;
    }
    Open(true);
    ASSERT_TRUE(Part("SafeAreaPanel/Scroller/Content/SkinUiInfo1")
                    .GetComponent<engine::Button>()
                    ->ScriptClick());
    Frames(40);
    // The neighbour's button lies on the strip itself, so the tap has to both select card 1 and
    // scroll to it, one step of 1/3 from the start of the strip.
    EXPECT_EQ(m_Menu->CurrentItem(), 1);
    EXPECT_NEAR(Part("SafeAreaPanel/Scroller")
                    .GetComponent<engine::ScrollRect>()
                    ->HorizontalNormalizedPosition(),
                1.0f / 3, 1e-3);
}

TEST_F(Selector, StartTellsOnceAndStaysBackHidesThenTells) {
    Open(true);
    int starts = 0;
    bool hiddenWhenTold = false;
    m_Menu->gameStarterDelegate += [&] { ++starts; };
    // Looks at the menu from inside the callback, which tells hiding before the call from hiding
    // after it.
    m_Menu->selectorClosedDelegate +=
        [&] { hiddenWhenTold = !m_Menu->GetGameObject().ActiveSelf(); };
    ASSERT_TRUE(Part("SafeAreaPanel/StartButton").GetComponent<engine::Button>()->ScriptClick());
    EXPECT_EQ(starts, 1);
    // Start just reports to its listeners; the selector itself stays up, and Back can still be
    // pressed below.
    EXPECT_TRUE(m_Menu->GetGameObject().ActiveSelf());
    ASSERT_TRUE(Part("SafeAreaPanel/BackButton").GetComponent<engine::Button>()->ScriptClick());
    EXPECT_TRUE(hiddenWhenTold);
}

} // namespace
