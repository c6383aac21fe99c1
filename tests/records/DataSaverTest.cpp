/*
 * Checks how DataSaver keeps one encrypted file per record type: a record is serialised, encrypted
 * with a key and IV derived from the settings, and written to a .banana file named after its type.
 * The tests cover the exact bytes, round trips, replacement, deletion, and the failures of reading
 * and writing. Two rules run through them: a failed write leaves the earlier record readable, and
 * a file that cannot be read is reported as an error, distinct from a missing one, and left as it
 * was. The tests work through the process-wide ClientSettings.
 */
#include "game/Utils/DataSaver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"
#include "game/Utils/NrbfWriter.h"
#include "game/Utils/RecordCipher.h"
#include "tests/records/RecordFolder.h"

namespace {

namespace fs = std::filesystem;
using Utils::ClientSettings;
using Utils::DataSaver;
using Utils::NetworkinManager::NetworkBeans::AuthorizationBean;
using Utils::NetworkinManager::NetworkBeans::UserInfoBean;

class DataSaverTest : public RecordFolder {};

// The fixed cipher text below was computed for exactly these values, so changing them means
// computing it anew.
AuthorizationBean Ann() {
    AuthorizationBean auth;
    auth.login = "ann";
    auth.password = "pw";
    return auth;
}

// Picks values that are easy to lose: a negative id, a non-ASCII login, an empty wallet beside an
// absent email, and the int32 maximum. The 200 characters of the referral code exceed 127, the
// most a one-byte length prefix can state in the serialised stream.
UserInfoBean FullUser() {
    UserInfoBean user;
    user.id = -42;
    user.login = "Zoë";
    user.wallet = "";
    user.emailVerified = true;
    user.lives = 7;
    user.appLives = 2147483647;
    user.sumAppLives = 3;
    user.totalPoints = 1520;
    user.referralCode = std::string(200, 'r');
    return user; // email stays absent
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    // Takes two digits at a time, so "f0ec" gives F0 and EC; a single digit left at the end is
    // ignored. Writing i + 1 < size avoids the unsigned wrap that size - 1 would give for an empty
    // text.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void Overwrite(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Computed independently of this code (PBKDF2-HMAC-SHA1 from Python's hashlib, AES-256-CBC
// from the openssl command) for the stream of login "ann", password "pw" in module "M".
const char* const AnnFileHex =
    "f0ec6ceccf51703bf7a904b5e84aeb120d67da549c14b39a010854efc13aacd2498124d5b618dbc25d3e99804f"
    "d2f0e3d2f9014f4e0495d7f24f9af9142dff78d68c834e92bf431dacf095ed62ce9b0bf93a04213e9f882ea5c1"
    "fc3187eea09c04a61e3bcea9c8e77a62786c8d7e0d5644abfded07f2c6d32dd9dc44f8bda55a477a279f7c8300"
    "2c126952a6fc293d299d31b1ba16ea0737836f4c256af8e10f";

// Pins the format on disk. Key and IV both follow from the settings, so the same record gives the
// same bytes every time and can be compared with a constant.
TEST_F(DataSaverTest, TheFileIsTheCipherTextUnderTheDerivedKeyAndIv) {
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(Ann()));
    const fs::path file = Folder() / "AuthorizationBean.banana";
    EXPECT_EQ(DataSaver::PathOf("AuthorizationBean"), file);
    EXPECT_EQ(Contents(file), FromHex(AnnFileHex));
}

TEST_F(DataSaverTest, ReadGivesBackAnEqualRecordWithAbsentTextsStillAbsent) {
    AuthorizationBean loginOnly;
    loginOnly.login = "only";
    // Both texts present, only one, and none. Unlike the JSON form, the file keeps absent apart
    // from empty.
    for (const AuthorizationBean& auth : {Ann(), loginOnly, AuthorizationBean()}) {
        ASSERT_TRUE(DataSaver::WriteToBinaryFile(auth));
        const auto read = DataSaver::ReadFromBinaryFile<AuthorizationBean>();
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(*read, auth);
    }
    for (const UserInfoBean& user : {FullUser(), UserInfoBean()}) {
        ASSERT_TRUE(DataSaver::WriteToBinaryFile(user));
        const auto read = DataSaver::ReadFromBinaryFile<UserInfoBean>();
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(*read, user);
    }
    EXPECT_FALSE(DataSaver::ReadFromBinaryFile<UserInfoBean>()->email.has_value());
}

TEST_F(DataSaverTest, ATypeNeverWrittenReadsAsNothingAndCreatesNoFile) {
    const auto read = DataSaver::ReadFromBinaryFile<UserInfoBean>();
    EXPECT_FALSE(read);
    // IsMissing() tells a record that was never saved from one that could not be read.
    EXPECT_TRUE(read.IsMissing());
    EXPECT_TRUE(FileNames().empty());
}

TEST_F(DataSaverTest, ASecondWriteLeavesOnlyTheSecondRecord) {
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(FullUser()));
    UserInfoBean small;
    small.login = "b";
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(small));

    // The padding adds 1 to 16 bytes, so the file is the next multiple of 16 above the plain
    // length: 32 and 33 bytes both give 48. Bytes left over from the longer first record would
    // make it bigger. The module name is part of the stream, so "M" has to match the one in the
    // settings.
    const std::size_t plain =
        Utils::NrbfWriter::Write(Utils::RecordCodec<UserInfoBean>::ToObject(small, "M")).size();
    EXPECT_EQ(fs::file_size(Folder() / "UserInfoBean.banana"), (plain / 16 + 1) * 16);
    EXPECT_EQ(*DataSaver::ReadFromBinaryFile<UserInfoBean>(), small);
    // No temporary file may remain beside the record.
    EXPECT_EQ(FileNames(), std::vector<std::string>{"UserInfoBean.banana"});
}

