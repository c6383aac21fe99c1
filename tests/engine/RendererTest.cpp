/*
 * Draws into a 64 x 32 offscreen renderer and checks single pixels of the result. The Draw helper
 * takes a callback through the usual route: register it as a pass, draw one frame, remove it, read
 * the pixels back. Further tests register passes directly to check their order and the skipping of
 * unchanged frames, or question the texture cache about which sizes share a texture and how long
 * scaled copies live. Sprites come from small files written to a temporary folder, or from the
 * solid sprite.
 */
#include "engine/render/Renderer.h"
#include "engine/core/Log.h"
#include "tests/engine/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Color;
using engine::Image;
using engine::Renderer;
using engine::Sprite;
namespace fs = std::filesystem;

constexpr Image::Rgb Red{255, 0, 0};
constexpr Image::Rgb Green{0, 255, 0};
constexpr Image::Rgb Blue{0, 0, 255};
constexpr Image::Rgb Black{0, 0, 0};

// Left half red, right half green, in a 200 x 100 view box.
constexpr const char* HalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/>)"
    R"(<rect x="100" y="0" width="100" height="100" fill="#00ff00"/></svg>)";

class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(m_Dir / "halves.svg") << HalvesSvg;
        // Target rectangles and sampled pixels in the tests are chosen for this size.
        m_Renderer = Renderer::CreateOffscreen(64, 32);
        ASSERT_NE(m_Renderer, nullptr);
    }

    // The pass is removed before returning, so passes from several calls do not pile up and a
    // callback holding references to the caller's locals is not run later.
    Image Draw(Renderer::Pass pass) {
        const int handle = m_Renderer->AddPass(Renderer::WorldOrder, std::move(pass));
        m_Renderer->DrawFrame(Color::Black());
        m_Renderer->RemovePass(handle);
        return m_Renderer->ReadPixels();
    }

    enginetest::TestFolder m_Folder;
    fs::path m_Dir = m_Folder.Path();
    std::unique_ptr<Renderer> m_Renderer;
};

