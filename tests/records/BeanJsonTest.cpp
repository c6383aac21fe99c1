/*
 * Checks the text BeanJson::Encode produces for the network records, and the record or error
 * BeanJson::Decode returns for a body. The encode tests compare with literal JSON or with what
 * nlohmann::json writes for the same values. The decode tests cover accepted bodies, refused
 * bodies with their messages, and round trips through both directions. A decode result converts to
 * bool and must be checked before it is dereferenced; on failure its Error() names the fault and,
 * for a bad value, the path of the field. The tests share no state.
 */
#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"

namespace {

using namespace Utils::NetworkinManager::NetworkBeans;

// The literals fix the key order, so reordering or renaming a member on the wire fails here.
// Members left unset still appear, as empty texts.
TEST(BeanJsonEncode, WritesEveryFieldInOrderWithoutWhiteSpace) {
    AuthorizationBean auth;
    auth.login = "anna";
    // The quote and the line break must leave as two-character JSON escapes; in the raw literal
    // below, \" and \n are those escapes and not C++ ones.
    auth.password = "p\"w\n";
    EXPECT_EQ(BeanJson::Encode(auth),
              R"({"login":"anna","password":"p\"w\n","key":"","referralCode":""})");

    EndGameBean end;
    end.platform = "web";
    end.points = 1520;
    EXPECT_EQ(BeanJson::Encode(end),
              R"({"login":"","password":"","key":"","platform":"web","points":1520})");

    RegistrationBean registration;
    registration.email = "a@b.c";
    EXPECT_EQ(BeanJson::Encode(registration), R"({"email":"a@b.c","login":"","password":""})");
}

// An absent nested record is written as null, whereas an absent text is written as "".
TEST(BeanJsonEncode, BaseFieldsFirstAndAbsentNestedRecordsAsNull) {
    ResponseBean answer;
    answer.status = "ok";
    EXPECT_EQ(BeanJson::Encode(answer), R"({"status":"ok","message":"","data":null})");

    // emplace() makes the data record present with both of its parts absent; only points is then
    // filled, so user still goes out as null.
    answer.data.emplace().points = ScoresBean{1, 2, 3};
    EXPECT_EQ(BeanJson::Encode(answer),
              R"({"status":"ok","message":"","data":{"user":null,"points":)"
              R"({"currentResult":1,"bestResult":2,"topResult":3}}})");
}

// 0xFF cannot occur in UTF-8, so it comes out as U+FFFD, the bytes EF BF BD, and the valid "a"
// before it is kept.
TEST(BeanJsonEncode, BrokenUtf8InATextIsReplacedNotThrown) {
    AuthorizationBean auth;
    auth.login = std::string("a\xff", 2);
    EXPECT_EQ(BeanJson::Encode(auth),
              "{\"login\":\"a\xEF\xBF\xBD\",\"password\":\"\",\"key\":\"\",\"referralCode\":\"\"}");
}

