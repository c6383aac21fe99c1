#include "tests/engine/EngineFixture.h"

#include "engine/app/DesktopHost.h"
#include "engine/app/ScreenCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Image;
using engine::SpriteRenderer;
using engine::Vector3;
using Rgb = Image::Rgb;

// A 100 x 100 pixel screen; the camera 10 units in front of the plane with a 90 degree view
// sees 20 x 20 units there: 5 pixels per unit, the origin in the middle of the screen.
class WorldDrawingTest : public EngineTest {
  protected:
    WorldDrawingTest() : display(engine::DesktopHost::Open({true, 100, 100, "test"})) {
        display->Attach(TheEngine());
        engine::GameObject& eye = Active().CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        auto& camera = eye.AddComponent<engine::Camera>();
        camera.SetFieldOfView(90.0f);
        camera.SetBackgroundColor(Color{0.0f, 0.0f, 1.0f, 1.0f});
    }
    ~WorldDrawingTest() override { display->Detach(); }

    SpriteRenderer& Square(Vector3 at, float side, Color color, int order = 0) {
        engine::GameObject& object = Active().CreateObject("Square");
        object.GetTransform().SetPosition(at);
        auto& sprite = object.AddComponent<SpriteRenderer>(engine::Sprite::Solid(),
                                                           engine::Vector2{side, side});
        sprite.SetColor(color);
        sprite.SetSortingOrder(order);
        return sprite;
    }

    std::unique_ptr<engine::DesktopHost> display;
};

TEST_F(WorldDrawingTest, SceneIsDrawnThroughTheCameraInSortingOrderAndDepth) {
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    Square({0.0f, 0.0f}, 2.0f, {0.0f, 1.0f, 0.0f, 1.0f}, 1); // over the red one: higher order
    Square({0.0f, 0.0f}, 4.0f, red);
    Square({6.0f, 6.0f}, 2.0f, {1.0f, 1.0f, 0.0f, 1.0f});  // up and right
    Square({-6.0f, 6.0f}, 2.0f, {1.0f, 0.0f, 0.0f, 0.5f}); // half transparent
    Square({-6.0f, -6.0f}, 2.0f, Color::White()).GetGameObject().SetActive(false);
    Square({6.0f, -6.0f}, 2.0f, {1.0f, 0.0f, 1.0f, 1.0f}); // nearer: drawn last
    // Farther: 2.5 pixels per unit, and nearer the middle, so it lands behind the other.
    Square({12.0f, -12.0f, 10.0f}, 8.0f, {0.0f, 1.0f, 1.0f, 1.0f});
    TheEngine().RunFrame();

    const Image frame = engine::ScreenCapture::CaptureRgb();
    ASSERT_EQ(frame.Width(), 100);
    const struct {
        int x, y;
        Rgb colour;
    } pixels[] = {
        {50, 50, {0, 255, 0}},   {42, 50, {255, 0, 0}},   {50, 38, {0, 0, 255}},
        {80, 20, {255, 255, 0}}, {80, 28, {0, 0, 255}},   {20, 80, {0, 0, 255}},
        {80, 80, {255, 0, 255}}, {88, 80, {0, 255, 255}},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(frame.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    const Rgb blended = frame.Pixel(20, 20);
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.b, 127, 2);
}

TEST_F(WorldDrawingTest, SizeDefaultsToPixelsAndWorldSizeFollowsScale) {
    auto& sprite = Square({0.0f, 0.0f}, 0.0f, Color::White());
    sprite.SetSize({});
    EXPECT_EQ(sprite.Size(), (engine::Vector2{0.01f, 0.01f})); // one pixel at 100 per unit
    sprite.SetSize({3.0f, 1.0f});
    sprite.GetTransform().SetLocalScale({-2.0f, 0.5f, 1.0f});
    EXPECT_EQ(sprite.WorldSize(), (engine::Vector2{6.0f, 0.5f}));
}

} // namespace
} // namespace enginetest
