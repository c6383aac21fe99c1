/*
 * Runs the loading spinner, its loader canvas and the no-lives notice through simulated frames and
 * checks what is active afterwards. The loader tests share one inactive canvas whose spinner adds
 * to a counter when it reports a finished hide, so each test activates the canvas, lets time pass,
 * stops the loader and reads the animator state, the shield and the counter. The spinner tests
 * build a plain canvas without a loader on it, which leaves the spinner's own behaviour in view.
 * The notice tests need the asset holder created first, because the notices are cloned from its
 * templates.
 */
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/UI/MenuScripts/GameAssets.h"
#include "game/UI/MenuScripts/Loader.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"
#include "game/UI/MenuScripts/SpinnerLook.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using engine::GameObject;
using Scenes::ScreenWidgets;
using UI::SpinnerLook;

// A loader canvas as the menu has one: inactive, with its spinner and shield inside.
class LoaderTest : public screenstest::ScreenFixture {
  protected:
    // The spinner is made before the loader because the loader is given a pointer to it. The
    // canvas goes inactive before a frame has run, so SetActive(true) in a test begins the first
    // showing.
    LoaderTest() {
        loaderObject = &Scene().CreateObject("LoaderCanvas");
        loaderObject->AddComponent<engine::RectTransform>(ScreenWidgets::Fill());
        loaderObject->AddComponent<engine::Canvas>();
        spinner = &ScreenWidgets::Spinner(Scene(), *loaderObject, *loaderObject, 100);
        loader = &loaderObject->AddComponent<UI::Loader>(spinner);
        loaderObject->SetActive(false);
        spinner->onLoaderHiddenDelegate += [this] { ++hiddenCalls; };
    }

    GameObject& Shield() {
        return loaderObject->GetTransform().Find("LoaderShield")->GetGameObject();
    }
    std::string State() { return spinner->animator->CurrentStateName(); }

    GameObject* loaderObject = nullptr;
    UI::LoaderWithSpinner* spinner = nullptr;
    UI::Loader* loader = nullptr;
    // Counts the calls of the spinner's hidden delegate, which tests compare with the number of
    // hides they caused.
    int hiddenCalls = 0;
};

TEST_F(LoaderTest, EachShowingPlaysTheShowAnimationAndEndsWithTheLoaderHidingItself) {
    // The second pass shows that a finished hide leaves the loader ready for use again. A handler
    // called twice, or not at all, breaks the match between counter and cycle.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        loaderObject->SetActive(true);
        Frame();
        EXPECT_EQ(State(), SpinnerLook::ShowState) << "cycle " << cycle;
        EXPECT_TRUE(Shield().ActiveSelf());
        Seconds(1);
        EXPECT_EQ(State(), SpinnerLook::ShownState);

        // Stopping starts the hide animation and leaves the canvas active, since the canvas is
        // deactivated when that animation ends.
        loader->StopAnimating();
        Frame();
        EXPECT_EQ(State(), SpinnerLook::HideState);
        EXPECT_TRUE(loaderObject->ActiveSelf()) << "the hide animation plays while active";
        EXPECT_TRUE(Shield().ActiveSelf()) << "the shield stays until the animation has ended";
        Seconds(1);
        EXPECT_FALSE(loaderObject->ActiveSelf());
        EXPECT_FALSE(Shield().ActiveSelf());
        EXPECT_EQ(hiddenCalls, cycle);
    }
}

TEST_F(LoaderTest, StoppingAnInactiveLoaderLeavesItInactiveAndSilent) {
    loaderObject->SetActive(true);
    Seconds(0.5f);
    loader->StopAnimating();
    Seconds(1);
    ASSERT_EQ(hiddenCalls, 1);

    // The counter already stands at 1 here, so a second report from the inactive loader would make
    // it 2.
    loader->StopAnimating();
    Seconds(1);
    EXPECT_FALSE(loaderObject->ActiveSelf());
    EXPECT_EQ(hiddenCalls, 1);
}

TEST_F(LoaderTest, AnAnswerBeforeOrDuringTheShowAnimationStillEndsHidden) {
    // With 0 frames the stop comes before the activated canvas has run at all; with 1 the show
    // animation has just begun. Both must still end in a reported hide, which gives 2 after the
    // loop.
    for (const int framesShown : {0, 1}) {
        loaderObject->SetActive(true);
        Frames(framesShown);
        loader->StopAnimating();
        Seconds(1);
        EXPECT_FALSE(loaderObject->ActiveSelf()) << framesShown;
        EXPECT_FALSE(Shield().ActiveSelf()) << framesShown;
    }
    EXPECT_EQ(hiddenCalls, 2);
}

TEST_F(LoaderTest, TheSpinnerDrawsTheFramesOfItsState) {
    // The show state at 0.99 and at 1.5 both give frame 3, so it holds its last picture past the
    // end instead of starting over.
    const struct {
        const char* state;
        float time;
        int frame;
    } cases[] = {
        {SpinnerLook::ShowState, 0.0f, 0},  {SpinnerLook::ShowState, 0.99f, 3},
        {SpinnerLook::ShowState, 1.5f, 3},  {SpinnerLook::ShownState, 0.0f, 0},
        {SpinnerLook::ShownState, 2.5f, 4}, {SpinnerLook::HideState, 0.5f, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpinnerLook::FrameIndex(c.state, c.time), c.frame) << c.state << " " << c.time;
    }
    EXPECT_EQ(SpinnerLook::FrameSet(SpinnerLook::HideState), "spinner_hide_");
}

class SpinnerTest : public screenstest::ScreenFixture {};

