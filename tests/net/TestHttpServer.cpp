/*
 * Serves HTTP or HTTPS on a free local port and lets a test's handler decide each answer. Accept
 * gives each new connection a Session, which reads a request, records it, asks the handler and
 * writes the reply, then reads again if the connection is kept alive. This runs on one background
 * thread, so the handler is called there and not on the test's thread. Requests hands the test a
 * copy of the recorded list, guarded by a mutex.
 */
#include "tests/net/TestHttpServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

namespace nettest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The sessions and the server thread hold a plain pointer to this, so it lives on the heap and
// must outlast the thread. The acceptor is built from `io` and has to stay declared after it.
struct TestHttpServer::State {
    Handler handler;
    bool tls = false;
    asio::io_context io;
    asio::ssl::context ssl{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::mutex mutex;
    std::vector<Request> requests;
    // Kept open until the server stops; declared after `io`, so closed before it goes.
    std::vector<std::shared_ptr<void>> hanging;
};

namespace {

using State = TestHttpServer::State;

// Copies the texts, because the message holds them just until the session reads its next request.
// Repeated headers are kept, in the order received.
TestHttpServer::Request ToRecord(const http::request<http::string_body>& message) {
    TestHttpServer::Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = message.body();
    return request;
}

// No list of live sessions is needed: the callback of each pending operation holds a shared
// pointer to its session. When a step fails and starts nothing new, the last pointer goes and the
// connection closes with it.
template <class Stream> class Session : public std::enable_shared_from_this<Session<Stream>> {
  public:
    Session(State* state, Stream stream) : m_State(state), m_Stream(std::move(stream)) {}

    void Start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Read();
        } else {
            // A client that rejects the certificate ends here, so no request is recorded for it.
            m_Stream.async_handshake(asio::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code error) {
                                         if (!error) {
                                             self->Read();
                                         }
                                     });
        }
    }

  private:
    void Read() {
        // The message is reset so that nothing of the previous request remains. The buffer is
        // kept, since it may already hold the first bytes of the next one.
        m_Request = {};
        http::async_read(m_Stream, m_Buffer, m_Request,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                             if (!error) {
                                 self->Answer();
                             }
                         });
    }

    void Answer() {
        TestHttpServer::Request record = ToRecord(m_Request);
        {
            // Recording comes before the handler, so requests that are left hanging or closed are
            // listed too. The lock ends before the handler runs, which lets a handler call
            // Requests without blocking itself.
            std::lock_guard lock(m_State->mutex);
            m_State->requests.push_back(record);
        }
        const TestHttpServer::Answer answer = m_State->handler(record);
        if (answer.kind == TestHttpServer::Answer::Kind::Hang) {
            std::lock_guard lock(m_State->mutex);
            // No operation is pending now, so this pointer alone keeps the socket open. The client
            // waits until it gives up or the server goes away.
            m_State->hanging.push_back(this->shared_from_this());
            return;
        }
        if (answer.kind == TestHttpServer::Answer::Kind::Close) {
            // Closes the socket beneath any TLS layer, without a reply or a TLS goodbye, so the
            // client sees a dropped connection.
            beast::get_lowest_layer(m_Stream).close();
            return;
        }
        Write(answer);
    }

    void Write(const TestHttpServer::Answer& answer) {
        // The response is a member because the asynchronous write still needs it after this method
        // returns and `answer` is gone.
        m_Response = {static_cast<http::status>(answer.status), m_Request.version()};
        m_Response.set(http::field::content_type, answer.contentType);
        m_Response.keep_alive(m_Request.keep_alive());
        m_Response.body() = answer.body;
        // Sets the length header from the body, so it must follow the body.
        m_Response.prepare_payload();
        http::async_write(m_Stream, m_Response,
                          [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                              if (!error && self->m_Response.keep_alive()) {
                                  self->Read();
                              }
                          });
    }

    State* m_State;
    Stream m_Stream;
    beast::flat_buffer m_Buffer;
    http::request<http::string_body> m_Request;
    http::response<http::string_body> m_Response;
};

void Accept(State* state) {
    state->acceptor.async_accept([state](beast::error_code error, tcp::socket socket) {
        // An error ends the accept loop, because the next accept is started only at the end of
        // this callback.
        if (error) {
            return;
        }
        if (state->tls) {
            using TlsStream = beast::ssl_stream<beast::tcp_stream>;
            std::make_shared<Session<TlsStream>>(
                state, TlsStream(beast::tcp_stream(std::move(socket)), state->ssl))
                ->Start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(state,
                                                         beast::tcp_stream(std::move(socket)))
                ->Start();
        }
        Accept(state);
    });
}

bool SameName(std::string_view a, std::string_view b) {
    // Passing both ends compares the lengths as well, so a name never matches a mere prefix of it.
    // The casts are needed because tolower is undefined for negative characters.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Ignores case, as header names do, and returns the first match if a header is repeated. A header
// that is there but empty gives an empty string, not nullopt.
std::optional<std::string> TestHttpServer::Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

TestHttpServer::Answer TestHttpServer::Reply(int status, std::string body,
                                             std::string contentType) {
    return Answer{Answer::Kind::Reply, status, std::move(body), std::move(contentType)};
}

TestHttpServer::Answer TestHttpServer::Hang() {
    return Answer{Answer::Kind::Hang, 0, {}, {}};
}

TestHttpServer::Answer TestHttpServer::Close() {
    return Answer{Answer::Kind::Close, 0, {}, {}};
}

// Without a certificate the server speaks plain HTTP. It already listens when the constructor
// returns, so a client can connect straight away.
TestHttpServer::TestHttpServer(Handler handler, const TestCertificate* certificate)
    : m_State(std::make_unique<State>()) {
    m_State->handler = std::move(handler);
    if (certificate != nullptr) {
        m_State->tls = true;
        m_State->ssl.use_certificate_chain(asio::buffer(certificate->CertificatePem()));
        m_State->ssl.use_private_key(asio::buffer(certificate->KeyPem()), asio::ssl::context::pem);
    }
    // Port 0 asks the system for a free port, which Url later reads back from the acceptor.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    m_State->acceptor.open(endpoint.protocol());
    m_State->acceptor.set_option(asio::socket_base::reuse_address(true));
    m_State->acceptor.bind(endpoint);
    m_State->acceptor.listen();
    // The first accept must be queued before the thread starts, as run() returns at once when it
    // has no work.
    Accept(m_State.get());
    m_State->thread = std::thread([state = m_State.get()] { state->io.run(); });
}

TestHttpServer::~TestHttpServer() {
    // Makes run() return although an accept is still pending. The join then waits for a callback
    // in progress, so the state is not destroyed under it.
    m_State->io.stop();
    m_State->thread.join();
}

std::string TestHttpServer::Url(std::string_view path) const {
    return std::string(m_State->tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_State->acceptor.local_endpoint().port()) +
           std::string(path);
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const {
    std::lock_guard lock(m_State->mutex);
    return m_State->requests;
}

// The acceptor closes on return, so nothing of this process listens on the port afterwards and a
// test can try a connection that finds no server.
unsigned short TestHttpServer::UnusedPort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

} // namespace nettest