TEST_F(RendererTest, SvgIsDrawnAtShownSizeMirroredAndRotated) {
    const auto sprite = Sprite::LoadFile(m_Dir / "halves.svg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->PixelSize(), (engine::Vector2{200.0f, 100.0f}));
    // Loading the same path again gives the same sprite object, not an equal copy.
    EXPECT_EQ(Sprite::LoadFile(m_Dir / "halves.svg"), sprite);

    const struct {
        const char* name;
        bool flipX;
        float rotation;
        Image::Rgb left, right, top, bottom;
    } cases[] = {
        {"plain", false, 0.0f, Red, Green, Black, Black},
        {"mirrored", true, 0.0f, Green, Red, Black, Black},
        // A quarter turn counter-clockwise puts the left (red) half at the bottom.
        {"quarter turn", false, 90.0f, Black, Black, Green, Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 32 x 16 pixels centred in the 64 x 32 frame.
        const Image frame = Draw([&](Renderer& r) {
            r.DrawSprite(*sprite, {16.0f, 8.0f, 32.0f, 16.0f}, Color::White(), c.rotation, c.flipX);
        });
        // Unturned, the sprite covers x 16 to 48 and y 8 to 24, so columns 20 and 44 hit its
        // halves and rows 1 and 30 miss it. Turned about its centre it covers x 24 to 40 and y 0
        // to 32, and the four samples swap roles.
        EXPECT_EQ(frame.Pixel(20, 16), c.left);
        EXPECT_EQ(frame.Pixel(44, 16), c.right);
        EXPECT_EQ(frame.Pixel(32, 1), c.top);
        EXPECT_EQ(frame.Pixel(32, 30), c.bottom);
    }
}

TEST_F(RendererTest, ColourTintsAndAlphaBlends) {
    const Image frame = Draw([](Renderer& r) {
        r.DrawSprite(*Sprite::Solid(), {0, 0, 32, 32}, Color{0.0f, 0.0f, 1.0f, 1.0f});
        r.DrawSprite(*Sprite::Solid(), {32, 0, 32, 32}, Color{1.0f, 1.0f, 1.0f, 0.5f});
        // Red with alpha 0 over the blue square; any trace of it would change the pixel at (4, 4).
        r.DrawSprite(*Sprite::Solid(), {0, 0, 8, 8}, Color{1.0f, 0.0f, 0.0f, 0.0f});
    });
    EXPECT_EQ(frame.Pixel(4, 4), Blue); // fully transparent draws nothing
    // White at half alpha over black gives about 128; the margin of 2 allows for rounding.
    EXPECT_NEAR(frame.Pixel(40, 10).g, 128, 2);
}

TEST_F(RendererTest, TilesOnFractionalPixelsMeetWithoutAGap) {
    for (const float start : {0.3f, 0.5f, 0.7f}) {
        SCOPED_TRACE(start);
        const Image frame = Draw([&](Renderer& r) {
            for (int i = 0; i < 6; ++i) {
                // Tile edges fall between pixels. From 0.3 the second tile starts at 10.65, which
                // rounds to 11; a first tile starting at 0 with its width rounded to 10 would
                // leave column 10 black. Neighbours must therefore agree on their shared edge.
                r.DrawSprite(*Sprite::Solid(), {start + 10.35f * i, 4.0f, 10.35f, 8.0f},
                             Color::White());
            }
        });
        // Six tiles span 62.1 pixels, so columns 1 to 61 lie inside for each start. The partly
        // covered columns at both ends are left out.
        for (int x = 1; x < 62; ++x) {
            EXPECT_EQ(frame.Pixel(x, 8), (Image::Rgb{255, 255, 255})) << "column " << x;
        }
    }
}

TEST_F(RendererTest, PassesRunInOrderSoUiIsOnTop) {
    std::vector<int> ran;
    // Registered before the world pass on purpose: the order value decides, not the order of
    // registration.
    m_Renderer->AddPass(Renderer::UiOrder, [&](Renderer& r) {
        ran.push_back(2);
        r.FillRect({0, 0, 64, 32}, Color{0.0f, 1.0f, 0.0f, 1.0f});
    });
    m_Renderer->AddPass(Renderer::WorldOrder, [&](Renderer& r) {
        ran.push_back(1);
        r.FillRect({0, 0, 64, 32}, Color{1.0f, 0.0f, 0.0f, 1.0f});
    });
    m_Renderer->DrawFrame(Color::Black());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_Renderer->ReadPixels().Pixel(10, 10), Green);
}

TEST_F(RendererTest, FrameSurvivesAPngRoundTrip) {
    const Image frame = Draw([](Renderer& r) {
        r.FillRect({0, 0, 32, 32}, Color{1.0f, 0.0f, 0.0f, 1.0f});
        r.FillRect({32, 0, 32, 32}, Color{0.0f, 0.0f, 1.0f, 1.0f});
    });
    ASSERT_TRUE(frame.SavePng(m_Dir / "frame.png"));
    const Image loaded = Image::LoadFile(m_Dir / "frame.png");
    ASSERT_EQ(loaded.Width(), 64);
    ASSERT_EQ(loaded.Height(), 32);
    EXPECT_EQ(loaded.Pixel(5, 5), Red);
    EXPECT_EQ(loaded.Pixel(60, 30), Blue);

    const auto png = Sprite::LoadFile(m_Dir / "frame.png");
    ASSERT_NE(png, nullptr);
    // A PNG's size is its pixel size, whereas the SVG above took its size from the document.
    EXPECT_EQ(png->PixelSize(), (engine::Vector2{64.0f, 32.0f}));
}

TEST_F(RendererTest, BadFilesGiveAnErrorNotASprite) {
    engine::Log::SetEcho(false);
    std::ofstream(m_Dir / "broken.png") << "not a picture";
    EXPECT_EQ(Sprite::LoadFile(m_Dir / "missing.svg"), nullptr);
    EXPECT_EQ(Sprite::LoadFile(m_Dir / "broken.png"), nullptr);
    // A default image has no pixels to save. The next line shows that saving does not create
    // missing folders.
    EXPECT_FALSE(Image().SavePng(m_Dir / "empty.png"));
    EXPECT_FALSE(Image(4, 4).SavePng(m_Dir / "no-such-folder" / "x.png"));
    engine::Log::SetEcho(true);
}

TEST_F(RendererTest, TextureCacheKeysSvgsOnRoundedShownSize) {
    const auto sprite = Sprite::LoadFile(m_Dir / "halves.svg");
    ASSERT_NE(sprite, nullptr);
    auto& cache = m_Renderer->Textures();
    SDL_Texture* small = cache.Get(*sprite, 20, 10);
    // Shown sizes are rounded before they become part of the key: 20 x 10 and 24 x 12 both end at
    // a texture 32 wide and share it, while 120 x 60 gets another. Small size changes thus do not
    // rasterise the SVG again.
    EXPECT_EQ(cache.Get(*sprite, 24, 12), small);
    int w = 0;
    int h = 0;
    SDL_QueryTexture(small, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 32); // rasterised near the shown size, not at the 200 px view box
    EXPECT_NE(cache.Get(*sprite, 120, 60), small);
    // Three different sizes were asked for, but only two textures exist.
    EXPECT_EQ(cache.Count(), 2u);
}

// Eight stripes, every other one half transparent, in a 160 x 80 view box.
constexpr const char* StripesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="80" viewBox="0 0 160 80">)"
    R"(<rect x="0" y="0" width="20" height="80" fill="#ff0000"/>)"
    R"(<rect x="20" y="0" width="20" height="80" fill="#00ff00" fill-opacity="0.5"/>)"
    R"(<rect x="40" y="0" width="20" height="80" fill="#ffff00"/>)"
    R"(<rect x="60" y="0" width="20" height="80" fill="#00ffff" fill-opacity="0.5"/>)"
    R"(<rect x="80" y="0" width="20" height="80" fill="#ff00ff"/>)"
    R"(<rect x="100" y="0" width="20" height="80" fill="#ffffff" fill-opacity="0.5"/>)"
    R"(<rect x="120" y="40" width="40" height="40" fill="#0000ff"/></svg>)";

