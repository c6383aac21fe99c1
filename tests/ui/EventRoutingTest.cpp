/*
 * Checks which widget the pointer reaches and when that turns into a button click. Each test
 * builds a small widget tree, then either raycasts at chosen points or plays taps and moves
 * through the fixture's input and counts handler calls. ButtonClickTest supplies a labelled button
 * with a click counter for the tests that follow. The last ones clone objects with Instantiate, to
 * show which component a copied button handler calls.
 */
#include "tests/ui/UiFixture.h"

#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace {

using engine::EventSystem;

class EventRoutingTest : public uitest::UiTest {};

TEST_F(EventRoutingTest, RaycastFindsTheTopMostWidget) {
    // Back panel, a button on it with a label, a later sibling overlapping the button's right
    // half, a hidden panel and a non-target image over everything on the left.
    engine::UiImage& back = ImageBox("Back", *canvasObject, 0, 0, 540, 960);
    engine::GameObject& button = Box("Button", back.GetGameObject(), 100, 100, 200, 80);
    button.AddComponent<engine::UiImage>();
    // Positions are canvas coordinates even for a child: the label covers x 120 to 180 and y 110
    // to 170, so (130, 120) hits it and (110, 170) falls through to the button.
    Box("Label", button, 120, 110, 60, 60).AddComponent<engine::Text>("Play");
    ImageBox("Cover", back.GetGameObject(), 200, 100, 200, 80);
    ImageBox("Hidden", *canvasObject, 0, 0, 540, 960).GetGameObject().SetActive(false);
    // Glass is above the button at (110, 170) and above Back at (140, 500), yet both are still
    // found, because it is not a raycast target.
    ImageBox("Glass", *canvasObject, 0, 0, 150, 960).SetRaycastTarget(false);
    // A group that lets the pointer through, and a masked viewport whose child sticks out.
    engine::GameObject& ghost = ImageBox("Ghost", *canvasObject, 0, 800, 540, 100).GetGameObject();
    // The ghost covers y 800 to 900, so (50, 850) would hit it if its group blocked raycasts; Back
    // is expected instead.
    ghost.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    engine::GameObject& viewport =
        ImageBox("Viewport", *canvasObject, 0, 300, 300, 100).GetGameObject();
    viewport.AddComponent<engine::RectMask>();
    // The row runs to x 540 but the mask ends at 300: (299, 349) still hits the row, while (400,
    // 320) lies in its clipped part and reaches Back. The row is 50 high in a viewport of 100, so
    // (100, 380) hits the viewport itself.
    ImageBox("Row", viewport, 0, 300, 540, 50);

    struct Case {
        engine::Vector2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{130, 120}, "Label"}, {{110, 170}, "Button"}, {{250, 120}, "Cover"},
        {{140, 500}, "Back"},  {{50, 850}, "Back"},    {{100, 320}, "Row"},
        {{400, 320}, "Back"},  {{299, 349}, "Row"},    {{100, 380}, "Viewport"},
        {{150, 600}, "Back"},
    };
    Frame();
    for (const Case& c : cases) {
        const EventSystem::Hit hit = EventSystem::Current().Raycast(c.point);
        ASSERT_TRUE(hit) << c.expected;
        EXPECT_EQ(hit.object->Name(), c.expected) << c.point.x << "," << c.point.y;
    }
}

TEST_F(EventRoutingTest, HigherSortOrderCanvasGetsThePointerFirst) {
    ImageBox("Lower", *canvasObject, 0, 0, 540, 960);
    engine::GameObject& popup = Scene().CreateObject("Popup");
    popup.AddComponent<engine::RectTransform>();
    popup.AddComponent<engine::Canvas>().SetReferenceResolution({270, 480});
    // At twice the size the notice covers 20 to 220 on the screen, so (100, 100) is inside it and
    // (300, 300) is not.
    ImageBox("Notice", popup, 10, 10, 100, 100);
    Frame();
    // Created later, same order: the popup is on top. The popup is scaled by 2.
    EXPECT_EQ(EventSystem::Current().Raycast({100, 100}).object->Name(), "Notice");
    // The hit point is given in the units of the canvas that was hit, so the screen position is
    // halved.
    EXPECT_EQ(EventSystem::Current().Raycast({100, 100}).point, (engine::Vector2{50, 50}));
    EXPECT_EQ(EventSystem::Current().Raycast({300, 300}).object->Name(), "Lower");
    // The sorting order outranks the order of creation, which only settled the tie before.
    canvas->SetSortingOrder(5);
    EXPECT_EQ(EventSystem::Current().Raycast({100, 100}).object->Name(), "Lower");
}

