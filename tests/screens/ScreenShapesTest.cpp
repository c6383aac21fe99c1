#include <cmath>

#include "engine/app/ScreenCapture.h"
#include "engine/render/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/MenuScene.h"
#include "game/Themes/SkinManager.h"
#include "game/Themes/ThemeBuilder.h"
#include "tests/screens/ServerFixture.h"

namespace {

struct Shape {
    int width;
    int height;
    const char* name;
};

// The menu scene of the mobile layout on phones, a tablet and a square window.
class ScreenShapesTest : public screenstest::ServerFixture,
                         public ::testing::WithParamInterface<Shape> {
  protected:
    ScreenShapesTest() {
        Boot(GetParam().width, GetParam().height);
        const auto made = Themes::ThemeBuilder::CreateSkinManager(Scene());
        EXPECT_TRUE(made) << made.Error();
        Scenes::GameAssetsBuilder::Create(Scene());
        Engine().Scenes().Register(Scenes::MenuScene::Name, Scenes::MenuScene::Build);
        Frame();
        Engine().Scenes().LoadScene(Scenes::MenuScene::Name);
        Frames(2);
    }
    static engine::GameObject& Object(const std::string& path) {
        engine::GameObject* found = engine::FindObject("MobileCanvases/" + path);
        if (found == nullptr) {
            throw std::runtime_error("no " + path);
        }
        return *found;
    }
    static engine::UiRect RectOf(const std::string& path) {
        return Object(path).GetComponent<engine::RectTransform>()->Rect();
    }
    static float CanvasWidth(const std::string& canvas) {
        return Object(canvas).GetComponent<engine::Canvas>()->Size().x;
    }
    // Relative luminance, as for contrast ratios.
    static double Luminance(engine::Image::Rgb colour) {
        const auto channel = [](std::uint8_t value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
    }
};

// The chosen card sits in the middle of the strip, the page dots are clear of the buttons and
// can be told from the backdrop (a contrast of 3 to 1 at least).
TEST_P(ScreenShapesTest, TheSelectorCentresItsCardAndShowsItsDots) {
    ASSERT_TRUE(Object("MenuCanvas/SafeAreaPanel/SkinSelectorButton")
                    .GetComponent<engine::Button>()
                    ->Press());
    Seconds(0.5f);
    const std::string panel = "SkinSelectorCanvas/SafeAreaPanel/";
    const int chosen = static_cast<int>(Themes::SkinManager::instance->GetSkinIndex());
    const engine::UiRect card =
        RectOf(panel + "Scroller/Content/SkinUiInfo" + std::to_string(chosen));
    EXPECT_NEAR(card.Center().x, CanvasWidth("SkinSelectorCanvas") * 0.5f, 1.0f);

    const engine::UiRect dots = RectOf(panel + "Circles");
    for (const char* button : {"BackButton", "StartButton", "HeartImage"}) {
        const engine::UiRect other = RectOf(panel + button);
        EXPECT_FALSE(engine::UiRect::Intersect(dots, other).width > 0 &&
                     engine::UiRect::Intersect(dots, other).height > 0)
            << button;
    }
    EXPECT_GE(card.y, dots.YMax()) << "the card stays above the dots";
    EXPECT_LE(card.YMax(), RectOf(panel + "HeartImage").y) << "and below the lives";

    const engine::Image frame = engine::ScreenCapture::CaptureRgb();
    const float scale = Object("SkinSelectorCanvas").GetComponent<engine::Canvas>()->ScaleFactor();
    const auto pixel = [&](engine::Vector2 point) {
        return frame.Pixel(static_cast<int>(point.x * scale),
                           frame.Height() - 1 - static_cast<int>(point.y * scale));
    };
    const int other = chosen == 0 ? 1 : 0;
    const double dot =
        Luminance(pixel(RectOf(panel + "Circles/Circle" + std::to_string(other)).Center()));
    const double back = Luminance(pixel({dots.x - 20, dots.Center().y}));
    EXPECT_GE((back + 0.05) / (dot + 0.05), 3.0);
}

// The menu's art keeps its shape and fills the screen, cropping at most a fifth of it; Play
// stays below the title art.
TEST_P(ScreenShapesTest, TheMenuArtKeepsItsShape) {
    auto& backdrop = *Object("MenuCanvas/Background").GetComponent<engine::UiImage>();
    const engine::UiRect screen = RectOf("MenuCanvas");
    const engine::UiRect drawn = backdrop.DrawnRect(backdrop.Rect());
    const engine::Vector2 art = backdrop.GetSprite()->PixelSize();
    EXPECT_NEAR(drawn.width / drawn.height, art.x / art.y, 0.01f);
    EXPECT_LE((drawn.width - screen.width) / drawn.width, 0.2f + 1e-3f) << "crops a fifth at most";
    EXPECT_LE((drawn.height - screen.height) / drawn.height, 0.2f + 1e-3f);
    EXPECT_TRUE(drawn.width >= screen.width - 0.5f || drawn.height >= screen.height - 0.5f)
        << "fills the screen one way at least";
    // "CAR JUMP" ends 500 of the art's 960 from its top.
    const float titleBottom = drawn.YMax() - drawn.height * 500.0f / 960.0f;
    EXPECT_LE(RectOf("MenuCanvas/SafeAreaPanel/PlayButton").YMax(), titleBottom);
}

INSTANTIATE_TEST_SUITE_P(Mobile, ScreenShapesTest,
                         ::testing::Values(Shape{540, 960, "Phone"}, Shape{540, 1170, "TallPhone"},
                                           Shape{720, 1600, "TallerPhone"},
                                           Shape{768, 1024, "Tablet"}, Shape{800, 800, "Square"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