// A software renderer is handed sprites already scaled to the size they are drawn at; the
// frame must be the one SDL draws scaling the cached texture itself.
TEST_F(RendererTest, ASpriteScaledOnceDrawsWhatSdlScalingItDraws) {
    std::ofstream(m_Dir / "stripes.svg") << StripesSvg;
    const auto sprite = Sprite::LoadFile(m_Dir / "stripes.svg");
    ASSERT_NE(sprite, nullptr);
    const struct {
        const char* name;
        SDL_FRect target;
        // A clip of zero width means that the case sets none.
        SDL_Rect clip;
    } cases[] = {
        {"inside", {3.0f, 2.0f, 37.0f, 19.0f}, {}},
        {"fractional", {1.4f, 0.6f, 30.3f, 13.7f}, {}},
        {"over the edges", {-7.0f, -3.0f, 75.0f, 41.0f}, {}},
        {"inside the clip", {3.0f, 2.0f, 37.0f, 19.0f}, {0, 0, 48, 24}},
        {"cut by the clip", {3.0f, 2.0f, 37.0f, 19.0f}, {10, 4, 20, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws the same scene by either route. With true, SDL stretches the cached texture during
        // the draw; with false, DrawSprite chooses its own way. The coloured backdrop makes errors
        // in blending the half transparent stripes visible.
        const auto frame = [&](bool sdlScales) {
            return Draw([&](Renderer& r) {
                r.FillRect({0, 0, 64, 32}, Color{0.2f, 0.3f, 0.9f, 1.0f});
                if (c.clip.w > 0) {
                    r.SetClip(&c.clip);
                }
                const Color tint{1.0f, 0.8f, 0.9f, 0.75f};
                if (sdlScales) {
                    // Sizes are rounded up before the lookup: the fractional case, 30.3 x 13.7,
                    // asks for 31 x 14.
                    SDL_Texture* texture =
                        r.Textures().Get(*sprite, static_cast<int>(SDL_ceilf(c.target.w)),
                                         static_cast<int>(SDL_ceilf(c.target.h)));
                    r.DrawTexture(texture, c.target, tint);
                } else {
                    r.DrawSprite(*sprite, c.target, tint);
                }
                // Clears the clip so that it does not carry over into the next draw.
                r.SetClip(nullptr);
            });
        };
        const Image scaledOnce = frame(false);
        const Image scaledBySdl = frame(true);
        // Counts the mismatches so that a failure reports one number instead of up to 2048
        // separate lines. Not one pixel may differ.
        int differing = 0;
        for (int y = 0; y < scaledOnce.Height(); ++y) {
            for (int x = 0; x < scaledOnce.Width(); ++x) {
                differing += scaledOnce.Pixel(x, y) == scaledBySdl.Pixel(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0);
    }
    // Proves that scaled copies were really made; otherwise both routes could have been the same
    // one and the comparison would say nothing.
    EXPECT_GT(m_Renderer->Textures().ScaledCount(), 0u);
}

TEST_F(RendererTest, ScaledCopiesAreKeptPerDrawnSizeAndFreedWhenNotDrawn) {
    const auto sprite = Sprite::LoadFile(m_Dir / "halves.svg");
    ASSERT_NE(sprite, nullptr);
    auto& cache = m_Renderer->Textures();
    // The first pair is the shown size that selects the base texture, the second the exact size of
    // the copy, which is not rounded: 21 x 9 stays 21 x 9.
    SDL_Texture* scaled = cache.GetScaled(*sprite, 20, 10, 21, 9);
    int w = 0;
    int h = 0;
    SDL_QueryTexture(scaled, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 21);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(cache.GetScaled(*sprite, 20, 10, 21, 9), scaled);
    // The base texture for 20 x 10 is already 32 x 16, so it is returned itself and the count of
    // copies stays at 1.
    EXPECT_EQ(cache.GetScaled(*sprite, 20, 10, 32, 16), cache.Get(*sprite, 20, 10))
        << "drawn at the texture's own size, nothing to scale";
    EXPECT_EQ(cache.ScaledCount(), 1u);
    // Runs KeepFrames + 1 times, one frame end more than the limit, without asking for the copy
    // again. After that the scaled pointer must no longer be used.
    for (std::uint64_t frame = 0; frame <= engine::TextureCache::KeepFrames; ++frame) {
        cache.EndFrame();
    }
    EXPECT_EQ(cache.ScaledCount(), 0u);
}

} // namespace

namespace {

TEST_F(RendererTest, AFrameLikeTheLastIsNotDrawnAgainUnlessSomethingChanged) {
    Color fill = Color::White();
    // The colour is captured by reference, so changing fill alters the next frame without
    // registering the pass again.
    m_Renderer->AddPass(Renderer::WorldOrder, [&fill](Renderer& target) {
        target.FillRect({0, 0, 32, 32}, fill);
    });
    // Draws one frame and tells whether it was really drawn or skipped as equal to the last.
    const auto drew = [this](bool always = false) {
        m_Renderer->DrawFrame(Color::Black(), always);
        return m_Renderer->DrewLastFrame();
    };
    EXPECT_TRUE(drew());
    EXPECT_FALSE(drew()) << "the same frame again";
    // Reading back after a skipped frame still gives the pixels of the earlier one.
    EXPECT_EQ(m_Renderer->ReadPixels().Pixel(10, 10), (Image::Rgb{255, 255, 255}));
    fill = Color{1, 0, 0, 1};
    EXPECT_TRUE(drew()) << "another colour";
    EXPECT_EQ(m_Renderer->ReadPixels().Pixel(10, 10), Red);
    EXPECT_FALSE(drew());
    // The pass has not changed here, so only the call itself can cause the redraw. The static
    // NoteTextureMade below works the same way.
    m_Renderer->Invalidate();
    EXPECT_TRUE(drew()) << "what was shown is lost";
    Renderer::NoteTextureMade();
    EXPECT_TRUE(drew()) << "a new texture may sit where an old one was";
    EXPECT_TRUE(drew(true)) << "a capture always draws";
    // A forced draw does not disturb the comparison: the next equal frame is skipped again.
    EXPECT_FALSE(drew());
}

} // namespace
