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

std::filesystem::path AssetsFolder() {
    return std::filesystem::path(ZARVO_SOURCE_DIR) / "assets";
}

Json ShippedTheme(AvailableSkins skin) {
    std::ifstream file(AssetsFolder() / ThemeLoader::ThemeFile(skin));
    return Json::parse(file);
}

TEST(ThemeLoader, ShippedThemesLoadAndKeepTheirFilesInTheirOwnFolders) {
    for (const auto name : Themes::SkinNames) {
        const auto skin = *Themes::SkinFromName(name);
        const auto result = ThemeLoader::LoadFile(AssetsFolder() / ThemeLoader::ThemeFile(skin));
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.theme->skin, skin);
        const std::string art = "art/" + std::string(name) + "/";
        const std::string audio = "audio/" + std::string(name) + "/";
        for (const std::string& file : ThemeLoader::ReferencedFiles(*result.theme)) {
            EXPECT_TRUE(file.starts_with(art) || file.starts_with(audio)) << name << ": " << file;
        }
    }
}

TEST(ThemeLoader, ReadsColoursAndLeavesOptionalPartsAbsent) {
    Json theme = ShippedTheme(AvailableSkins::Pies);
    theme["scoreTextColor"] = "#ff800040";
    theme["platforms"]["plain"].erase("jumpHeight");
    theme["platforms"]["oneTouch"].erase("touched");
    const auto result = ThemeLoader::Parse(theme.dump(), "Pies.json");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.theme->scoreTextColor, (Themes::Color{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
    EXPECT_EQ(result.theme->platforms.at("plain").jumpHeight, 4.0f);
    EXPECT_FALSE(result.theme->platforms.at("oneTouch").touched);
    EXPECT_FALSE(result.theme->platforms.at("plain").collider);
}

struct BadTheme {
    const char* name;
    std::function<void(Json&)> change;
    const char* error;
};

void PrintTo(const BadTheme& bad, std::ostream* out) {
    *out << bad.name;
}

class ThemeLoaderRefuses : public testing::TestWithParam<BadTheme> {};

TEST_P(ThemeLoaderRefuses, NamesTheFieldAtFault) {
    Json theme = ShippedTheme(AvailableSkins::Pies);
    GetParam().change(theme);
    const auto result = ThemeLoader::Parse(theme.dump(), "Pies.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error, std::string("Pies.json: ") + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeLoaderRefuses,
    testing::Values(
        BadTheme{"MissingCar", [](Json& t) { t.erase("car"); }, "car: is missing"},
        BadTheme{"UnknownSkin", [](Json& t) { t["skin"] = "Lava"; },
                 "skin: must be \"Pies\", \"Barriers\", \"Geometric\" or \"Woods\""},
        BadTheme{"BadColour", [](Json& t) { t["scoreTextColor"] = "#12345"; },
                 "scoreTextColor: must be a colour \"#rrggbb\" or \"#rrggbbaa\""},
        BadTheme{"PathOutsideAssets",
                 [](Json& t) { t["car"]["flyingUp"]["image"] = "../../etc/passwd"; },
                 "car.flyingUp.image: must be a file name inside the assets folder"},
        BadTheme{"AbsolutePath", [](Json& t) { t["backgroundMusic"] = "/tmp/music.wav"; },
                 "backgroundMusic: must be a file name inside the assets folder"},
        BadTheme{"NegativeJump", [](Json& t) { t["platforms"]["plain"]["jumpHeight"] = -1; },
                 "platforms.plain.jumpHeight: must not be negative"},
        BadTheme{"ZeroSize",
                 [](Json& t) {
                     t["car"]["size"] = {0, 1};
                 },
                 "car.size: must be two numbers greater than 0"},
        BadTheme{"UnknownPlainPlatform", [](Json& t) { t["staticPlatform"] = "nope"; },
                 "staticPlatform: names no entry of \"platforms\""},
        BadTheme{"PlainPlatformNotStatic", [](Json& t) { t["staticPlatform"] = "moving"; },
                 "staticPlatform: must name a platform of kind \"static\""},
        BadTheme{"UnknownOtherPlatform",
                 [](Json& t) { t["otherPlatforms"][1]["platform"] = "lava"; },
                 "otherPlatforms[1].platform: names no entry of \"platforms\""},
        BadTheme{"CrackingWithoutAnimation",
                 [](Json& t) { t["platforms"]["cracking"].erase("crack"); },
                 "platforms.cracking.crack: is missing"},
        BadTheme{"NoFrames", [](Json& t) { t["car"]["broken"]["frames"] = Json::array(); },
                 "car.broken.frames: must hold at least one frame"},
        BadTheme{"NoBoosters", [](Json& t) { t["boosters"] = Json::array(); },
                 "boosters: must hold at least one entry"},
        BadTheme{"FractionalBoost", [](Json& t) { t["boosters"][0]["heightBoost"] = 2.5; },
                 "boosters[0].heightBoost: must be a whole number"},
        BadTheme{"MissingEnemyLook", [](Json& t) { t["enemyLooks"].erase("fat"); },
                 "enemyLooks: has no \"fat\" look"},
        BadTheme{"NotAnObject", [](Json& t) { t = Json::array(); }, "theme: must be an object"}),
    [](const auto& info) { return info.param.name; });

TEST(ThemeLoader, RefusesBrokenAndMissingFiles) {
    EXPECT_EQ(ThemeLoader::Parse("{\"name\": ", "x.json").error, "x.json: not valid JSON");
    const auto missing = ThemeLoader::LoadFile(AssetsFolder() / "themes" / "Lava.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot be opened"), std::string::npos);
}

} // namespace
