// Behind a load balancer every connection comes from the balancer: the sign-in limits must
// count the players' own addresses, which only a trusted proxy may tell.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "server/GameService.h"
#include "server/ServerConfig.h"
#include "server/TrustedProxies.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestServer.h"

using server::TrustedProxies;

namespace {

TEST(TrustedProxies, TheClientIsTheRightmostHopNotTrusted) {
    const TrustedProxies proxies({"127.0.0.1", "10.0.0.0/8", "fd00::/8"});
    const struct {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    } cases[] = {
        {"127.0.0.1", "", "127.0.0.1"},                        // no header: the proxy itself
        {"127.0.0.1", "203.0.113.7", "203.0.113.7"},           // nginx's $remote_addr
        {"127.0.0.1", "1.1.1.1, 203.0.113.7", "203.0.113.7"},  // a forged left part is ignored
        {"127.0.0.1", "203.0.113.7, 10.1.2.3", "203.0.113.7"}, // through two of our proxies
        {"127.0.0.1", "10.9.9.9,10.1.2.3", "10.9.9.9"},        // only proxies: the farthest
        {"127.0.0.1", "junk, 203.0.113.7", "203.0.113.7"},     // junk beyond the client
        {"127.0.0.1", "203.0.113.7, junk", "127.0.0.1"},       // junk from a proxy: stop there
        {"127.0.0.1", "2001:db8::5", "2001:db8::5"},           // an IPv6 player
        {"::ffff:127.0.0.1", "203.0.113.7", "203.0.113.7"},    // IPv4 through an IPv6 socket
        {"fd12::1", "203.0.113.7", "203.0.113.7"},             // a trusted IPv6 network
        {"203.0.113.9", "1.1.1.1", "203.0.113.9"},             // untrusted peer: header ignored
        {"11.0.0.1", "1.1.1.1", "11.0.0.1"},                   // just outside 10.0.0.0/8
        {"127.0.0.1", " , 203.0.113.7 ,", "203.0.113.7"},      // empty entries are skipped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(proxies.ClientAddress(c.peer, c.forwardedFor), c.client)
            << c.peer << " / " << c.forwardedFor;
    }
    EXPECT_EQ(TrustedProxies().ClientAddress("127.0.0.1", "1.1.1.1"), "127.0.0.1")
        << "no trusted proxies: the header is never read";
}

TEST(TrustedProxies, SettingsNameABadEntry) {
    EXPECT_THROW(TrustedProxies({"127.0.0.1", "localhost"}), std::invalid_argument);
    EXPECT_THROW(TrustedProxies({"10.0.0.0/33"}), std::invalid_argument);
    server::ServerConfig config;
    config.ApplyEnvironment([](const char* name) -> const char* {
        return std::string(name) == "ZARVO_SERVER_TRUSTED_PROXIES" ? "127.0.0.1, ::1" : nullptr;
    });
    EXPECT_TRUE(config.http.trustedProxies.Trusts(boost::asio::ip::make_address("::1")));
    EXPECT_THROW(config.SetTrustedProxies({"nginx"}), server::ConfigError);
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A sign-in sent the way nginx forwards it, for the player at `client`.
std::string AuthenticateVia(const std::string& origin, const std::string& client,
                            const std::string& login, const std::string& password) {
    CURL* curl = curl_easy_init();
    const std::string url = origin + "/api/zarvocar/authenticate";
    const std::string body = R"({"login":")" + login + R"(","password":")" + password + R"("})";
    const std::string header = "X-Forwarded-For: " + client;
    curl_slist* headers = curl_slist_append(nullptr, header.c_str());
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return nlohmann::json::parse(answer, nullptr, false).value("message", answer);
}

TEST(TrustedProxies, SignInLimitsCountThePlayersBehindTheProxy) {
    TempFolder folder;
    ManualClock clock;
    server::GameRules rules;
    rules.signInAttempts = 3;
    server::HttpSettings http;
    http.trustedProxies = TrustedProxies({"127.0.0.1"});
    TestServer server("sqlite:" + folder.File("zarvo.sqlite"), clock, rules, http);
    TestClient(server.Origin()).Register("honest", "honest@example.test", "secret1");

    const std::string origin = server.Origin();
    for (const char* login : {"guess1", "guess2", "guess3"}) {
        EXPECT_EQ(AuthenticateVia(origin, "203.0.113.66", login, "wrong1"),
                  server::GameService::WrongCredentials);
    }
    EXPECT_EQ(AuthenticateVia(origin, "203.0.113.66", "honest", "secret1"),
              server::GameService::TooManyAttempts)
        << "the guessing address is blocked";
    EXPECT_EQ(AuthenticateVia(origin, "198.51.100.1", "honest", "secret1"), "Signed in")
        << "another player behind the same proxy is not";
    EXPECT_EQ(AuthenticateVia(origin, "198.51.100.1, 203.0.113.66", "honest", "secret1"),
              server::GameService::TooManyAttempts)
        << "a forged entry left of the proxy's own does not help the guesser";
}

} // namespace