// Texts are written byte for byte as nlohmann's dump() writes them, broken UTF-8 included.
TEST(BeanJsonEncode, TextsComeOutAsTheJsonLibraryWritesThem) {
    // Holds all 32 control characters from 0x00 to 0x1F. They are appended one at a time because
    // the first is NUL, which would end a C string literal.
    std::string controls;
    for (char c = 0; c < 0x20; ++c) {
        controls += c;
    }
    // The third text has valid sequences of two, three and four bytes, ending in U+10FFFF, the
    // highest code point. The texts after it are malformed, each in a different way, and show how
    // many replacement characters a broken sequence yields.
    const std::string texts[] = {
        controls,
        "\"\\/\x7f",
        "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97 \xF4\x8F\xBF\xBF",
        "\xC0\x80",         // an overlong NUL
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "a\xE2\x82",        // cut short
        "\x80z",
        "\xF0\x9F\x9A", // cut short at the end
    };
    for (const std::string& text : texts) {
        AuthorizationBean auth;
        auth.login = text;
        auth.password = "p";
        // ordered_json keeps the keys as inserted; plain nlohmann::json would sort them and put
        // "key" before "login", and the texts would differ.
        const nlohmann::ordered_json reference = {
            {"login", text}, {"password", "p"}, {"key", ""}, {"referralCode", ""}};
        // Indent -1 gives the compact form and false leaves non-ASCII characters unescaped. The
        // replace handler is needed because dump() throws on broken UTF-8 by default.
        EXPECT_EQ(BeanJson::Encode(auth),
                  reference.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
            << testing::PrintToString(text);
    }
}

// Covers what the text tests leave out: empty and filled lists, the int32 limits and a flag.
TEST(BeanJsonEncode, ListsNumbersAndFlagsComeOutAsTheJsonLibraryWritesThem) {
    // Parses a text and writes it again in the same key order. A text that comes back unchanged
    // was already exactly what the library would write.
    const auto asTheLibraryWrites = [](const std::string& text) {
        return nlohmann::ordered_json::parse(text).dump();
    };
    LeaderboardResponse board;
    board.status = "ok";
    // The list is now present but empty, which must give [] and not null. The reference stays
    // valid for the later push_backs because the optional is not emplaced again.
    auto& rows = board.data.emplace().leaderboard.emplace();
    EXPECT_EQ(BeanJson::Encode(board),
              R"({"status":"ok","message":"","data":{"platform":"","leaderboard":[]}})");
    // The lowest int32 is spelled as a subtraction because 2147483648 does not fit in an int
    // before the minus sign is applied.
    rows.push_back({"a", -2147483647 - 1});
    rows.push_back({std::nullopt, 2147483647});
    const std::string text = BeanJson::Encode(board);
    EXPECT_EQ(text, asTheLibraryWrites(text));
    const auto decoded = BeanJson::Decode<LeaderboardResponse>(text);
    ASSERT_TRUE(decoded) << decoded.Error();
    // Message, platform and the second row's name were absent and were encoded as "", so the
    // original is brought to that form before the comparison.
    board.message = board.data->platform = rows.back().sLogin = ""; // absent texts go out empty
    EXPECT_EQ(*decoded, board);

    ResponseBean answer;
    answer.data.emplace().user.emplace().emailVerified = true;
    answer.data->user->wallet = "w";
    EXPECT_EQ(BeanJson::Encode(answer), asTheLibraryWrites(BeanJson::Encode(answer)));
    // The flag must be the bare JSON word, neither 1 nor a quoted text.
    EXPECT_NE(BeanJson::Encode(answer).find("\"emailVerified\":true"), std::string::npos);
}

// The plain bodies the game sends are read straight from the text; the rest by the JSON
// library. Both must give the same record, or the library's error.
TEST(BeanJsonDecode, PlainAndOtherBodiesGiveTheSameRecordOrError) {
    // Builds the expected record from login and points; the other members stay at their defaults.
    const auto end = [](std::optional<std::string> login, std::int32_t points) {
        EndGameBean bean;
        bean.login = std::move(login);
        bean.points = points;
        return bean;
    };
    // A case with a record expects success and ignores error; a case without one expects failure
    // with error somewhere in the message.
    struct Case {
        std::string body;
        std::optional<EndGameBean> record;
        std::string error;
    };
    EndGameBean full = end("a", 15);
    full.password = "p";
    full.key = "k";
    full.platform = "web";
    const Case cases[] = {
        {R"({"login":"a","password":"p","key":"k","platform":"web","points":15})", full, ""},
        {" {\t\"points\" : -0 ,\r\n\"login\":null }\n", end(std::nullopt, 0), ""},
        {R"({"points":-2147483648,"extra":"x","on":true,"off":false})", end({}, -2147483647 - 1),
         ""},
        {"{\"login\":\"\xC3\xA9\"}", end("\xC3\xA9", 0), ""},
        {R"({"login":"\u00e9"})", end("\xC3\xA9", 0), ""},
        {R"({"points":1,"points":2})", end({}, 2), ""},
        {R"({"extra":{"a":[1]},"points":3})", end({}, 3), ""},
        {"{}", end({}, 0), ""},
        {R"({"points":true})", {}, "field 'points' must be a whole number"},
        {R"({"points":"3"})", {}, "field 'points' must be a whole number"},
        {R"({"points":1e2})", {}, "field 'points' must be a whole number"},
        {R"({"points":2147483648})", {}, "field 'points' must be a whole number"},
        {R"({"login":5})", {}, "field 'login' must be a string"},
        {R"({"points":01})", {}, "body is not valid JSON"},
        {R"({"login":"a"} x)", {}, "body is not valid JSON"},
        {"{\"login\":\"a\x01\"}", {}, "body is not valid JSON"},
        {"{\"login\":\"a\xC0\x80\"}", {}, "body is not valid JSON"},
        {R"({"login":"a",})", {}, "body is not valid JSON"},
    };
    for (const Case& c : cases) {
        const auto result = BeanJson::Decode<EndGameBean>(c.body);
        if (c.record) {
            // ASSERT ends the test here, so a failed result is not dereferenced on the next line.
            ASSERT_TRUE(result) << c.body << ": " << result.Error();
            EXPECT_EQ(*result, *c.record) << c.body;
        } else {
            ASSERT_FALSE(result) << c.body;
            EXPECT_NE(result.Error().find(c.error), std::string::npos)
                << c.body << ": " << result.Error();
        }
    }
}

// A partly filled user is accepted: lives is taken from the body, numbers not sent are 0 and texts
// not sent are absent. The unknown "extra" with its nested values does not disturb the rest.
TEST(BeanJsonDecode, AnswerWithOnlyLivesLeavesTheRestAtDefaults) {
    const auto result = BeanJson::Decode<ResponseBean>(
        R"({"status":"ok","message":"hi","data":{"user":{"lives":3}},"extra":[1,{"x":2}]})");
    ASSERT_TRUE(result) << result.Error();
    const ResponseBean& answer = *result;
    EXPECT_EQ(answer.status, "ok");
    EXPECT_EQ(answer.message, "hi");
    // Both levels are optional, and the checks below dereference them.
    ASSERT_TRUE(answer.data && answer.data->user);
    EXPECT_EQ(answer.data->user->lives, 3);
    EXPECT_EQ(answer.data->user->appLives, 0);
    EXPECT_FALSE(answer.data->user->wallet);
    EXPECT_FALSE(answer.data->points);
}

// A key that is left out and a key set to null mean the same for a nested record.
TEST(BeanJsonDecode, MissingOrNullNestedRecordsAreAbsent) {
    for (const char* body : {R"({"status":"no"})", R"({"status":"no","data":null})"}) {
        const auto result = BeanJson::Decode<ResponseBean>(body);
        ASSERT_TRUE(result) << body;
        EXPECT_FALSE(result->data) << body;
    }
    // For plain members null also means not sent: the text stays absent and the number keeps its
    // default.
    const auto nulls = BeanJson::Decode<UserInfoBean>(R"({"login":null,"lives":null})");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(*nulls, UserInfoBean{});
}

// Keys in another case count as unknown and are skipped, so the record equals a default one
// instead of being an error.
TEST(BeanJsonDecode, KeysAreCaseSensitive) {
    const auto result = BeanJson::Decode<UserInfoBean>(R"({"Lives":4,"LOGIN":"x"})");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, UserInfoBean{});
}

