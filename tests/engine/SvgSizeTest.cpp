// The size read from an SVG's root element must be the one the rasteriser would give it, or
// no size at all (then the loader draws the picture to learn it).
#include "engine/render/SvgSize.h"
#include "engine/platform/Assets.h"
#include "engine/render/Sprite.h"
#include "tests/engine/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using engine::Sprite;
using engine::SvgSize;
using engine::Vector2;
namespace fs = std::filesystem;

// The cases below give only the opening svg tag; this adds one shape and the closing tag to make a
// complete picture.
constexpr const char* Body = R"(<rect x="1" y="1" width="10" height="10" fill="#ff0000"/></svg>)";

// Loaded sprites are kept by path, so every picture gets a file name of its own.
std::optional<Vector2> RasterisedSize(const fs::path& folder, int index, const std::string& svg) {
    const fs::path file = folder / ("picture" + std::to_string(index) + ".svg");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // sprite is loaded from it.
    std::ofstream(file) << svg;
    const auto sprite = Sprite::LoadFile(file);
    if (!sprite) {
        return std::nullopt;
    }
    // Zero for both sides asks for the picture's own size, which makes the surface's size the
    // reference for the reader.
    const Sprite::SurfacePtr natural = sprite->Rasterise(0, 0);
    return Vector2{static_cast<float>(natural->w), static_cast<float>(natural->h)};
}

TEST(SvgSizeTest, StatedSizesMatchTheRasteriser) {
    // An empty read means the reader must decline. Fractions round up, as 40.2 giving 41 shows, a
    // width of 0 falls back to the viewBox, and stroke-width must not be taken for width.
    const struct {
        const char* root;
        std::optional<Vector2> read;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)", Vector2{200, 100}},
        {R"(<svg width="30" height="20" viewBox="0 0 300 200">)", Vector2{30, 20}},
        {R"(<svg viewBox="0 0 150 100">)", Vector2{150, 100}},
        {R"(<svg viewBox="5,5, 60 ,40">)", Vector2{60, 40}},
        {R"(<svg width="100.5px" height='40.2' viewBox="0 0 1 1">)", Vector2{101, 41}},
        {R"(<svg width = "0" height="0" viewBox="0 0 90 70">)", Vector2{90, 70}},
        {"<svg\n  stroke-width=\"3\" data-height=\"9\" viewBox=\"0 0 12 34\">", Vector2{12, 34}},
        {R"(<?xml version="1.0"?><!-- art --><svg viewBox="0 0 64 32">)", Vector2{64, 32}},
        // Left to the rasteriser: other units, percentages, no stated size, odd markup.
        {R"(<svg width="10mm" height="10mm">)", std::nullopt},
        {R"(<svg width="50%" height="50%" viewBox="0 0 20 20">)", std::nullopt},
        {R"(<svg>)", std::nullopt},
        {R"(<svg viewBox="0 0 20">)", std::nullopt},
        {R"(<svg width=20 height=20>)", std::nullopt},
    };
    enginetest::TestFolder folder;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const std::string svg = std::string(c.root) + Body;
        const std::optional<Vector2> read = SvgSize::Read(svg);
        EXPECT_EQ(read, c.read);
        // The index moves on for every case, even those the reader declines, so no two pictures
        // share a path.
        const std::optional<Vector2> rasterised = RasterisedSize(folder.Path(), index++, svg);
        // Where the reader declines there is nothing to compare, so the rasterised size is left
        // unchecked.
        if (read) {
            EXPECT_EQ(rasterised, read);
        }
    }
}

TEST(SvgSizeTest, EveryPieceOfArtReadsAsItRasterises) {
    const fs::path art = engine::AssetsPath("art");
    // Iterating over a folder that is not there would throw, so the test stops here with the path
    // in its message.
    ASSERT_TRUE(fs::is_directory(art)) << art;
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(art)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const auto sprite = Sprite::LoadFile(entry.path());
        ASSERT_NE(sprite, nullptr);
        const Sprite::SurfacePtr natural = sprite->Rasterise(0, 0);
        ASSERT_NE(natural, nullptr);
        // The size the sprite states must equal that of the surface it draws, whichever way the
        // loader learned it.
        EXPECT_EQ(sprite->PixelSize(),
                  (Vector2{static_cast<float>(natural->w), static_cast<float>(natural->h)}));
        ++checked;
    }
    // An art folder without any SVG would otherwise pass without checking a thing.
    EXPECT_GT(checked, 0);
}

} // namespace
