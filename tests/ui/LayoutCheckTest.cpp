/*
 * Builds small screens and checks which layout problems LayoutCheck::Run reports for them. One
 * table holds the cases: each has a function that places widgets on the 540 x 960 canvas and the
 * start of the line expected, or an empty string when nothing should be found. The loop empties
 * the canvas, resets the insets, builds the case, lets a frame pass and compares. The cases share
 * one canvas, so that clean-up is what keeps them independent.
 */
#include "engine/ui/LayoutCheck.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

#include <functional>

namespace {

using engine::GameObject;
using engine::LayoutCheck;

class LayoutCheckTest : public uitest::UiTest {
  protected:
    engine::Button& ButtonBox(const std::string& name, GameObject& parent, float x, float y,
                              float width, float height) {
        // The image and the button sit on the same object, so a problem with either is reported
        // under the one widget name.
        auto& image = ImageBox(name, parent, x, y, width, height);
        auto& button = image.GetGameObject().AddComponent<engine::Button>();
        button.SetTargetGraphic(&image);
        return button;
    }
    engine::Text& Label(const std::string& text, float x, float y, float width, float height,
                        bool wrap) {
        auto& label = Box("Label", *canvasObject, x, y, width, height)
                          .AddComponent<engine::Text>(text, 32.0f);
        // Without wrapping, a long caption runs past the box's width; with it, the text grows in
        // height or has to split a word.
        label.SetWrap(wrap);
        return label;
    }
    // The problems as "widget: what" lines.
    std::vector<std::string> Problems() {
        // The check runs after a frame, so it sees the screen as laid out with the widgets just
        // built.
        Frame();
        std::vector<std::string> lines;
        for (const LayoutCheck::Problem& problem : LayoutCheck::Run()) {
            lines.push_back(problem.widget + ": " + problem.what);
        }
        return lines;
    }
};

// Each case builds a screen and names the one problem it has, or none.
TEST_F(LayoutCheckTest, NamesTheWidgetAndWhatIsWrongWithIt) {
    const struct {
        const char* name;
        std::function<void()> build;
        const char* problem; // the start of the only line, or "" for none
    } cases[] = {
        {"a clean screen",
         [this] {
             ButtonBox("Play", *canvasObject, 100, 100, 300, 100);
             // Back starts at y = 220 and Play ends at 200, so the gap of 20 keeps this pair from
             // overlapping.
             ButtonBox("Back", *canvasObject, 100, 220, 300, 100);
             Label("Play", 100, 400, 300, 60, false);
         },
         ""},
        {"a text wider than its box",
         [this] { Label("A rather long caption", 100, 400, 120, 60, false); },
         "Canvas/Label: text \"A rather long caption\" is "},
        {"a text taller than its box",
         [this] { Label("One two three four", 100, 400, 160, 40, true); },
         "Canvas/Label: text \"One two three four\" is "},
        {"a word split between lines",
         [this] { Label("Referralcodeswithoutanyspaces", 100, 300, 200, 400, true); },
         "Canvas/Label: text \"Referralcodeswithoutanyspaces\" splits a word"},
        {"a widget off the screen", [this] { ImageBox("Logo", *canvasObject, -20, 300, 200, 100); },
         "Canvas/Logo: lies outside the screen by 20 px at the left"},
        {"a widget out of the safe area",
         [this] {
             // The third inset is the top one. It leaves the safe area ending at y = 920, while
             // Lives reaches 880 + 80 = 960, hence the 40 px in the expected line.
             engine::SafeArea::SetScreenInsets({0, 0, 40, 0});
             GameObject& panel = Box("Safe", *canvasObject, 0, 0, 540, 960);
             panel.AddComponent<engine::SafeArea>();
             ImageBox("Lives", panel, 20, 880, 100, 80);
         },
         "Canvas/Safe/Lives: lies outside the safe area by 40 px at the top"},
        {"two buttons that overlap",
         [this] {
             ButtonBox("Play", *canvasObject, 100, 100, 300, 100);
             // Play spans x 100 to 400 and Dot 380 to 420, so they share a strip 20 wide. Dot lies
             // wholly within Play's height.
             ButtonBox("Dot", *canvasObject, 380, 150, 40, 40);
         },
         "Canvas/Play: overlaps Canvas/Dot"},
        {"a decoration over a button's middle",
         [this] {
             ButtonBox("Themes", *canvasObject, 100, 100, 300, 100);
             // Star is centred on (250, 150), exactly the middle of Themes. It is a plain image,
             // so the expected problem is covering and not two buttons overlapping.
             ImageBox("Star", *canvasObject, 200, 120, 100, 60);
         },
         "Canvas/Themes: is covered in its middle by Canvas/Star"},
        {"a dialog's shade over the buttons",
         [this] {
             ButtonBox("Themes", *canvasObject, 100, 100, 300, 100);
             // The shade hides the button's middle just as Star does, but it fills the whole
             // screen, and that must count as intended.
             ImageBox("Shade", *canvasObject, 0, 0, 540, 960);
         },
         ""},
        {"a backdrop cropped at the screen's edges",
         [this] { ImageBox("Art", *canvasObject, -100, -50, 740, 1060); }, ""},
        {"hidden widgets",
         [this] {
             // Both images stick out 50 px at the left and would be reported if visible. One is
             // inactive, the other has an alpha of 0.
             ImageBox("Gone", *canvasObject, -50, 0, 100, 100).GetGameObject().SetActive(false);
             ImageBox("Faded", *canvasObject, -50, 200, 100, 100)
                 .GetGameObject()
                 .AddComponent<engine::CanvasGroup>()
                 .SetAlpha(0);
         },
         ""},
    };
    for (const auto& c : cases) {
        // The list is copied first, so destroying children cannot disturb the loop.
        const std::vector<engine::Transform*> children = canvasObject->GetTransform().Children();
        for (engine::Transform* child : children) {
            engine::Destroy(child->GetGameObject());
        }
        // An inset left over from the safe area case would otherwise carry into the cases after
        // it.
        engine::SafeArea::SetScreenInsets({});
        Frame();
        c.build();
        const std::vector<std::string> problems = Problems();
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(problems.empty())
                << c.name << ": " << (problems.empty() ? "" : problems.front());
        } else {
            // This has to be an ASSERT, because front() on an empty vector is undefined. A failure
            // here also ends the test, so the remaining cases do not run.
            ASSERT_EQ(problems.size(), 1u) << c.name;
            EXPECT_TRUE(problems.front().starts_with(c.problem))
                << c.name << ": " << problems.front();
        }
    }
}

} // namespace
