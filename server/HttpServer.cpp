#include "server/HttpServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "server/ServerLog.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Each network thread runs an io_context of its own, and a connection stays on one of them:
// its handlers never run at once without a strand, and no executor is type-erased.
using Executor = net::io_context::executor_type;
using Socket = net::basic_stream_socket<tcp, Executor>;
using TcpStream = beast::basic_stream<tcp, Executor>;
using local = net::local::stream_protocol;
using LocalSocket = net::basic_stream_socket<local, Executor>;
// A local peer's address, for logs and the sign-in limits when it forwards no client.
constexpr const char* LocalPeer = "local";

constexpr std::size_t MaxHeaderBytes = 8 * 1024;
// How long a stop waits for the requests being worked on to be answered.
constexpr auto DrainTime = std::chrono::seconds(10);

bool IsHttpParseError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}

} // namespace

struct HttpServer::Impl {
    HttpSettings settings;
    ApiRouter& router;
    Metrics& metrics;
    std::optional<ssl::context> tls;                        // outlives the connections that use it
    std::vector<std::unique_ptr<net::io_context>> contexts; // one per network thread
    // Keep the network threads running while every connection waits for a worker.
    std::vector<net::executor_work_guard<Executor>> busy;
    std::optional<net::basic_socket_acceptor<tcp, Executor>> acceptor; // on the first context
    std::optional<net::basic_socket_acceptor<local, Executor>> localAcceptor; // or this one
    std::optional<net::basic_waitable_timer<std::chrono::steady_clock,
                                            net::wait_traits<std::chrono::steady_clock>, Executor>>
        retry;                   // after a failed accept
    std::size_t nextContext = 0; // where the next connection goes
    net::thread_pool workers;
    std::vector<std::thread> threads;
    bool running = false;
    std::atomic<bool> stopping{false}; // answers close their connections
    std::atomic<int> inFlight{0};      // requests read but not yet answered

    Impl(const HttpSettings& s, ApiRouter& r, Metrics& m)
        : settings(s), router(r), metrics(m),
          workers(static_cast<std::size_t>(std::max(1, s.workerThreads))) {
        for (int i = 0; i < std::max(1, s.networkThreads); ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
            busy.push_back(net::make_work_guard(*contexts.back()));
        }
        acceptor.emplace(contexts.front()->get_executor());
        localAcceptor.emplace(contexts.front()->get_executor());
        retry.emplace(contexts.front()->get_executor());
    }

    std::chrono::seconds Timeout() const { return std::chrono::seconds(settings.timeoutSeconds); }
    void Listen(const tcp::endpoint& endpoint);
    void ListenLocal(const std::string& path);
    template <class Acceptor> void Accept(Acceptor& from);
    void Serve(Socket socket);
    void Serve(LocalSocket socket);
    void CloseAcceptors();
};

