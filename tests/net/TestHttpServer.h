// A small scripted HTTP(S) server on 127.0.0.1 for the client's tests: each request is
// recorded and answered by the test's handler, which can also let it hang or cut it off.
#pragma once

#include "tests/net/TestCertificate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nettest {

class TestHttpServer {
  public:
    struct Request {
        std::string method;
        std::string target; // path and query as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        std::optional<std::string> Header(std::string_view name) const;
    };

    struct Answer {
        enum class Kind { Reply, Hang, Close };
        Kind kind = Kind::Reply;
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    static Answer Reply(int status, std::string body, std::string contentType = "application/json");
    static Answer Hang();
    static Answer Close();

    using Handler = std::function<Answer(const Request&)>;

    // Serves plain HTTP, or HTTPS with `certificate`.
    explicit TestHttpServer(Handler handler, const TestCertificate* certificate = nullptr);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // "http://127.0.0.1:PORT" (or https) followed by `path`.
    std::string Url(std::string_view path = "/") const;
    std::vector<Request> Requests() const;

    // A local port on which nothing listens, for refused connections.
    static unsigned short UnusedPort();

    struct State;

  private:
    std::unique_ptr<State> m_State;
};

} // namespace nettest
