// Feeds arbitrary bytes to one connection of the real HTTP session (reading, parsing, limits,
// routing, answering) on an in-memory stream, then ends the client's side:
//   build/fuzz/fuzz/server_http_fuzz -max_total_time=60
// The first byte sets how many bytes each read returns (1 to 255, or 0 for as many as there
// are), the rest is what the client sends. Whatever came in, the server's bytes must be whole
// HTTP answers, each JSON one an object with a status, none after an answer that closed the
// connection, and the session must end.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include "server/ApiRouter.h"
#include "server/GameService.h"
#include "server/HttpSession.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

namespace {

using namespace server;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

class FuzzSession : public Session<FuzzSession>, public std::enable_shared_from_this<FuzzSession> {
  public:
    FuzzSession(SessionHost& host, beast::test::stream stream)
        : Session(host, "203.0.113.7", false, nullptr), m_Stream(std::move(stream)) {}

    void Run() {
        net::dispatch(m_Stream.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
    }
    beast::test::stream& Stream() { return m_Stream; }
    void ExpireAfter(std::chrono::steady_clock::duration) {}
    void ExpireNever() {}
    void EndOutput() {}
    void Close() { m_Stream.close(); }
    void Abort() { m_Stream.close(); }

  private:
    beast::test::stream m_Stream;
};

struct Fixture {
    Fixture() { ServerLog::SetQuiet(true); }

    static ServiceSettings Service() {
        ServiceSettings settings;
        settings.passwordHash = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
        settings.clientKey = ClientKey("fuzz-client-key-0123456789abcdef");
        return settings;
    }
    static HttpSettings Http() {
        HttpSettings settings;
        settings.logRequests = false;
        return settings;
    }

    std::unique_ptr<Storage> storage = Storage::Open("sqlite::memory:");
    Metrics metrics;
    GameService service{*storage, Service(), Clock::System()};
    ApiRouter router{service, *storage, metrics};
    HttpSettings http = Http();
    net::io_context io{1};
    SessionHost host{http, router, metrics, io.get_executor()};
};

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The server's bytes, answer by answer.
void CheckAnswers(std::string_view out) {
    bool closed = false;
    while (!out.empty()) {
        Check(!closed); // nothing after an answer that closed the connection
        http::response_parser<http::string_body> parser;
        parser.eager(true);
        beast::error_code ec;
        const std::size_t used = parser.put(net::buffer(out.data(), out.size()), ec);
        Check(!ec && parser.is_done());
        out.remove_prefix(used);
        const auto& answer = parser.get();
        const unsigned status = answer.result_int();
        if (status == 100) {
            continue;
        }
        Check(status >= 200 && status <= 599);
        if (answer[http::field::content_type] == "application/json") {
            const auto json = nlohmann::json::parse(answer.body(), nullptr, false);
            Check(json.is_object() && json.contains("status") && json["status"].is_string());
        }
        closed = !answer.keep_alive();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size == 0) {
        return 0;
    }
    beast::test::stream server(fixture.io);
    beast::test::stream client(fixture.io);
    server.connect(client);
    if (data[0] != 0) {
        server.read_size(data[0]);
    }
    server.append({reinterpret_cast<const char*>(data) + 1, size - 1});
    server.close_remote(); // the client sends nothing more

    auto session = std::make_shared<FuzzSession>(fixture.host, std::move(server));
    std::weak_ptr<FuzzSession> alive = session;
    session->Run();
    session.reset();
    // A call handed to the database replies from its writer thread, so the loop runs until
    // the session has ended rather than until the context has nothing to do.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!alive.expired()) {
        Check(std::chrono::steady_clock::now() < deadline); // a session that never ends
        fixture.io.run_for(std::chrono::milliseconds(1));
        fixture.io.restart();
    }
    const auto out = client.str();
    CheckAnswers({out.data(), out.size()});
    return 0;
}