TEST_F(SpinnerTest, DeactivateWithoutAHandlerOnlyHidesTheButton) {
    GameObject& canvas = Scene().CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>(ScreenWidgets::Fill());
    canvas.AddComponent<engine::Canvas>();
    auto& spinner = ScreenWidgets::Spinner(Scene(), canvas, canvas, 100);
    GameObject& shield = canvas.GetTransform().Find("LoaderShield")->GetGameObject();
    Frame();
    EXPECT_FALSE(shield.ActiveSelf()) << "hidden on creation";

    spinner.AnimateLoader();
    EXPECT_TRUE(shield.ActiveSelf());
    // No handler is attached to the hidden delegate here. The shield must be down right after the
    // call, with no frame in between, while the spinner's object and its canvas stay active.
    spinner.DeactivateLoader();
    EXPECT_FALSE(shield.ActiveSelf());
    EXPECT_TRUE(spinner.GetGameObject().ActiveSelf());
    EXPECT_TRUE(canvas.ActiveSelf());
}

// A screen left while its spinner is up (a form the player leaves, or one that hides itself on
// its answer before hiding the spinner): the hide cannot play off the screen, so when the screen
// comes back the spinner is gone and its shield down at once, and the hide was told once.
TEST_F(SpinnerTest, AHideThatCannotPlayOffTheScreenHasEndedWhenTheScreenReturns) {
    // With hideFirst the screen goes away one frame into the hide; without it the hide is asked
    // for on a screen that is already inactive. In both orders the report must have come before
    // the screen returns.
    for (const bool hideFirst : {true, false}) {
        GameObject& screen = Scene().CreateObject("Screen");
        screen.AddComponent<engine::RectTransform>(ScreenWidgets::Fill());
        screen.AddComponent<engine::Canvas>();
        auto& spinner = ScreenWidgets::Spinner(Scene(), screen, screen, 100);
        int hidden = 0;
        spinner.onLoaderHiddenDelegate += [&hidden] { ++hidden; };
        GameObject& shield = screen.GetTransform().Find("LoaderShield")->GetGameObject();
        Frame();
        spinner.AnimateLoader();
        Seconds(0.5f);
        if (hideFirst) {
            spinner.HideLoader();
            Frame();
            screen.SetActive(false);
        } else {
            screen.SetActive(false);
            spinner.HideLoader();
        }
        EXPECT_EQ(hidden, 1) << hideFirst;
        screen.SetActive(true);
        Frame();
        EXPECT_FALSE(shield.ActiveSelf()) << hideFirst;
        EXPECT_EQ(spinner.animator->CurrentStateName(), SpinnerLook::HiddenState) << hideFirst;
        // The spinner is out of sight through a scale of 0, so its active flag would not tell
        // whether it is hidden.
        EXPECT_FLOAT_EQ(spinner.GetTransform().LocalScale().x, 0) << hideFirst;
        // A hide animation still running after the return would end within this second and report
        // again.
        Seconds(1);
        EXPECT_EQ(hidden, 1) << hideFirst;
        // The screen is destroyed inside the pass, while `hidden` still exists, because the
        // spinner's handler holds a reference to it.
        engine::Destroy(screen);
        Frame();
    }
}

class NoticeTest : public screenstest::ScreenFixture {
  protected:
    NoticeTest() {
        Scenes::GameAssetsBuilder::Create(Scene());
        Frame();
    }
};

TEST_F(NoticeTest, ClosingTellsTheOwnerFirstThenHides) {
    for (const bool withHandler : {true, false}) {
        ASSERT_NE(UI::GameAssets::Instance(), nullptr);
        // The negated flag asks for one template in the first pass and the other in the second, so
        // both are cloned and closed.
        const auto* templ = UI::GameAssets::Instance()->NoLifeCanvasTemplate(!withHandler);
        ASSERT_NE(templ, nullptr);
        GameObject& notice = engine::Instantiate(templ->GetGameObject(), {});
        auto* canvas = notice.GetComponent<UI::NoLifeCanvas>();
        bool activeWhenTold = false;
        int told = 0;
        if (withHandler) {
            // The flag is read at the moment of the call: true means that the owner was told while
            // the notice was still active, before it hid.
            canvas->closerDelegate += [&] {
                ++told;
                activeWhenTold = notice.ActiveSelf();
            };
        }
        Frame();
        auto* close = notice.GetTransform()
                          .Find("CloseButton")
                          ->GetGameObject()
                          .GetComponent<engine::Button>();
        ASSERT_TRUE(close->Press()) << "the clone's close button is bound to the notice";
        EXPECT_FALSE(notice.ActiveSelf());
        EXPECT_EQ(told, withHandler ? 1 : 0);
        EXPECT_EQ(activeWhenTold, withHandler);
    }
}

TEST_F(NoticeTest, TheFirstHolderStaysAcrossSceneLoadsAndALaterOneRemovesItself) {
    UI::GameAssets* first = UI::GameAssets::Instance();
    ASSERT_NE(first, nullptr);
    // The next scene builds a holder of its own, so for a moment there is a rival to the one that
    // came across the load.
    Engine().Scenes().Register(
        "Next", [](engine::Scene& scene) { Scenes::GameAssetsBuilder::Create(scene); });
    Engine().Scenes().LoadScene("Next");
    Frames(2);
    EXPECT_EQ(UI::GameAssets::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<UI::GameAssets>().size(), 1u);
    // The templates must survive the scene load together with their holder, or later notices would
    // have nothing to be cloned from.
    EXPECT_NE(first->noLifeCanvasTemplate.Get(), nullptr);
    EXPECT_NE(first->noLifeCanvasWebTemplate.Get(), nullptr);
}

} // namespace