class ButtonClickTest : public uitest::UiTest {
  protected:
    // The base constructor has run by now, so canvasObject must already be set there and not in
    // SetUp. The label covers most of the button, so taps on it have to be passed up to the
    // parent.
    ButtonClickTest() {
        buttonObject = &Box("Button", *canvasObject, 100, 100, 200, 80);
        buttonObject->AddComponent<engine::UiImage>();
        button = &buttonObject->AddComponent<engine::Button>();
        Box("Label", *buttonObject, 110, 110, 180, 60).AddComponent<engine::Text>("Play");
        button->onClick += [this] { ++clicks; };
    }
    engine::GameObject* buttonObject;
    engine::Button* button;
    int clicks = 0;
};

TEST_F(ButtonClickTest, TapOnTheLabelClicksTheButtonOnce) {
    Tap(150, 130);
    EXPECT_EQ(clicks, 1);
    // The button spans x 100 to 300 and y 100 to 180, so this tap misses it and must not add a
    // click.
    Tap(400, 600);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, CoveredOrNonInteractableButtonIsNotClicked) {
    // Added after the button and filling the canvas, the loader is the top widget everywhere.
    ImageBox("Loader", *canvasObject, 0, 0, 540, 960);
    Tap(150, 130);
    EXPECT_EQ(clicks, 0) << "the loader on top takes the tap";

    // With the loader out of the way, only the button's own flag can stop the next tap.
    canvasObject->GetTransform().Find("Loader")->GetGameObject().SetActive(false);
    button->SetInteractable(false);
    Tap(150, 130);
    EXPECT_EQ(clicks, 0);
    // ScriptClick obeys the same lock as the pointer and tells by its result whether the click
    // went through.
    EXPECT_FALSE(button->ScriptClick());
    button->SetInteractable(true);
    EXPECT_TRUE(button->ScriptClick());
    // This one click came from ScriptClick; the two taps before it added none.
    EXPECT_EQ(clicks, 1);

    // A group above that forbids interaction locks the button, and the lock lifts with it.
    auto& group = canvasObject->AddComponent<engine::CanvasGroup>();
    group.SetInteractable(false);
    Tap(150, 130);
    EXPECT_FALSE(button->ScriptClick());
    EXPECT_EQ(clicks, 1);
    group.SetInteractable(true);
    Tap(150, 130);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonClickTest, ReleasingAwayFromTheButtonCancelsTheClick) {
    // A click needs both press and release over the button. Running a frame after each step lets
    // the event system see the press, the move and the release separately.
    input.PressPointer({150, 130});
    Frame();
    input.MovePointer({450, 700});
    Frame();
    input.ReleasePointer();
    Frame();
    EXPECT_EQ(clicks, 0);

    // Back onto the button before letting go: a click.
    input.PressPointer({150, 130});
    Frame();
    input.MovePointer({450, 700});
    Frame();
    // Leaving the button does not end the press for good: what counts is where the pointer is on
    // release.
    input.MovePointer({160, 140});
    Frame();
    input.ReleasePointer();
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, PressedAndHoverLooksTintTheTarget) {
    auto* image = buttonObject->GetComponent<engine::UiImage>();
    input.MovePointer({150, 130});
    // The tints are compared exactly, so ten frames go by first to let a gradual change finish.
    Frames(10);
    EXPECT_EQ(image->Tint(), button->Colors().highlighted);
    input.PressPointer({150, 130});
    Frames(10);
    EXPECT_EQ(image->Tint(), button->Colors().pressed);
    EXPECT_LT(button->DrawScale(), 1.0f);
    // Release and move share the same frames, so the button must end in its normal look, not the
    // highlighted one.
    input.ReleasePointer();
    input.MovePointer({400, 700});
    Frames(10);
    EXPECT_EQ(image->Tint(), button->Colors().normal);
    EXPECT_EQ(button->DrawScale(), 1.0f);
}

