/*
 * Plays the menu scene headless at a range of screen shapes and measures what comes out:
 * rectangles of UI objects, pixels of a captured frame and pixels of the rasterised title art. Two
 * parameterised fixtures boot the app at the shape under test, register and load the menu, then
 * run frames so that the bodies look at a settled screen. One covers the mobile canvases alone,
 * the other a signed-in menu in either layout, which needs the saved account and the scripted
 * server answer in place before the scene loads. UI rectangles are in canvas units with y growing
 * upwards, while images count rows downwards, so checks that mix the two convert first.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/ScreenCapture.h"
#include "engine/render/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/MenuScene.h"
#include "game/Themes/SkinManager.h"
#include "game/Themes/ThemeBuilder.h"
#include "game/Utils/UserManager.h"
#include "tests/screens/ServerFixture.h"

#include <SDL.h>

namespace {

// A screen size in pixels; `name` becomes the suffix of the test's name, so it must be unique in
// the suite and hold letters and digits only.
struct Shape {
    int width;
    int height;
    const char* name;
};

// The menu scene of the mobile layout on phones, a tablet and a square window.
class ScreenShapesTest : public screenstest::ServerFixture,
                         public ::testing::WithParamInterface<Shape> {
  protected:
    // The base fixture has already opened a 540 by 960 run; this Boot closes it and opens another
    // at the shape under test, on the same data folder. The scene must be registered under its
    // name before LoadScene can ask for it, and the frames afterwards let it settle before a test
    // body looks at it.
    ScreenShapesTest() {
        Boot(GetParam().width, GetParam().height);
        const auto made = Themes::ThemeBuilder::CreateSkinManager(Scene());
        // EXPECT rather than ASSERT: the fatal form returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(made) << made.Error();
        Scenes::GameAssetsBuilder::Create(Scene());
        Engine().Scenes().Register(Scenes::MenuScene::Name, Scenes::MenuScene::Build);
        Frame();
        Engine().Scenes().LoadScene(Scenes::MenuScene::Name);
        Frames(2);
    }
    // Paths start below MobileCanvases, so the shapes of this suite are never wider than tall. A
    // missing object throws, since a function returning a reference has no null to give back;
    // GoogleTest reports the exception as a failure of the running test.
    static engine::GameObject& Object(const std::string& path) {
        engine::GameObject* found = engine::FindObject("MobileCanvases/" + path);
        if (found == nullptr) {
            throw std::runtime_error("no " + path);
        }
        return *found;
    }
    // In canvas units, not pixels: compare it with rectangles of the same canvas, and multiply by
    // the canvas's scale factor before looking into a captured frame.
    static engine::UiRect RectOf(const std::string& path) {
        return Object(path).GetComponent<engine::RectTransform>()->Rect();
    }
    static float CanvasWidth(const std::string& canvas) {
        return Object(canvas).GetComponent<engine::Canvas>()->Size().x;
    }
    // Relative luminance, as for contrast ratios.
    static double Luminance(engine::Image::Rgb colour) {
        // Undoes the sRGB curve for one channel. Values up to 10 take the straight part (10 / 255
        // is 0.0392), from 11 on the power applies; 255 gives 1, so white has a luminance of 1.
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
    ASSERT_TRUE(Object("MenuCanvas/SafeAreaPanel/BottomRow/SkinSelectorButton")
                    .GetComponent<engine::Button>()
                    ->Press());
    Seconds(0.5f);
    const std::string panel = "SkinSelectorCanvas/SafeAreaPanel/";
    const int chosen = static_cast<int>(Themes::SkinManager::instance->GetSkinIndex());
    // Cards are named by skin index, so the expected one follows from the skin manager and not
    // from a fixed number.
    const engine::UiRect card =
        RectOf(panel + "Scroller/Content/SkinUiInfo" + std::to_string(chosen));
    EXPECT_NEAR(card.Center().x, CanvasWidth("SkinSelectorCanvas") * 0.5f, 1.0f);

    const engine::UiRect dots = RectOf(panel + "Circles");
    for (const char* button : {"BackButton", "StartButton", "HeartImage"}) {
        const engine::UiRect other = RectOf(panel + button);
        // Rectangles overlap when their intersection has both width and height; sharing an edge
        // leaves one of them zero and passes.
        EXPECT_FALSE(engine::UiRect::Intersect(dots, other).width > 0 &&
                     engine::UiRect::Intersect(dots, other).height > 0)
            << button;
    }
    // With y upwards, `y` is a rectangle's bottom edge and YMax its top.
    EXPECT_GE(card.y, dots.YMax()) << "the card stays above the dots";
    EXPECT_LE(card.YMax(), RectOf(panel + "HeartImage").y) << "and below the lives";

    const engine::Image frame = engine::ScreenCapture::CaptureRgb();
    const float scale = Object("SkinSelectorCanvas").GetComponent<engine::Canvas>()->ScaleFactor();
    // Turns a canvas point into a frame pixel: scale first, then flip, as row 0 of the image is
    // the top. In a frame 960 high, a scaled y of 100 reads row 859.
    const auto pixel = [&](engine::Vector2 point) {
        return frame.Pixel(static_cast<int>(point.x * scale),
                           frame.Height() - 1 - static_cast<int>(point.y * scale));
    };
    // A page that is not the chosen one: 1 when the first is chosen, otherwise 0.
    const int other = chosen == 0 ? 1 : 0;
    const double dot =
        Luminance(pixel(RectOf(panel + "Circles/Circle" + std::to_string(other)).Center()));
    // The backdrop is sampled 20 canvas units left of the dots, at their mid height.
    const double back = Luminance(pixel({dots.x - 20, dots.Center().y}));
    // The order matters: the backdrop has to be the lighter of the two, as a lighter dot gives a
    // ratio below 1. Luminances of 0.5 and 0.1 give 0.55 / 0.15, about 3.7, which passes.
    EXPECT_GE((back + 0.05) / (dot + 0.05), 3.0);
}

// The menu's art keeps its shape and fills the screen, cropping at most a fifth of it; Play
// stays below the title art.
TEST_P(ScreenShapesTest, TheMenuArtKeepsItsShape) {
    auto& backdrop = *Object("MenuCanvas/Background").GetComponent<engine::UiImage>();
    const engine::UiRect screen = RectOf("MenuCanvas");
    const engine::UiRect drawn = backdrop.DrawnRect(backdrop.Rect());
    const engine::Vector2 art = backdrop.GetSprite()->PixelSize();
    // Equal aspect ratios mean the art was scaled alike in both directions, not stretched.
    EXPECT_NEAR(drawn.width / drawn.height, art.x / art.y, 0.01f);
    // The part cropped, as a share of the drawn art: 1200 drawn over a screen of 960 is 0.2, just
    // allowed. Art smaller than the screen gives a negative share and passes here, which is why
    // the check after these two asks that one side reaches the screen's.
    EXPECT_LE((drawn.width - screen.width) / drawn.width, 0.2f + 1e-3f) << "crops a fifth at most";
    EXPECT_LE((drawn.height - screen.height) / drawn.height, 0.2f + 1e-3f);
    EXPECT_TRUE(drawn.width >= screen.width - 0.5f || drawn.height >= screen.height - 0.5f)
        << "fills the screen one way at least";
    // "CAR JUMP" ends 500 of the art's 960 from its top.
    const float titleBottom = drawn.YMax() - drawn.height * 500.0f / 960.0f;
    // Measured from the drawn top, so it holds when the art overhangs the screen. Art drawn 960
    // high with its top at 960 puts the title's end at 460, and the button's top edge may not be
    // above that.
    EXPECT_LE(RectOf("MenuCanvas/SafeAreaPanel/PlayButton").YMax(), titleBottom);
}

INSTANTIATE_TEST_SUITE_P(Mobile, ScreenShapesTest,
                         ::testing::Values(Shape{540, 960, "Phone"}, Shape{540, 1170, "TallPhone"},
                                           Shape{720, 1600, "TallerPhone"},
                                           Shape{768, 1024, "Tablet"}, Shape{800, 800, "Square"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A screen size with the insets to report for it; `name` again ends the test's name.
struct MenuShape {
    int width;
    int height;
    engine::SafeArea::Insets insets; // pixels
    const char* name;
};

// The menu signed in on a desktop (every control of the top corners shown) at a shape of
// either layout.
class MenuShapesTest : public screenstest::ServerFixture,
                       public ::testing::WithParamInterface<MenuShape> {
  protected:
    // Account, user data and the scripted answer are all set before the scene loads, because
    // loading it is what sends the call. WaitForCalls(1) then insists on exactly one request, and
    // Answered plays on until nothing is pending and the animations have had a second.
    MenuShapesTest() {
        const MenuShape& shape = GetParam();
        Boot(shape.width, shape.height);
        engine::SafeArea::SetScreenInsets(shape.insets);
        Utils::UserManager::AuthorizationBean credentials;
        // 32 characters long, to give the top corner its widest content; the scripted answer
        // repeats the same login.
        credentials.login = "a_player_with_the_longest_name32";
        credentials.password = "pw";
        EXPECT_TRUE(Utils::UserManager::SaveUserAuthData(credentials));
        Utils::UserManager::UserInfoBean user;
        user.login = credentials.login;
        user.lives = 3;
        EXPECT_TRUE(Utils::UserManager::SaveUserData(user));
        // Must precede the load: a call without a scripted answer is refused with "not scripted".
        Answer("authenticate", Ok(R"({"user":{"login":"a_player_with_the_longest_name32",)"
                                  R"("appLives":3}})"));
        Scenes::GameAssetsBuilder::Create(Scene());
        Engine().Scenes().Register(Scenes::MenuScene::Name, Scenes::MenuScene::Build);
        Frame();
        Engine().Scenes().LoadScene(Scenes::MenuScene::Name);
        WaitForCalls(1);
        Answered();
        Frames(3);
    }
    // The insets are set through a static call and not tied to the fixture, so they are cleared
    // here for whichever test runs next.
    ~MenuShapesTest() override { engine::SafeArea::SetScreenInsets({}); }
};

// The stars of the title art, each as the pixels of its gold (#FFC83D, smoothed edges left
// out) in the art drawn at its own size, from its top left.
std::vector<std::vector<engine::Vector2>> StarsOf(const engine::Sprite& art) {
    const int width = static_cast<int>(art.PixelSize().x);
    const int height = static_cast<int>(art.PixelSize().y);
    const auto pixels = art.Rasterise(width, height);
    std::vector<bool> gold(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, since a surface may pad its rows; the cast below
        // reads four bytes per pixel.
        const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
        for (int x = 0; x < width; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], pixels->format, &r, &g, &b, &a);
            // The gold itself (255, 200, 61) is well inside these bounds. An edge pixel blended
            // halfway with white, about (255, 227, 158), fails on green and blue.
            gold[y * width + x] = r > 235 && g > 180 && g < 220 && b < 100 && a > 200;
        }
    }
    std::vector<std::vector<engine::Vector2>> stars;
    // Flood fill in reading order: the first gold pixel met starts a star, and the fill collects
    // all that connect to it. A star's front() is therefore the leftmost pixel of its top row,
    // which the failure message uses as its position.
    for (int start = 0; start < width * height; ++start) {
        if (!gold[start]) {
            continue;
        }
        std::vector<engine::Vector2> star;
        std::vector<int> open{start};
        // Unmarked as soon as it is queued, not when taken out, so a pixel is counted once and the
        // fill ends.
        gold[start] = false;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            star.push_back({static_cast<float>(at % width), static_cast<float>(at / width)});
            for (const int next : {at - 1, at + 1, at - width, at + width}) {
                // The range test comes first, as it guards the index into `gold`. The column test
                // stops the fill wrapping round an edge: at width 540, pixels 539 and 540 are
                // neighbours in number but 539 columns apart.
                if (next >= 0 && next < width * height && gold[next] &&
                    std::abs(next % width - at % width) <= 1) {
                    gold[next] = false;
                    open.push_back(next);
                }
            }
        }
        stars.push_back(std::move(star));
    }
    return stars;
}

// The controls leave the stars of the title art whole: a button or the lives counter either
// keeps clear of a star or hides it entirely, never cuts one.
TEST_P(MenuShapesTest, NoControlCutsAStarOfTheTitleArt) {
    // A square counts as mobile: 800 by 800 looks under MobileCanvases, 1024 by 768 under
    // WebCanvases.
    const bool web = GetParam().width > GetParam().height;
    const std::string menu = std::string(web ? "WebCanvases" : "MobileCanvases") + "/MenuCanvas/";
    auto& backdrop = *engine::FindObject(menu + "Background")->GetComponent<engine::UiImage>();
    const engine::UiRect drawn = backdrop.DrawnRect(backdrop.Rect());
    const engine::Vector2 art = backdrop.GetSprite()->PixelSize();
    const auto stars = StarsOf(*backdrop.GetSprite());
    // Without this, art whose gold no longer matched would yield no stars and the loops below
    // would pass without checking anything.
    ASSERT_GE(stars.size(), 12u);
    const std::string controls = menu + (web ? "" : "SafeAreaPanel/");
    for (const char* name :
         {"LogoutButton", "AccountButton", "QuitButton", "PlayButton", "LeaderboardButton",
          "SkinSelectorButton", "SettingsButton", "LifeCounterCanvas", "HeartImage"}) {
        const engine::GameObject* control = nullptr;
        // The layouts nest their controls differently, so the name is tried directly, then in the
        // two groups; the first match is kept.
        for (const char* under : {"", "BottomRow/", "LifeCounterCanvas/"}) {
            control = control != nullptr ? control : engine::FindObject(controls + under + name);
        }
        if (control == nullptr) {
            EXPECT_TRUE(web && std::string(name) == "LifeCounterCanvas")
                << name << " is missing"; // the web layout has only the heart
            continue;
        }
        ASSERT_TRUE(control->ActiveInHierarchy()) << name;
        // Converting to art pixels flips y, so the control's top edge becomes its smallest row:
        // with both drawn and art 960 high and the drawn top at 960, a control whose top is at 460
        // starts at row 500.
        const engine::UiRect rect = control->GetComponent<engine::RectTransform>()->Rect();
        // The control in the art's pixels, from its top left.
        const engine::UiRect onArt{(rect.x - drawn.x) / drawn.width * art.x,
                                   (drawn.YMax() - rect.YMax()) / drawn.height * art.y,
                                   rect.width / drawn.width * art.x,
                                   rect.height / drawn.height * art.y};
        for (const auto& star : stars) {
            const auto hidden = std::count_if(star.begin(), star.end(), [&](engine::Vector2 p) {
                return p.x >= onArt.x && p.x < onArt.XMax() && p.y >= onArt.y && p.y < onArt.YMax();
            });
            // A star's point is a few smoothed pixels that no one sees cut.
            constexpr long Tip = 3;
            // For a star of 100 pixels, 0 to 3 hidden counts as clear and 97 to 100 as fully
            // hidden; 4 to 96 is a cut.
            EXPECT_TRUE(hidden <= Tip || hidden >= static_cast<long>(star.size()) - Tip)
                << name << " hides " << hidden << " of the " << star.size()
                << " pixels of the star at " << star.front().x << "," << star.front().y;
        }
    }
}

// The steering row's caption, minus, value and plus stand side by side with room between them
// (the texts as drawn, at their widest value).
TEST_P(MenuShapesTest, TheSteeringRowGivesEachPartRoom) {
    const bool web = GetParam().width > GetParam().height;
    const std::string root = web ? "WebCanvases/" : "MobileCanvases/";
    ASSERT_TRUE(engine::FindObject(root + "MenuCanvas/" + (web ? "" : "SafeAreaPanel/") +
                                   "BottomRow/SettingsButton")
                    ->GetComponent<engine::Button>()
                    ->Press());
    Seconds(0.5f);
    const std::string row =
        root + "SettingsCanvas/" + (web ? "" : "SafeAreaPanel/") + "Panel/SteeringRow/";
    auto& value = *engine::FindObject(row + "Value")->GetComponent<engine::Text>();
    // Set on the text directly, leaving the steering setting alone; the frame after it lets the
    // new text be fitted before it is measured.
    value.SetText("200%");
    Frame();
    // The width is capped at the box's, and alignments other than MiddleLeft are taken as centred.
    // A text 40 wide in a box from 100 to 180 spans 100 to 140 when left-aligned, 120 to 160 when
    // centred.
    const auto ink = [](const engine::Text& text) { // left to right, as aligned in its box
        const engine::UiRect box = text.GetComponent<engine::RectTransform>()->Rect();
        const float width = std::min(text.CurrentFit().size.x, box.width);
        const bool left = text.Alignment() == engine::TextAnchor::MiddleLeft;
        const float x = left ? box.x : box.Center().x - width / 2;
        return std::pair{x, x + width};
    };
    const auto rectOf = [&](const char* name) {
        const engine::UiRect rect =
            engine::FindObject(row + name)->GetComponent<engine::RectTransform>()->Rect();
        return std::pair{rect.x, rect.XMax()};
    };
    // Listed left to right, in the order of `names`; the loop compares neighbours, so both arrays
    // must keep the same order.
    const std::pair<float, float> parts[] = {
        ink(*engine::FindObject(row + "Text")->GetComponent<engine::Text>()), rectOf("LessButton"),
        ink(value), rectOf("MoreButton")};
    const char* names[] = {"caption", "minus", "value", "plus"};
    // One screen pixel in canvas units: at a scale factor of 2 it is 0.5, and the gap of 6 pixels
    // asked for below is 3 units.
    const float pixel =
        1.0f / value.GetComponent<engine::RectTransform>()->GetCanvas()->ScaleFactor();
    // Starts at 1 because a part is compared with the one before it; overlapping parts give a
    // negative gap and fail too.
    for (int i = 1; i < 4; ++i) {
        EXPECT_GE(parts[i].first - parts[i - 1].second, 6 * pixel)
            << names[i - 1] << " and " << names[i] << " are too close";
    }
}

// Phones (the tall ones with a notch and a home bar), a tablet, a square window and wide ones.
INSTANTIATE_TEST_SUITE_P(
    EveryShape, MenuShapesTest,
    ::testing::Values(MenuShape{540, 960, {}, "Phone"},
                      MenuShape{540, 1170, {0, 0, 88, 34}, "TallPhone"},
                      MenuShape{1080, 2400, {0, 0, 130, 60}, "TallerPhone"},
                      MenuShape{768, 1024, {}, "Tablet"}, MenuShape{800, 800, {}, "Square"},
                      MenuShape{1024, 768, {}, "LowWide"}, MenuShape{1280, 720, {}, "Wide"},
                      MenuShape{1920, 1080, {}, "FullHd"}, MenuShape{2560, 1080, {}, "UltraWide"}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