// Every record written reads back: text that is not UTF-8 (a server's or a form's bytes) is
// refused with the reason, and the record before it stays.
TEST_F(DataSaverTest, TextThatIsNotUtf8IsRefusedAndTheEarlierRecordKept) {
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(Ann()));
    // A byte that cannot occur in UTF-8, a sequence cut short, an encoded surrogate and an
    // overlong slash.
    for (const std::string bad : {"a\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf"}) {
        AuthorizationBean auth = Ann();
        auth.login = bad;
        const auto written = DataSaver::WriteToBinaryFile(auth);
        ASSERT_FALSE(written);
        EXPECT_NE(written.Error().find("cannot be written: the member login is not valid UTF-8"),
                  std::string::npos)
            << written.Error();
        EXPECT_EQ(*DataSaver::ReadFromBinaryFile<AuthorizationBean>(), Ann());
    }
}

// Comparing the raw bytes shows that writing one type does not touch the other's file at all.
TEST_F(DataSaverTest, TheTwoRecordTypesNeverShareAFile) {
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(FullUser()));
    const auto userBytes = Contents(Folder() / "UserInfoBean.banana");
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(Ann()));
    EXPECT_EQ(Contents(Folder() / "UserInfoBean.banana"), userBytes);
    EXPECT_EQ(*DataSaver::ReadFromBinaryFile<UserInfoBean>(), FullUser());
}

TEST_F(DataSaverTest, DeletingTwiceIsHarmlessAndLeavesNothingToRead) {
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(Ann()));
    EXPECT_TRUE(DataSaver::DeleteBinaryFile<AuthorizationBean>());
    // Nothing is left to delete now, and that still counts as success.
    EXPECT_TRUE(DataSaver::DeleteBinaryFile<AuthorizationBean>());
    const auto read = DataSaver::ReadFromBinaryFile<AuthorizationBean>();
    EXPECT_FALSE(read);
    EXPECT_TRUE(read.IsMissing());
}

// One way to make the saved user unreadable. apply changes either the file or the current
// settings, and error is a part of the message that reading must then give.
struct Damage {
    const char* name;
    std::function<void(const fs::path& userFile)> apply;
    const char* error;
};