TEST_F(ButtonClickTest, HandlerThatDestroysTheButtonIsSafe) {
    // The handler destroys the button while its own onClick is still being raised. The second tap
    // then finds no button, so the count stays at 1.
    button->onClick += [this] { engine::Destroy(*buttonObject); };
    Tap(150, 130);
    EXPECT_EQ(clicks, 1);
    Tap(150, 130);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

// The component of a template that its button is bound to.
class Notice : public engine::ComponentOf<Notice> {
  public:
    void OnBackPressed() { ++presses; }
    int presses = 0;
};

TEST_F(ButtonClickTest, ClonedTemplateCallsItsOwnBoundComponent) {
    engine::GameObject& original = Scene().CreateTemplate("NoLifeCanvas");
    original.AddComponent<engine::RectTransform>();
    original.AddComponent<engine::Canvas>().SetSortingOrder(10);
    Notice& notice = original.AddComponent<Notice>();
    engine::GameObject& close = Box("Close", original, 400, 800, 100, 100);
    close.AddComponent<engine::UiImage>();
    auto& closeButton = close.AddComponent<engine::Button>();
    // Bound as an object and a method, the handler can be pointed at the matching component of a
    // clone. A lambda hides what it captured, so it cannot be redirected.
    closeButton.onClick.Add(&notice, &Notice::OnBackPressed);
    int lambdaCalls = 0;
    closeButton.onClick += [&lambdaCalls] { ++lambdaCalls; };

    engine::GameObject& shown = engine::Instantiate(original, {});
    Frame();
    // The tap lands in the middle of the clone's Close button, which covers 400 to 500 across and
    // 800 to 900 down.
    Tap(450, 850);
    EXPECT_EQ(shown.GetComponent<Notice>()->presses, 1);
    EXPECT_EQ(notice.presses, 0);
    EXPECT_EQ(lambdaCalls, 0) << "lambdas stay with the event they were added to";

    // A bound handler whose object is gone is skipped, not called.
    auto* shownButton =
        shown.GetTransform().Find("Close")->GetGameObject().GetComponent<engine::Button>();
    // Only the component is destroyed; the button lives on. Its handler count drops to 0, which
    // also shows that the lambda was never copied, and Press still succeeds with nothing to call.
    engine::Destroy(*shown.GetComponent<Notice>());
    Frame();
    EXPECT_EQ(shownButton->onClick.Count(), 0u);
    EXPECT_TRUE(shownButton->Press());
}

} // namespace

namespace {

// Binds its own handler to the button on its object when it wakes.
class SelfWiring : public engine::ComponentOf<SelfWiring> {
  public:
    // Awake needs a Button on the same object, so the test adds the Button before this component.
    void Awake() override {
        GetComponent<engine::Button>()->onClick.Add(this, &SelfWiring::Pressed);
    }
    void Pressed() { ++presses; }
    int presses = 0;
};

TEST_F(ButtonClickTest, CloneOfAWiredObjectIsCalledOnce) {
    engine::GameObject& live = Box("Row", *canvasObject, 0, 800, 100, 100);
    live.AddComponent<engine::UiImage>();
    live.AddComponent<engine::Button>();
    live.AddComponent<SelfWiring>();
    // The clone could be wired twice, once by the handler copied from the original and once by its
    // own Awake. A single press must therefore count 1 on the copy, not 2, and leave the original
    // at 0.
    engine::GameObject& copy = engine::Instantiate(live, {}, 0.0f, &canvasObject->GetTransform());
    copy.GetComponent<engine::Button>()->Press();
    EXPECT_EQ(copy.GetComponent<SelfWiring>()->presses, 1);
    EXPECT_EQ(live.GetComponent<SelfWiring>()->presses, 0);
}

} // namespace
