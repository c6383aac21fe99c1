/*
 * Renders widgets off-screen and judges the result by reading pixels back. Each test builds its
 * widgets, calls Draw, which runs a frame for layout before rendering, and then samples points in
 * canvas coordinates through At. Expectations on flat shapes are exact colours, while those on
 * text and tints are counts and ranges, because glyph edges are blended.
 */
#include "tests/ui/UiFixture.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <cstdlib>

namespace {

using engine::Color;
using engine::Image;

// Canvases drawn into an off-screen 540x960 target; pixel rows count from the top.
class UiDrawTest : public uitest::UiTest {
  protected:
    UiDrawTest() : renderer(engine::Renderer::CreateOffscreen(540, 960)) {
        renderer->AddPass(engine::Renderer::UiOrder, [](engine::Renderer& target) {
            engine::EventSystem::Current().DrawAll(target);
        });
    }
    // Runs before the renderer field is destroyed, so the engine and its components shut down
    // while the renderer still exists. Left to the base destructor, that would happen afterwards.
    ~UiDrawTest() override { EndEngine(); }

    Image Draw() {
        Frame(); // lays the canvases out
        renderer->DrawFrame(Color::Black());
        Image image = renderer->ReadPixels();
        if (const char* folder = std::getenv("ZARVO_UI_DUMP")) {
            image.SavePng(std::string(folder) + "/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
        }
        return image;
    }
    // The pixel at canvas point (x, y).
    static Image::Rgb At(const Image& image, int x, int y) { return image.Pixel(x, 959 - y); }

    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(UiDrawTest, DrawsInTreeOrderWithSortOrderAndClipping) {
    ImageBox("Panel", *canvasObject, 100, 100, 300, 300).SetColor(Color::FromHex(0x2040c0));
    ImageBox("Child", canvasObject->GetTransform().Find("Panel")->GetGameObject(), 150, 150, 50, 50)
        .SetColor(Color::FromHex(0xff0000));
    engine::GameObject& viewport = Box("Viewport", *canvasObject, 100, 500, 100, 100);
    viewport.AddComponent<engine::RectMask>();
    // Reaches from x 50 to 350, past both sides of the viewport at 100 to 200, so clipping is
    // tested left and right.
    ImageBox("Wide", viewport, 50, 500, 300, 100).SetColor(Color::FromHex(0x00ff00));
    ImageBox("Round", *canvasObject, 300, 700, 200, 100).SetColor(Color::White());
    canvasObject->GetTransform()
        .Find("Round")
        ->GetGameObject()
        .GetComponent<engine::UiImage>()
        ->SetCornerRadius(40);

    engine::GameObject& popup = Scene().CreateObject("Popup");
    popup.AddComponent<engine::RectTransform>();
    popup.AddComponent<engine::Canvas>().SetReferenceResolution({540, 960});
    ImageBox("Notice", popup, 350, 350, 100, 100).SetColor(Color::FromHex(0xffff00));
    // The panel and the popup's notice overlap between 350 and 400, which is where the point (390,
    // 390) tells the order.
    canvas->SetSortingOrder(1); // the first canvas goes above the popup now

    const Image image = Draw();
    struct Case {
        int x, y;
        Image::Rgb expected;
        const char* what;
    };
    // For the empty corner, the rounding circle is centred at (340, 740) with radius 40. The point
    // (302, 702) is 38 away on both axes, about 54 in a straight line, and so lies outside it.
    const Case cases[] = {
        {120, 120, {0x20, 0x40, 0xc0}, "panel"},
        {170, 170, {0xff, 0x00, 0x00}, "child above its parent"},
        {390, 390, {0x20, 0x40, 0xc0}, "higher sort order canvas above the popup"},
        {430, 430, {0xff, 0xff, 0x00}, "popup where nothing covers it"},
        {150, 550, {0x00, 0xff, 0x00}, "inside the viewport"},
        {250, 550, {0x00, 0x00, 0x00}, "clipped by the viewport"},
        {60, 550, {0x00, 0x00, 0x00}, "clipped on the left too"},
        {400, 750, {0xff, 0xff, 0xff}, "rounded rectangle body"},
        {302, 702, {0x00, 0x00, 0x00}, "rounded corner left empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(image, c.x, c.y), c.expected) << c.what;
    }
}

TEST_F(UiDrawTest, TextIsDrawnCrispInsideItsBoxInItsColour) {
    auto& label = Box("Label", *canvasObject, 100, 400, 340, 80)
                      .AddComponent<engine::Text>("Play", 48.0f, Color::White());
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    const Image image = Draw();
    int lit = 0;
    int white = 0;
    int outside = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) {
            const Image::Rgb p = At(image, x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) {
                continue;
            }
            const bool inBox = x >= 100 && x < 440 && y >= 400 && y < 480;
            outside += inBox ? 0 : 1;
            ++lit;
            white += p.r == 255 && p.g == 255 && p.b == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 400) << "glyphs drawn";
    // Blended edge pixels are grey; a text scaled up from a smaller size would have few fully
    // white ones.
    EXPECT_GT(white, lit / 3) << "solid glyph cores, not a blur";
    EXPECT_EQ(outside, 0);
    // Centred: as much ink left of the middle as right of it, roughly.
    int left = 0;
    // Counts only the left half of the box, x 100 to 270. One channel is enough, since white text
    // on black is grey at most.
    for (int y = 400; y < 480; ++y) {
        for (int x = 100; x < 270; ++x) {
            left += At(image, x, y).r > 0 ? 1 : 0;
        }
    }
    EXPECT_NEAR(static_cast<double>(left) / lit, 0.5, 0.15);
}

TEST_F(UiDrawTest, PressedButtonShrinksAndDarkens) {
    engine::GameObject& object = Box("Button", *canvasObject, 100, 100, 200, 100);
    object.AddComponent<engine::UiImage>().SetColor(Color::White());
    object.AddComponent<engine::Button>();
    input.PressPointer({200, 150});
    // Gives the press time to take effect before the picture is taken, with the pointer still held
    // down.
    Frames(15);
    const Image image = Draw();
    const Image::Rgb centre = At(image, 200, 150);
    EXPECT_LT(centre.r, 255) << "pressed tint";
    EXPECT_GT(centre.r, 150);
    // One pixel inside the unpressed corner, so even a slight shrink towards the centre uncovers
    // the black background.
    EXPECT_EQ(At(image, 101, 101), (Image::Rgb{0, 0, 0})) << "shrunk away from its corner";
    input.ReleasePointer();
    Frame();
}

} // namespace

namespace {

TEST_F(UiDrawTest, TextShadowLiesBelowAndRightOfTheGlyphs) {
    auto& label = Box("Score", *canvasObject, 100, 400, 340, 80)
                      .AddComponent<engine::Text>("1234", 48.0f, Color::White());
    // Canvas y points up, so an offset of -3 puts the shadow 3 units lower.
    label.SetShadow(Color::FromHex(0xff0000), {3, -3});
    const Image image = Draw();
    int shadow = 0;
    int shadowRightOfGlyph = 0;
    // The scan goes 20 pixels past the box below and to the right, where the shadow may spill
    // over.
    for (int y = 380; y < 480; ++y) {
        for (int x = 100; x < 460; ++x) {
            const Image::Rgb p = At(image, x, y);
            // Strong red with little green is shadow alone; white glyph pixels fail the green
            // test.
            if (p.r > 200 && p.g < 60) {
                ++shadow;
                // Undoes the offset: the glyph pixel that cast this shadow is 3 to the left and 3
                // up.
                const Image::Rgb glyph = At(image, x - 3, y + 3);
                shadowRightOfGlyph += glyph.g > 200 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(shadow, 100);
    EXPECT_GT(shadowRightOfGlyph, shadow / 2) << "each shadow pixel has its glyph up-left";
}

} // namespace
