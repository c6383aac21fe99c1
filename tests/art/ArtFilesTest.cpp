// The game's SVG art: every sprite the themes and menus use exists, loads with SDL_image at
// the proportions its sprite is shown at, uses only what SDL_image's SVG renderer draws, and
// the tiled backdrops meet their own edges without a seam.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path ArtRoot = fs::path(ZARVO_SOURCE_DIR) / "assets" / "art";
const char* const Themes[] = {"Pies", "Barriers", "Geometric", "Woods"};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface Load(const fs::path& file) {
    return Surface(IMG_Load(file.string().c_str()), SDL_FreeSurface);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sprites by name prefix and the width and height their files are drawn at.
struct Shape {
    std::string prefix;
    int width, height;
};
const Shape ThemeShapes[] = {
    {"car_", 150, 100},         {"platform", 120, 30},    {"spring", 60, 40},
    {"siren_", 50, 50},         {"enemy_spider", 90, 70}, {"enemy_plain", 90, 80},
    {"enemy_fat", 120, 100},    {"bullet", 20, 40},       {"background", 540, 1920},
    {"bottom", 540, 240},       {"portrait", 200, 200},   {"card", 300, 440},
    {"pause_button", 100, 100}, {"score_icon", 260, 90},
};

std::vector<std::string> ThemeSprites() {
    std::vector<std::string> names = {"car_up",
                                      "car_down",
                                      "car_broken_0",
                                      "car_broken_1",
                                      "car_broken_2",
                                      "background",
                                      "bottom",
                                      "platform",
                                      "platform_moving",
                                      "platform_cracking",
                                      "platform_onetouch",
                                      "spring",
                                      "spring_compressed",
                                      "siren_0",
                                      "siren_1",
                                      "bullet",
                                      "pause_button",
                                      "score_icon",
                                      "card",
                                      "portrait"};
    for (int i = 1; i <= 3; ++i) {
        names.push_back("platform_cracking_" + std::to_string(i));
        names.push_back("platform_onetouch_touched_" + std::to_string(i));
    }
    for (const char* enemy : {"spider", "plain", "fat"}) {
        for (const char* look : {"0", "1", "dead"}) {
            names.push_back(std::string("enemy_") + enemy + "_" + look);
        }
    }
    return names;
}

TEST(ThemeArt, EverySpriteExistsAndLoadsAtItsProportions) {
    for (const char* theme : Themes) {
        for (const std::string& name : ThemeSprites()) {
            const fs::path file = ArtRoot / theme / (name + ".svg");
            const Surface picture = Load(file);
            ASSERT_TRUE(picture) << file << ": " << IMG_GetError();
            for (const Shape& shape : ThemeShapes) {
                if (name.starts_with(shape.prefix)) {
                    EXPECT_EQ(picture->w, shape.width) << file;
                    EXPECT_EQ(picture->h, shape.height) << file;
                    break;
                }
            }
        }
    }
}

TEST(InterfaceArt, EverySpriteExistsAndLoads) {
    std::vector<std::string> names = {
        "button", "button_pressed", "button_secondary", "button_secondary_pressed",
        "input",  "input_error",    "checkbox_off",     "checkbox_on",
        "heart",  "star",           "selector_card",    "selector_card_selected",
        "dot",    "dot_selected",   "nolives",          "panel"};
    for (int i = 0; i < 8; ++i) {
        names.push_back("spinner_" + std::to_string(i));
        names.push_back("launch_portrait_" + std::to_string(i));
        names.push_back("launch_landscape_" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        names.push_back("spinner_show_" + std::to_string(i));
        names.push_back("spinner_hide_" + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i) {
        names.push_back("switch_" + std::to_string(i));
    }
    for (const std::string& name : names) {
        const fs::path file = ArtRoot / "ui" / (name + ".svg");
        const Surface picture = Load(file);
        ASSERT_TRUE(picture) << file << ": " << IMG_GetError();
        if (name.starts_with("launch_")) {
            EXPECT_EQ(picture->w > picture->h, name.starts_with("launch_landscape")) << file;
        }
    }
}

// SDL_image draws SVG with nanosvg: shapes, paths, plain colours and gradients. Text, filters,
// style sheets, references, clipping and masks are silently dropped, and gradient positions in
// bounding-box units are only understood as percentages.
TEST(ThemeArt, UsesOnlyWhatTheSvgRendererDraws) {
    const std::regex unsupported("<(text|filter|style|use|clipPath|mask|image|pattern)\\b");
    const std::regex longHex("(fill|stroke|stop-color)=\"#[0-9A-Fa-f]{8}\"");
    const std::regex gradient("<(linear|radial)Gradient[^>]*>");
    const std::regex fraction("\\b(x1|x2|y1|y2|cx|cy|r|fx|fy)=\"-?[0-9.]+\"");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ArtRoot)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        ++files;
        const std::string text = Read(entry.path());
        EXPECT_FALSE(std::regex_search(text, unsupported)) << entry.path();
        EXPECT_FALSE(std::regex_search(text, longHex)) << entry.path() << ": use opacity";
        for (auto it = std::sregex_iterator(text.begin(), text.end(), gradient);
             it != std::sregex_iterator(); ++it) {
            const std::string tag = it->str();
            if (tag.find("userSpaceOnUse") == std::string::npos) {
                EXPECT_FALSE(std::regex_search(tag, fraction)) << entry.path() << ": " << tag;
            }
        }
    }
    EXPECT_GT(files, 0);
}

// Mean difference between two rows (or columns) of pixels, over the colour channels.
double LineDifference(const SDL_Surface* s, bool rows, int a, int b) {
    const int length = rows ? s->w : s->h;
    double sum = 0;
    for (int i = 0; i < length; ++i) {
        const auto* pa = static_cast<const Uint8*>(s->pixels) +
                         (rows ? a * s->pitch + i * 4 : i * s->pitch + a * 4);
        const auto* pb = static_cast<const Uint8*>(s->pixels) +
                         (rows ? b * s->pitch + i * 4 : i * s->pitch + b * 4);
        for (int c = 0; c < 4; ++c) {
            sum += std::abs(static_cast<int>(pa[c]) - static_cast<int>(pb[c]));
        }
    }
    return sum / (length * 4.0);
}

// A tile is seamless along an axis when, across the seam (its last two lines, then its first
// two), no step is more abrupt than most steps between neighbouring lines inside it: an edge
// line that is only partly covered shows as a hairline even when both edges match.
void ExpectSeamless(const SDL_Surface* s, bool rows, const std::string& what) {
    const int count = rows ? s->h : s->w;
    std::vector<double> steps;
    for (int i = 1; i < count; ++i) {
        steps.push_back(LineDifference(s, rows, i - 1, i));
    }
    std::sort(steps.begin(), steps.end());
    const double usual = steps[steps.size() * 98 / 100];
    const int across[][2] = {{count - 2, count - 1}, {count - 1, 0}, {0, 1}};
    for (const auto& [a, b] : across) {
        EXPECT_LE(LineDifference(s, rows, a, b), usual + 1.0)
            << what << (rows ? ": top and bottom" : ": left and right") << " do not meet (lines "
            << a << " and " << b << ")";
    }
}

// The file rasterised at `scale` of its own size, as RGBA: in the game a tile is drawn at
// whatever size the view gives it, rarely a whole multiple of the file's.
Surface Rasterise(const fs::path& file, double scale) {
    std::string text = Read(file);
    const std::regex size(R"re(<svg([^>]*) width="([0-9.]+)" height="([0-9.]+)")re");
    std::smatch match;
    if (!std::regex_search(text, match, size)) {
        return Surface(nullptr, SDL_FreeSurface);
    }
    const std::string scaled = "<svg" + match[1].str() + " width=\"" +
                               std::to_string(std::stod(match[2]) * scale) + "\" height=\"" +
                               std::to_string(std::stod(match[3]) * scale) + "\"";
    text.replace(match.position(0), match.length(0), scaled);
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    const Surface loaded(IMG_LoadTyped_RW(source, 1, "SVG"), SDL_FreeSurface);
    if (!loaded) {
        return Surface(nullptr, SDL_FreeSurface);
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                   SDL_FreeSurface);
}

TEST(ThemeArt, BackdropsTileWithoutSeams) {
    for (const char* theme : Themes) {
        const Surface backdrop = Rasterise(ArtRoot / theme / "background.svg", 1.0);
        ASSERT_TRUE(backdrop) << theme;
        ExpectSeamless(backdrop.get(), true, std::string(theme) + " background");
        ExpectSeamless(backdrop.get(), false, std::string(theme) + " background");
        const Surface strip = Rasterise(ArtRoot / theme / "bottom.svg", 1.0);
        ASSERT_TRUE(strip) << theme;
        ExpectSeamless(strip.get(), false, std::string(theme) + " bottom");
        // The backdrop's column of tiles, drawn at a size where its top and bottom edges fall
        // inside pixels: a shape that stops exactly at an edge leaves a pale line there.
        const Surface shown = Rasterise(ArtRoot / theme / "background.svg", 0.79);
        ASSERT_TRUE(shown) << theme;
        ExpectSeamless(shown.get(), true, std::string(theme) + " background drawn at 0.79");
    }
}

} // namespace