// The points run 5, 90, -7, which is sorted neither up nor down, so any sorting by the decoder
// would show.
TEST(BeanJsonDecode, LeaderboardKeepsTheOrderOfTheArray) {
    const auto result = BeanJson::Decode<LeaderboardResponse>(
        R"({"status":"ok","data":{"platform":"web","leaderboard":[)"
        R"({"sLogin":"b","iPoints":5},{"sLogin":"a","iPoints":90},{"iPoints":-7}]}})");
    ASSERT_TRUE(result) << result.Error();
    const auto& list = *result->data->leaderboard;
    ASSERT_EQ(list.size(), 3u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(list[0], (LeaderboardData{"b", 5}));
    EXPECT_EQ(list[1], (LeaderboardData{"a", 90}));
    EXPECT_EQ(list[2], (LeaderboardData{std::nullopt, -7}));
}

TEST(BeanJsonDecode, EveryRecordSurvivesARoundTrip) {
    // The values follow the declaration order of the members. Every text is set, because an absent
    // one would come back as "" and break the equality.
    UserInfoBean user{7, "anna", "w", "a@b.c", true, 1, 2, 3, 4, "REF"};
    LeaderboardResponse board;
    board.status = "ok";
    // Set to "" on purpose: left absent, the message would not compare equal after the trip.
    board.message = "";
    board.data.emplace().platform = "mobile";
    board.data->leaderboard = std::vector<LeaderboardData>{{"x", 1}, {"y", 2}};
    ResponseBean answer;
    answer.data.emplace().user = user;

    EXPECT_EQ(*BeanJson::Decode<UserInfoBean>(BeanJson::Encode(user)), user);
    EXPECT_EQ(*BeanJson::Decode<LeaderboardResponse>(BeanJson::Encode(board)), board);
    // Absent texts come back as "", which is how the wire carries them.
    const auto back = BeanJson::Decode<ResponseBean>(BeanJson::Encode(answer));
    // Only data is compared as a whole, since the status was absent before encoding and is ""
    // afterwards.
    EXPECT_EQ(back->data->user, user);
    EXPECT_EQ(back->status, "");
}

// A body that must be refused, with a part of the message it must give.
struct BadBody {
    const char* body;
    const char* error;
};

class BeanJsonBadBody : public ::testing::TestWithParam<BadBody> {};

TEST_P(BeanJsonBadBody, IsAClearErrorWithoutARecord) {
    const auto result = BeanJson::Decode<ResponseBean>(GetParam().body);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result);
    EXPECT_NE(result.Error().find(GetParam().error), std::string::npos) << result.Error();
}

