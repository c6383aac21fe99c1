/*
 * Exercises the stored sign-in and user records through real files in the fixture's fresh folder.
 * Each test saves beans, then asks for them again or for the number of lives worked out from them.
 * Reads distinguish between a record that is absent and one that is there but cannot be read.
 */
#include "game/Utils/UserManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "game/Utils/DataSaver.h"
#include "tests/records/RecordFolder.h"

namespace {

using Utils::UserManager;
using AuthorizationBean = UserManager::AuthorizationBean;
using UserInfoBean = UserManager::UserInfoBean;

class UserManagerTest : public RecordFolder {};

TEST_F(UserManagerTest, WithoutRecordFilesNobodyIsSignedIn) {
    EXPECT_FALSE(UserManager::GetUserAuthData());
    EXPECT_FALSE(UserManager::GetUserData());
    EXPECT_EQ(UserManager::GetNumberOfLifes(), 0);
}

TEST_F(UserManagerTest, LivesComeFromAppLivesUnlessTheUserHasAWallet) {
    struct Case {
        std::optional<std::string> wallet;
        int lives;
    };
    // An absent and an empty wallet both select appLives, 3. Any other text selects lives, 7, even
    // a single space, so the wallet is neither trimmed nor checked for form. Each pass overwrites
    // the record of the one before.
    for (const Case& c : {Case{std::nullopt, 3}, Case{"", 3}, Case{"0x51a", 7}, Case{" ", 7}}) {
        SCOPED_TRACE(c.wallet.value_or("(absent)"));
        UserInfoBean user;
        user.wallet = c.wallet;
        user.appLives = 3;
        user.lives = 7;
        // The two values of 100 would stand out if either field found its way into the result.
        user.sumAppLives = 100;
        user.totalPoints = 100;
        ASSERT_TRUE(UserManager::SaveUserData(user));
        EXPECT_EQ(UserManager::GetNumberOfLifes(), c.lives);
    }
}

TEST_F(UserManagerTest, ARegisteredUserWithoutAWalletHasNoLivesYet) {
    UserInfoBean registered;
    registered.login = "new";
    ASSERT_TRUE(UserManager::SaveUserData(registered));
    EXPECT_EQ(UserManager::GetNumberOfLifes(), 0);
}

TEST_F(UserManagerTest, OnlyLoginAndPasswordAreKeptAndEachReadIsAFreshCopy) {
    AuthorizationBean typed;
    typed.login = "ann";
    typed.password = "pw";
    typed.key = "client key";
    typed.referralCode = "REF";
    ASSERT_TRUE(UserManager::SaveUserAuthData(typed));

    // The key and referral code were set before saving, so their absence here shows that saving
    // drops them.
    auto copy = UserManager::GetUserAuthData();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->login, "ann");
    EXPECT_EQ(copy->password, "pw");
    EXPECT_FALSE(copy->key);
    EXPECT_FALSE(copy->referralCode);

    // Changes the copy in memory without saving it; the next read must not see it.
    copy->referralCode = "OTHER";
    EXPECT_FALSE(UserManager::GetUserAuthData()->referralCode);
}

TEST_F(UserManagerTest, LogoutRemovesBothRecordsAndIsHarmlessWhenSignedOut) {
    EXPECT_TRUE(UserManager::Logout());

    AuthorizationBean auth;
    auth.login = "ann";
    ASSERT_TRUE(UserManager::SaveUserAuthData(auth));
    UserInfoBean user;
    user.appLives = 4;
    ASSERT_TRUE(UserManager::SaveUserData(user));
    ASSERT_EQ(UserManager::GetNumberOfLifes(), 4);

    EXPECT_TRUE(UserManager::Logout());
    EXPECT_FALSE(UserManager::GetUserAuthData());
    EXPECT_FALSE(UserManager::GetUserData());
    EXPECT_EQ(UserManager::GetNumberOfLifes(), 0);
    // Looks at the folder itself, so no leftover file of any name may remain.
    EXPECT_TRUE(FileNames().empty());
}

TEST_F(UserManagerTest, ADamagedCredentialsFileIsReportedAndDoesNotSignTheUserOut) {
    AuthorizationBean auth;
    auth.login = "ann";
    ASSERT_TRUE(UserManager::SaveUserAuthData(auth));
    const auto file = Utils::DataSaver::PathOf("AuthorizationBean");
    // Cuts the file short, so it still exists but no longer holds a whole record.
    std::filesystem::resize_file(file, 15);

    const auto read = UserManager::GetUserAuthData();
    EXPECT_FALSE(read);
    // Tells damage apart from being signed out, which would also give no bean.
    EXPECT_FALSE(read.IsMissing());
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