namespace {

// One connection: reads a request, hands it to the router, writes the answer once the router
// replies on this connection's thread, and goes on while the client keeps it alive. Derived is the
// plain or the TLS variant.
template <class Derived> class Session {
  public:
    Session(HttpServer::Impl& server, std::string address, bool local = false)
        : m_Server(server), m_Address(std::move(address)), m_Local(local) {
        m_Server.metrics.ConnectionOpened();
    }
    ~Session() { m_Server.metrics.ConnectionClosed(); }

  protected:
    void ReadRequest() {
        m_Parser.emplace();
        m_Parser->header_limit(MaxHeaderBytes);
        m_Parser->body_limit(ApiRouter::MaxBodyBytes);
        Lowest().expires_after(m_Server.Timeout());
        http::async_read_header(
            Self().Stream(), m_Buffer, *m_Parser,
            beast::bind_front_handler(&Session::OnHeader, Self().shared_from_this()));
    }

  private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    auto& Lowest() { return beast::get_lowest_layer(Self().Stream()); }

    void OnHeader(beast::error_code ec, std::size_t) {
        if (ec) {
            return OnReadError(ec);
        }
        const auto& header = m_Parser->get();
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            m_Continue = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                            header.version());
            return http::async_write(
                Self().Stream(), *m_Continue,
                beast::bind_front_handler(&Session::OnContinueSent, Self().shared_from_this()));
        }
        ReadBody();
    }

    void OnContinueSent(beast::error_code ec, std::size_t) {
        if (ec) {
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(Self().Stream(), m_Buffer, *m_Parser,
                         beast::bind_front_handler(&Session::OnRead, Self().shared_from_this()));
    }

    void OnReadError(const beast::error_code& ec) {
        m_Started = std::chrono::steady_clock::now();
        m_KeepAlive = false;
        if (ec == http::error::body_limit) {
            return WriteAnswer(ApiRouter::Failure(413, "Request body too large"));
        }
        if (ec == http::error::header_limit) {
            return WriteAnswer(ApiRouter::Failure(431, "Request header too large"));
        }
        if (IsHttpParseError(ec) && ec != http::error::end_of_stream &&
            ec != http::error::partial_message) {
            return WriteAnswer(ApiRouter::Failure(400, "Malformed HTTP request"));
        }
        Self().Close(); // the client left, timed out, or the connection broke
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec) {
            return OnReadError(ec);
        }
        m_Started = std::chrono::steady_clock::now();
        auto request = m_Parser->release();
        m_KeepAlive = request.keep_alive() && !m_Server.stopping;
        m_Answering = true;
        ++m_Server.inFlight;
        m_Version = request.version();
        m_Method = std::string(request.method_string());
        const auto target = request.target();
        if (auto quick = m_Server.router.QuickAnswer(m_Method, {target.data(), target.size()})) {
            if (quick->followUp) {
                net::post(m_Server.workers, std::move(quick->followUp));
            }
            return WriteAnswer(std::move(*quick));
        }
        ApiRequest api{m_Method, std::string(request.target()), std::move(request.body()),
                       ClientAddress(request)};
        Lowest().expires_never();
        if (!m_Threads.network) {
            m_Threads.network = [executor =
                                     Self().Stream().get_executor()](std::function<void()> task) {
                net::post(executor, std::move(task));
            };
            m_Threads.workers = [&workers = m_Server.workers](std::function<void()> task) {
                net::post(workers, std::move(task));
            };
        }
        m_Server.router.Start(std::move(api), m_Threads,
                              [self = Self().shared_from_this()](ApiAnswer answer) {
                                  self->WriteAnswer(std::move(answer));
                              });
    }

    std::string ClientAddress(const http::request<http::string_body>& request) const {
        const TrustedProxies& proxies = m_Server.settings.trustedProxies;
        if (proxies.Empty() && !m_Local) {
            return m_Address;
        }
        std::string forwardedFor;
        const auto [first, last] = request.equal_range("X-Forwarded-For");
        for (auto field = first; field != last; ++field) {
            if (!forwardedFor.empty()) {
                forwardedFor += ',';
            }
            const auto value = field->value();
            forwardedFor.append(value.data(), value.size());
        }
        return m_Local ? proxies.ForwardedClient(m_Address, forwardedFor)
                       : proxies.ClientAddress(m_Address, forwardedFor);
    }

    void WriteAnswer(ApiAnswer answer) {
        m_Answer = std::move(answer);
        m_Response = {};
        m_Response.result(static_cast<unsigned>(m_Answer.httpStatus));
        m_Response.version(m_Version);
        m_Response.set(http::field::server, "zarvo-server");
        m_Response.set(http::field::content_type, m_Answer.contentType);
        if (!m_Answer.allow.empty()) {
            m_Response.set(http::field::allow, m_Answer.allow);
        }
        m_Response.keep_alive(m_KeepAlive && !m_Server.stopping);
        const std::string_view body = m_Answer.Body();
        m_Response.body() = {body.data(), body.size()};
        m_Response.prepare_payload();
        Lowest().expires_after(m_Server.Timeout());
        http::async_write(Self().Stream(), m_Response,
                          beast::bind_front_handler(&Session::OnWrite, Self().shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Started).count();
        m_Server.metrics.CountRequest(m_Answer.call, m_Answer.outcome, seconds);
        if (m_Server.settings.logRequests) {
            char line[160];
            std::snprintf(line, sizeof line, "request %s %s http=%u status=%s ms=%.1f",
                          m_Method.empty() ? "-" : m_Method.c_str(), m_Answer.call.c_str(),
                          m_Response.result_int(), m_Answer.outcome.c_str(), seconds * 1000.0);
            ServerLog::Info(line);
        }
        if (m_Answering) {
            m_Answering = false;
            --m_Server.inFlight;
        }
        if (ec) {
            return;
        }
        if (!m_Response.keep_alive()) {
            return Self().Close();
        }
        m_Method.clear();
        ReadRequest();
    }

    HttpServer::Impl& m_Server;
    std::string m_Address;
    bool m_Local; // on the socket file: its peer is trusted to name the client
    beast::flat_buffer m_Buffer;
    std::optional<http::request_parser<http::string_body>> m_Parser;
    std::shared_ptr<http::response<http::empty_body>> m_Continue;
    ApiAnswer m_Answer; // owns the bytes m_Response's body points at while it is written
    http::response<http::span_body<const char>> m_Response;
    std::chrono::steady_clock::time_point m_Started;
    bool m_KeepAlive = false;
    bool m_Answering = false; // counted in the server's requests in flight
    unsigned m_Version = 11;
    std::string m_Method;
    CallThreads m_Threads; // this connection's thread and the workers, set up at its first call
};