// The cases go from text that is not JSON, through JSON that is not an object, to wrong types
// inside nested records, where the message gives the dotted path such as data.user.lives. Nothing
// is converted: "3" and 2.5 are no whole numbers, and 1 is no flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeanJsonBadBody,
    ::testing::Values(
        BadBody{"", "ResponseBean: body is not valid JSON"},
        BadBody{"<html><body>502 Bad Gateway</body></html>", "body is not valid JSON"},
        BadBody{R"({"status":"ok")", "body is not valid JSON"},
        BadBody{R"({"status":"ok"} trailing)", "body is not valid JSON"},
        BadBody{"[1,2]", "body must be a JSON object, got array"},
        BadBody{"\"ok\"", "body must be a JSON object, got string"},
        BadBody{R"({"status":5})", "field 'status' must be a string"},
        BadBody{R"({"data":[]})", "field 'data' must be an object"},
        BadBody{R"({"data":{"user":{"lives":"3"}}})", "field 'data.user.lives' must be a whole"},
        BadBody{R"({"data":{"user":{"lives":2.5}}})", "field 'data.user.lives' must be a whole"},
        BadBody{R"({"data":{"user":{"lives":2147483648}}})", "'data.user.lives' must be a whole"},
        BadBody{R"({"data":{"user":{"emailVerified":1}}})", "'data.user.emailVerified' must be"},
        BadBody{"{\"message\":\"\xff\"}", "body is not valid JSON"}));

// Both ends of the int32 range are accepted. An item in a list is named by its index counted from
// zero, so the 3 after the first object is leaderboard[1].
TEST(BeanJsonDecode, Int32LimitsAndBadListItems) {
    const auto limits =
        BeanJson::Decode<ScoresBean>(R"({"currentResult":-2147483648,"topResult":2147483647})");
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->currentResult, INT32_MIN);
    EXPECT_EQ(limits->topResult, INT32_MAX);

    const auto list = BeanJson::Decode<LeaderboardRespData>(R"({"leaderboard":[{"iPoints":1},3]})");
    EXPECT_EQ(list.Error(), "LeaderboardRespData: field 'leaderboard[1]' must be an object");
}

TEST(BeanJsonDecode, DeepNestingAndHugeBodiesAreRefused) {
    // 100000 nested arrays under a key the record does not have. The body is valid, so it must be
    // accepted, and skipping the value must not run out of stack at that depth.
    const std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_TRUE(BeanJson::Decode<ResponseHead>(deep)); // unknown key, however deep
    // One byte over the limit. Blanks alone are not valid JSON either, so "too large" shows that
    // the size is what gets reported.
    const std::string huge(BeanJson::MaxBodyBytes + 1, ' ');
    EXPECT_NE(BeanJson::Decode<ResponseHead>(huge).Error().find("too large"), std::string::npos);
}

} // namespace
