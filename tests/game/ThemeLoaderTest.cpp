/*
 * Checks the theme loader from both sides: the themes in the assets folder must load, and damaged
 * copies must be refused with a message that names the field at fault. Apart from the tests of
 * files on disk, a test takes the shipped Pies theme as JSON, changes the part it is about, dumps
 * it back to text and hands it to Parse, so the rest of the theme stays as shipped. The refusals
 * are a parameter table that pairs such a change with its expected message.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/Themes/ThemeLoader.h"

namespace {

using Themes::AvailableSkins;
using Themes::ThemeLoader;
using Json = nlohmann::json;

// ZARVO_SOURCE_DIR is fixed at compile time, so the tests read the assets of that source tree.
std::filesystem::path AssetsFolder() {
    return std::filesystem::path(ZARVO_SOURCE_DIR) / "assets";
}

// Reads the JSON without the loader, so a test can alter fields before the loader judges them. If
// the file cannot be opened, Json::parse gets no input and throws, which fails the test.
Json ShippedTheme(AvailableSkins skin) {
    std::ifstream file(AssetsFolder() / ThemeLoader::ThemeFile(skin));
    return Json::parse(file);
}

TEST(ThemeLoader, ShippedThemesLoadAndKeepTheirFilesInTheirOwnFolders) {
    for (const auto name : Themes::SkinNames) {
        const auto skin = *Themes::SkinFromName(name);
        const auto result = ThemeLoader::LoadFile(AssetsFolder() / ThemeLoader::ThemeFile(skin));
        ASSERT_TRUE(result) << result.Error();
        EXPECT_EQ(result->skin, skin);
        // The closing slash matters: without it a folder whose name merely begins with the skin's
        // name would pass too.
        const std::string art = "art/" + std::string(name) + "/";
        const std::string audio = "audio/" + std::string(name) + "/";
        for (const std::string& file : ThemeLoader::ReferencedFiles(*result)) {
            EXPECT_TRUE(file.starts_with(art) || file.starts_with(audio)) << name << ": " << file;
        }
    }
}

// Relies on the shipped Pies theme: "plain" has no collider there, while jumpHeight and touched
// are erased here. An absent jumpHeight falls back to 4, whereas the other two stay empty.
TEST(ThemeLoader, ReadsColoursAndLeavesOptionalPartsAbsent) {
    Json theme = ShippedTheme(AvailableSkins::Pies);
    theme["scoreTextColor"] = "#ff800040";
    theme["platforms"]["plain"].erase("jumpHeight");
    theme["platforms"]["oneTouch"].erase("touched");
    const auto result = ThemeLoader::Parse(theme.dump(), "Pies.json");
    ASSERT_TRUE(result) << result.Error();
    // "#ff800040" is read in pairs as red, green, blue and alpha: ff is 255/255 = 1, 80 is
    // 128/255, 00 is 0 and 40 is 64/255.
    EXPECT_EQ(result->scoreTextColor, (Themes::Color{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
    EXPECT_EQ(result->platforms.at("plain").jumpHeight, 4.0f);
    EXPECT_FALSE(result->platforms.at("oneTouch").touched);
    EXPECT_FALSE(result->platforms.at("plain").collider);
}

// `change` damages a valid theme in place; `error` is the expected message without the leading
// file name.
struct BadTheme {
    const char* name;
    std::function<void(Json&)> change;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadTheme& bad, std::ostream* out) {
    *out << bad.name;
}

class ThemeLoaderRefuses : public testing::TestWithParam<BadTheme> {};

TEST_P(ThemeLoaderRefuses, NamesTheFieldAtFault) {
    Json theme = ShippedTheme(AvailableSkins::Pies);
    GetParam().change(theme);
    const auto result = ThemeLoader::Parse(theme.dump(), "Pies.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error(), std::string("Pies.json: ") + GetParam().error);
}

// Field paths in the messages use dots for members and zero-based brackets for array entries, as
// in "otherPlatforms[1].platform".
INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeLoaderRefuses,
    testing::Values(
        BadTheme{"MissingCar", [](Json& json) { json.erase("car"); }, "car: is missing"},
        BadTheme{"UnknownSkin", [](Json& json) { json["skin"] = "Lava"; },
                 "skin: must be \"Pies\", \"Barriers\", \"Geometric\" or \"Woods\""},
        BadTheme{"BadColour", [](Json& json) { json["scoreTextColor"] = "#12345"; },
                 "scoreTextColor: must be a colour \"#rrggbb\" or \"#rrggbbaa\""},
        BadTheme{"PathOutsideAssets",
                 [](Json& json) { json["car"]["flyingUp"]["image"] = "../../etc/passwd"; },
                 "car.flyingUp.image: must be a file name inside the assets folder"},
        BadTheme{"AbsolutePath", [](Json& json) { json["backgroundMusic"] = "/tmp/music.wav"; },
                 "backgroundMusic: must be a file name inside the assets folder"},
        BadTheme{"NegativeJump", [](Json& json) { json["platforms"]["plain"]["jumpHeight"] = -1; },
                 "platforms.plain.jumpHeight: must not be negative"},
        BadTheme{"ZeroSize",
                 [](Json& json) {
                     // The braces make the JSON array [0, 1]; one zero is enough for the size to
                     // be refused.
                     json["car"]["size"] = {0, 1};
                 },
                 "car.size: must be two numbers greater than 0"},
        BadTheme{"UnknownPlainPlatform", [](Json& json) { json["staticPlatform"] = "nope"; },
                 "staticPlatform: names no entry of \"platforms\""},
        BadTheme{"PlainPlatformNotStatic", [](Json& json) { json["staticPlatform"] = "moving"; },
                 "staticPlatform: must name a platform of kind \"static\""},
        BadTheme{"UnknownOtherPlatform",
                 [](Json& json) { json["otherPlatforms"][1]["platform"] = "lava"; },
                 "otherPlatforms[1].platform: names no entry of \"platforms\""},
        BadTheme{"CrackingWithoutAnimation",
                 [](Json& json) { json["platforms"]["cracking"].erase("crack"); },
                 "platforms.cracking.crack: is missing"},
        BadTheme{"NoFrames", [](Json& json) { json["car"]["broken"]["frames"] = Json::array(); },
                 "car.broken.frames: must hold at least one frame"},
        BadTheme{"NoBoosters", [](Json& json) { json["boosters"] = Json::array(); },
                 "boosters: must hold at least one entry"},
        BadTheme{"FractionalBoost", [](Json& json) { json["boosters"][0]["heightBoost"] = 2.5; },
                 "boosters[0].heightBoost: must be a whole number"},
        BadTheme{"MissingEnemyLook", [](Json& json) { json["enemyLooks"].erase("fat"); },
                 "enemyLooks: has no \"fat\" look"},
        BadTheme{"NotAnObject", [](Json& json) { json = Json::array(); },
                 "theme: must be an object"}),
    [](const auto& tested) { return tested.param.name; });

// The second argument of Parse serves as the name in front of the message; no x.json has to exist.
TEST(ThemeLoader, RefusesBrokenAndMissingFiles) {
    EXPECT_EQ(ThemeLoader::Parse("{\"name\": ", "x.json").Error(), "x.json: not valid JSON");
    const auto missing = ThemeLoader::LoadFile(AssetsFolder() / "themes" / "Lava.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Error().find("cannot be opened"), std::string::npos);
}

} // namespace