template <class Protocol>
class PlainSession : public Session<PlainSession<Protocol>>,
                     public std::enable_shared_from_this<PlainSession<Protocol>> {
  public:
    using Stream_ = beast::basic_stream<Protocol, Executor>;

    PlainSession(net::basic_stream_socket<Protocol, Executor>&& socket, HttpServer::Impl& server,
                 std::string address, bool local)
        : Session<PlainSession>(server, std::move(address), local), m_Stream(std::move(socket)) {}

    void Run() {
        net::dispatch(m_Stream.get_executor(), beast::bind_front_handler(&PlainSession::ReadRequest,
                                                                         this->shared_from_this()));
    }
    Stream_& Stream() { return m_Stream; }
    void Close() {
        beast::error_code ignored;
        m_Stream.socket().shutdown(net::socket_base::shutdown_send, ignored);
    }

  private:
    friend class Session<PlainSession>;
    Stream_ m_Stream;
};

class TlsSession : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
  public:
    TlsSession(Socket&& socket, ssl::context& context, HttpServer::Impl& server,
               std::string address)
        : Session(server, std::move(address)), m_Timeout(server.Timeout()),
          m_Stream(std::move(socket), context) {}

    void Run() {
        net::dispatch(m_Stream.get_executor(),
                      beast::bind_front_handler(&TlsSession::Handshake, shared_from_this()));
    }
    beast::ssl_stream<TcpStream>& Stream() { return m_Stream; }
    void Close() {
        beast::get_lowest_layer(m_Stream).expires_after(m_Timeout);
        m_Stream.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }

  private:
    friend class Session<TlsSession>;

    void Handshake() {
        beast::get_lowest_layer(m_Stream).expires_after(m_Timeout);
        m_Stream.async_handshake(ssl::stream_base::server,
                                 [self = shared_from_this()](beast::error_code ec) {
                                     if (!ec) {
                                         self->ReadRequest();
                                     }
                                 });
    }

    std::chrono::seconds m_Timeout;
    beast::ssl_stream<TcpStream> m_Stream;
};

} // namespace

template <class Acceptor> void HttpServer::Impl::Accept(Acceptor& from) {
    net::io_context& next = *contexts[nextContext++ % contexts.size()];
    from.async_accept(next.get_executor(), [this, &from](beast::error_code ec, auto socket) {
        if (ec == net::error::operation_aborted || !from.is_open()) {
            return;
        }
        if (ec) {
            // Out of file descriptors or memory: wait a little instead of spinning.
            ServerLog::Error("accepting a connection failed: " + ec.message());
            retry->expires_after(std::chrono::milliseconds(100));
            retry->async_wait([this, &from](beast::error_code waited) {
                if (!waited) {
                    Accept(from);
                }
            });
            return;
        }
        if (metrics.OpenConnections() >= settings.maxConnections) {
            metrics.ConnectionRefused();
            socket.close(ec);
        } else {
            Serve(std::move(socket));
        }
        Accept(from);
    });
}

