/*
 * Drives a toggle with taps and script calls, and compares its state, its check mark and the
 * events it sent. The fixture's handler appends each reported value to a list, so a missing or
 * surplus event shows up.
 */
#include "tests/ui/UiFixture.h"

#include "engine/ui/Toggle.h"

#include <vector>

namespace {

class ToggleTest : public uitest::UiTest {
  protected:
    ToggleTest() {
        engine::GameObject& box = Box("PrivacyPolicy", *canvasObject, 50, 50, 60, 60);
        box.AddComponent<engine::UiImage>();
        toggle = &box.AddComponent<engine::Toggle>();
        check = &ImageBox("Checkmark", box, 60, 60, 40, 40);
        toggle->SetCheckMark(check);
        toggle->onValueChanged += [this](bool on) { seen.push_back(on); };
    }

    engine::Toggle* toggle;
    engine::UiImage* check;
    std::vector<bool> seen;
};

TEST_F(ToggleTest, ClickFlipsAndReportsTheStateAndShowsTheCheckMark) {
    EXPECT_FALSE(check->IsEnabled());
    Tap(80, 80); // on the check mark, which passes the click to the toggle
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    Tap(70, 100);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // The toggle is already off after two taps, so this sends nothing. The next call does switch
    // it on and shows the mark, but silently, so the count stays at 2.
    toggle->SetIsOn(false); // no change, no event
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(check->IsEnabled());

    toggle->SetInteractable(false);
    Tap(80, 80);
    EXPECT_FALSE(toggle->ScriptClick());
    EXPECT_TRUE(toggle->IsOn());
}

} // namespace