TEST_F(DataSaverTest, AFileThatCannotBeReadIsAnErrorAndStaysWhereItIs) {
    const fs::path userFile = Folder() / "UserInfoBean.banana";
    const std::vector<Damage> damages = {
        {"truncated by one byte",
         [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); },
         "is not a whole number of 16-byte blocks"},
        {"empty", [](const fs::path& f) { fs::resize_file(f, 0); },
         "length 0 is not a whole number"},
        {"another pass phrase",
         [](const fs::path&) {
             // One letter differs from the right pass phrase. A wrong key shows itself by bad
             // padding, which random bytes pass about once in 256 times; phrase, salt and record
             // are fixed, so the outcome is the same on every run, but changing one of them could
             // bring up a different message.
             ClientSettings other = RecordFolder::Settings();
             other.recordPass = "abcdefgi";
             ClientSettings::Use(other);
         },
         "cannot be decrypted"},
        {"another salt",
         [](const fs::path&) {
             ClientSettings other = RecordFolder::Settings();
             // Flips a single bit of the salt, which already gives another key.
             other.recordSalt[15] ^= 1;
             ClientSettings::Use(other);
         },
         "cannot be decrypted"},
        {"another record type",
         [](const fs::path& f) {
             // This file decrypts properly under the same settings, so it is the type name inside
             // the stream that must give the mismatch away.
             ASSERT_TRUE(DataSaver::WriteToBinaryFile(Ann()));
             fs::copy_file(f.parent_path() / "AuthorizationBean.banana", f,
                           fs::copy_options::overwrite_existing);
         },
         "holds a Utils.NetworkinManager.NetworkBeans.AuthorizationBean, not a "
         "Utils.NetworkinManager.NetworkBeans.UserInfoBean"},
        {"another module",
         [](const fs::path&) {
             // The module name takes no part in the key. Decryption succeeds, and the name stored
             // in the stream is what differs.
             ClientSettings other = RecordFolder::Settings();
             other.recordModuleName = "N";
             ClientSettings::Use(other);
         },
         "was written by module 'M', not 'N'"},
        {"a valid cipher text of no stream",
         [](const fs::path& f) {
             // Uses the same pass phrase and salt as the settings, so that decryption succeeds and
             // the failure comes from the content "hi", at byte 0.
             const auto cipher =
                 Utils::RecordCipher::Derive("abcdefgh", RecordFolder::Settings().recordSalt);
             Overwrite(f, *cipher->Encrypt(std::vector<std::uint8_t>{'h', 'i'}));
         },
         "is not a readable record (byte 0: not a serialised object stream)"},
        {"a folder in its place",
         [](const fs::path& f) {
             // The file has to go first, because a folder cannot be created under a name that is
             // taken.
             fs::remove(f);
             fs::create_directory(f);
         },
         "is not a regular file"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Some cases replace the settings, so each round starts again from the good ones, before
        // the record is written.
        ClientSettings::Use(Settings());
        // remove_all clears a file or a folder, so the cases can stand in any order.
        fs::remove_all(userFile);
        ASSERT_TRUE(DataSaver::WriteToBinaryFile(FullUser()));
        damage.apply(userFile);
        // Taken after the damage, to show that reading changes nothing. A folder has no bytes to
        // compare and gets an empty list.
        const auto before =
            fs::is_regular_file(userFile) ? Contents(userFile) : std::vector<std::uint8_t>();

        const auto read = DataSaver::ReadFromBinaryFile<UserInfoBean>();
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.IsMissing());
        EXPECT_NE(read.Error().find(damage.error), std::string::npos) << read.Error();
        // rfind with position 0 matches only at the start: each message must begin with the file
        // name.
        EXPECT_EQ(read.Error().rfind("UserInfoBean.banana: ", 0), 0u) << read.Error();
        ASSERT_TRUE(fs::exists(userFile));
        if (fs::is_regular_file(userFile)) {
            EXPECT_EQ(Contents(userFile), before);
        }
    }
}

// A write cut short (here by the file size limit, as a full disk would) keeps the earlier
// record, and leaves no partial file behind.
TEST_F(DataSaverTest, AWriteThatFailsPartWayKeepsTheEarlierRecord) {
    ASSERT_TRUE(DataSaver::WriteToBinaryFile(FullUser()));
    UserInfoBean bigger = FullUser();
    // 4000 bytes of email push the file well past the limit of 1024 set below.
    bigger.email = std::string(4000, 'e');

    // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto status = DataSaver::WriteToBinaryFile(bigger);
    // Restored before any check, because the limit holds for every file this process writes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    EXPECT_FALSE(status);
    EXPECT_NE(status.Error().find("cannot write"), std::string::npos) << status.Error();
    EXPECT_EQ(*DataSaver::ReadFromBinaryFile<UserInfoBean>(), FullUser());
    EXPECT_EQ(FileNames(), std::vector<std::string>{"UserInfoBean.banana"});
}

TEST_F(DataSaverTest, AFolderThatCannotTakeFilesIsAnError) {
    const fs::path folder = Folder();
    fs::remove_all(folder);
    // With a plain file under the folder's name, neither the folder nor a file in it can be
    // created.
    std::ofstream(folder) << "a file where the folder belongs";
    const auto status = DataSaver::WriteToBinaryFile(Ann());
    EXPECT_FALSE(status);
    EXPECT_NE(status.Error().find("cannot create"), std::string::npos) << status.Error();
}

TEST_F(DataSaverTest, WithoutSettingsEveryCallIsAnError) {
    // Drops the settings set for the test and points the variable at a file that does not exist,
    // so that loading them again fails.
    ClientSettings::Use(std::nullopt);
    setenv("ZARVO_CLIENT_CONFIG", "/nonexistent/client.json", 1);
    EXPECT_EQ(DataSaver::WriteToBinaryFile(Ann()).Error(),
              "the client settings could not be loaded");
    const auto read = DataSaver::ReadFromBinaryFile<AuthorizationBean>();
    EXPECT_FALSE(read);
    // Without settings it is unknown whether a record exists, so the result must not claim that
    // there is none.
    EXPECT_FALSE(read.IsMissing());
    // The environment outlives the test, and later ones need the variable unset.
    unsetenv("ZARVO_CLIENT_CONFIG");
}

} // namespace