void HttpServer::Impl::Serve(Socket socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    std::string address = ec ? "-" : remote.address().to_string();
    if (tls) {
        std::make_shared<TlsSession>(std::move(socket), *tls, *this, std::move(address))->Run();
    } else {
        std::make_shared<PlainSession<tcp>>(std::move(socket), *this, std::move(address), false)
            ->Run();
    }
}

void HttpServer::Impl::Serve(LocalSocket socket) {
    std::make_shared<PlainSession<local>>(std::move(socket), *this, LocalPeer, true)->Run();
}

void HttpServer::Impl::Listen(const tcp::endpoint& endpoint) {
    beast::error_code ec;
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor->set_option(net::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor->bind(endpoint, ec);
    }
    if (!ec) {
        acceptor->listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + settings.host + ":" +
                                 std::to_string(settings.port) + ": " + ec.message());
    }
    Accept(*acceptor);
}

// A socket file left by a server that did not stop cleanly is replaced; one that a running
// server answers on, or any other file in its place, is an error. The file is for its owner
// and group only.
void HttpServer::Impl::ListenLocal(const std::string& path) {
    struct stat existing {};
    beast::error_code ec;
    if (lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode)) {
        local::socket probe(*contexts.front());
        probe.connect(local::endpoint(path), ec);
        if (!ec) {
            throw std::runtime_error("cannot listen on " + path + ": another server listens there");
        }
        unlink(path.c_str());
    }
    localAcceptor->open(local(), ec);
    if (!ec) {
        localAcceptor->bind(local::endpoint(path), ec);
    }
    if (!ec && chmod(path.c_str(), 0660) != 0) {
        ec = beast::error_code(errno, boost::system::system_category());
    }
    if (!ec) {
        localAcceptor->listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + path + ": " + ec.message());
    }
    Accept(*localAcceptor);
}

void HttpServer::Impl::CloseAcceptors() {
    beast::error_code ignored;
    acceptor->close(ignored);
    localAcceptor->close(ignored);
}

HttpServer::HttpServer(const HttpSettings& settings, ApiRouter& router, Metrics& metrics)
    : m_Impl(std::make_unique<Impl>(settings, router, metrics)) {}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Start() {
    Impl& impl = *m_Impl;
    const HttpSettings& s = impl.settings;
    if (!s.certificateFile.empty() && !s.keyFile.empty() && s.localSocket.empty()) {
        impl.tls.emplace(ssl::context::tls_server);
        impl.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                              ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                              ssl::context::no_tlsv1_1);
        beast::error_code ec;
        impl.tls->use_certificate_chain_file(s.certificateFile, ec);
        if (!ec) {
            impl.tls->use_private_key_file(s.keyFile, ssl::context::pem, ec);
        }
        if (ec) {
            throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
        }
    }
    if (!s.localSocket.empty()) {
        impl.ListenLocal(s.localSocket);
    } else {
        beast::error_code ec;
        const auto address = net::ip::make_address(s.host, ec);
        if (ec) {
            throw std::runtime_error("not an IP address to listen on: " + s.host);
        }
        impl.Listen(tcp::endpoint(address, s.port));
    }
    impl.running = true;
    for (auto& context : impl.contexts) {
        impl.threads.emplace_back([&context = *context] { context.run(); });
    }
}

void HttpServer::Stop() {
    Impl& impl = *m_Impl;
    if (!impl.running) {
        return;
    }
    impl.running = false;
    // No new connections; requests already read are still answered, for a while.
    impl.stopping = true;
    net::post(impl.acceptor->get_executor(), [&impl] { impl.CloseAcceptors(); });
    const auto deadline = std::chrono::steady_clock::now() + DrainTime;
    while (impl.inFlight > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto& context : impl.contexts) {
        context->stop();
    }
    for (auto& thread : impl.threads) {
        thread.join();
    }
    impl.threads.clear();
    impl.workers.join();
    // Changes handed to the database still reply into the (stopped) network contexts, which
    // must outlive that.
    impl.router.Settle();
    if (!impl.settings.localSocket.empty()) {
        unlink(impl.settings.localSocket.c_str());
    }
}

unsigned short HttpServer::Port() const {
    beast::error_code ec;
    const auto endpoint = m_Impl->acceptor->local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

bool HttpServer::UsesTls() const {
    return m_Impl->tls.has_value();
}

} // namespace server
