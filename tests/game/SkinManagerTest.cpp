/*
 * Checks how the selected theme is read, stored and kept, using a SkinManager inside a running
 * game. The choice travels through the stored preferences from one run to the next, whereas within
 * a run the manager and its records outlive a restart of the game. Tests that prepare a stored
 * choice do so after Boot and before StartGame, which is when it is read.
 */
#include "engine/platform/PlayerPrefs.h"
#include "game/Gameplay/Platform.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Themes::AvailableSkins;
using Themes::SkinManager;

class Skins : public GameTest {};

TEST_F(Skins, StoredChoiceInRangeSelectsTheThemeOtherwiseTheSceneValueStays) {
    struct Case {
        std::optional<int> stored;
        AvailableSkins expected;
    };
    // Indices up to 3 are in range, so 4 is the first one past the end; 7 and -1 lie further out
    // on either side. These fall back to Pies just as a missing value does.
    for (const Case& c : {Case{std::nullopt, AvailableSkins::Pies}, Case{3, AvailableSkins::Woods},
                          Case{1, AvailableSkins::Barriers}, Case{4, AvailableSkins::Pies},
                          Case{7, AvailableSkins::Pies}, Case{-1, AvailableSkins::Pies}}) {
        Boot();
        // Stored values outlast a Boot, so the choice of the previous case has to go first.
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) {
            engine::PlayerPrefs::SetInt(SkinManager::SelectedSkinKey, *c.stored);
        }
        StartGame();
        ASSERT_NE(SkinManager::instance, nullptr);
        EXPECT_EQ(SkinManager::instance->selectedSkin, c.expected) << c.stored.value_or(-99);
        const Themes::Skin& skin = SkinManager::instance->GetSkinInfo();
        EXPECT_EQ(skin.skin, c.expected);
        EXPECT_EQ(Car().UserCarSprite(), skin.playerCharacter->UserCarSprite());
        EXPECT_EQ(engine::PlayerPrefs::HasKey(SkinManager::SelectedSkinKey), c.stored.has_value())
            << "reading the choice stores nothing";
    }
}

TEST_F(Skins, SelectionIsStoredAndUsedByTheNextRun) {
    StartGame();
    SkinManager::instance->SetupSkin(AvailableSkins::Woods);
    // The default of -1 is no theme's index, so a missing key could not pass for a stored choice.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SkinManager::SelectedSkinKey, -1), 3);
    EXPECT_EQ(SkinManager::instance->GetSkinIndex(), 3);
    Boot();
    StartGame();
    EXPECT_EQ(SkinManager::instance->GetSkinInfo().skin, AvailableSkins::Woods);
}

TEST_F(Skins, FirstHolderStaysALaterCopyRemovesItself) {
    StartGame();
    SkinManager* first = SkinManager::instance;
    // Serves as a mark: the later copy would bring the scene's own choice, so still finding
    // Geometric shows that the first manager is the one left.
    first->selectedSkin = AvailableSkins::Geometric; // chosen, not stored
    const auto made = Themes::ThemeBuilder::CreateSkinManager(Scenes().ActiveScene());
    ASSERT_TRUE(made) << made.Error();
    Frames(2);
    EXPECT_EQ(SkinManager::instance, first);
    EXPECT_EQ(engine::FindObjectsOfType<SkinManager>().size(), 1u);
    EXPECT_EQ(first->GetSkinInfo().skin, AvailableSkins::Geometric);
}

TEST_F(Skins, RecordsAndTheirTemplatesOutliveTheGameScene) {
    StartGame();
    Themes::Skin& skin = SkinManager::instance->GetSkinInfo();
    ASSERT_FALSE(skin.otherPlatforms.empty());
    // GetSkinInfo returns a reference to the manager's own record, so this write lasts beyond the
    // call. The 77 would be lost if the restart built the records anew.
    skin.otherPlatforms.back().chanceOfAppearance = 77; // as a game rewrites the chances
    Controller().RestartGame();
    Frames(2);
    ASSERT_NE(Gameplay::GameController::instance, nullptr);
    const Themes::Skin& again = SkinManager::instance->GetSkinInfo();
    EXPECT_EQ(again.otherPlatforms.back().chanceOfAppearance, 77);
    EXPECT_TRUE(again.staticPlatform);
    // These handles refer to template objects, and would be empty had those gone down with the old
    // scene.
    EXPECT_TRUE(again.otherPlatforms.back().platform);
    EXPECT_TRUE(again.playerCharacter);
    EXPECT_TRUE(Controller().player);
}

} // namespace
} // namespace gametest
