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

#include "server/HttpSession.h"
#include "server/ServerLog.h"
#include "server/ThreadName.h"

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

// How long a stop waits for the requests being worked on to be answered.
constexpr auto DrainTime = std::chrono::seconds(10);

// A handler that escapes a connection's own guard (Beast's or Asio's internals) must not end
// the thread that serves all the others.
void RunServing(net::io_context& context) {
    NameThisThread("zarvo-net");
    for (;;) {
        try {
            context.run();
            return;
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("a connection failed: ") + e.what());
        } catch (...) {
            ServerLog::Error("a connection failed");
        }
    }
}

} // namespace

struct HttpServer::Impl {
    HttpSettings settings;
    // These outlive the connections, which the contexts below hold.
    ConnectionLimiter limiter;
    net::thread_pool workers;
    SessionHost host;                                       // what the connections share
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
    std::vector<std::thread> threads;
    bool running = false;

    Impl(const HttpSettings& s, ApiRouter& router, Metrics& metrics)
        : settings(s), limiter(s.maxConnections, s.maxConnectionsPerAddress),
          workers(static_cast<std::size_t>(std::max(1, s.workerThreads))),
          host(settings, router, metrics, workers.get_executor()) {
        for (int i = 0; i < std::max(1, s.networkThreads); ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
            busy.push_back(net::make_work_guard(*contexts.back()));
        }
        acceptor.emplace(contexts.front()->get_executor());
        localAcceptor.emplace(contexts.front()->get_executor());
        retry.emplace(contexts.front()->get_executor());
    }

    void Listen(const tcp::endpoint& endpoint);
    void ListenLocal(const std::string& path);
    template <class Acceptor> void Accept(Acceptor& from);
    void Serve(Socket socket);
    void Serve(LocalSocket socket);
    void CloseAcceptors();
};

namespace {

template <class Protocol>
class PlainSession : public Session<PlainSession<Protocol>>,
                     public std::enable_shared_from_this<PlainSession<Protocol>> {
  public:
    using Stream_ = beast::basic_stream<Protocol, Executor>;

    PlainSession(net::basic_stream_socket<Protocol, Executor>&& socket, SessionHost& host,
                 std::string address, bool fromLocal,
                 std::unique_ptr<ConnectionLimiter::Ticket> ticket)
        : Session<PlainSession>(host, std::move(address), fromLocal, std::move(ticket)),
          m_Stream(std::move(socket)) {}

    void Run() {
        this->Watch();
        net::dispatch(m_Stream.get_executor(), beast::bind_front_handler(&PlainSession::ReadRequest,
                                                                         this->shared_from_this()));
    }
    Stream_& Stream() { return m_Stream; }
    void ExpireAfter(std::chrono::steady_clock::duration time) { m_Stream.expires_after(time); }
    void ExpireNever() { m_Stream.expires_never(); }
    void EndOutput() {
        beast::error_code ignored;
        m_Stream.socket().shutdown(net::socket_base::shutdown_send, ignored);
    }
    void Close() { EndOutput(); }
    void Abort() { m_Stream.close(); }

  private:
    friend class Session<PlainSession>;
    Stream_ m_Stream;
};

class TlsSession : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
  public:
    TlsSession(Socket&& socket, ssl::context& context, SessionHost& host, std::string address,
               std::unique_ptr<ConnectionLimiter::Ticket> ticket)
        : Session(host, std::move(address), false, std::move(ticket)),
          m_Timeout(host.settings.handshakeTimeoutSeconds), m_Stream(std::move(socket), context) {}

    void Run() {
        Watch();
        net::dispatch(m_Stream.get_executor(),
                      beast::bind_front_handler(&TlsSession::Handshake, shared_from_this()));
    }
    beast::ssl_stream<TcpStream>& Stream() { return m_Stream; }
    void ExpireAfter(std::chrono::steady_clock::duration time) {
        beast::get_lowest_layer(m_Stream).expires_after(time);
    }
    void ExpireNever() { beast::get_lowest_layer(m_Stream).expires_never(); }
    // TLS says so with its close_notify, which the close sends.
    void EndOutput() {}
    void Close() {
        beast::get_lowest_layer(m_Stream).expires_after(m_Timeout);
        m_Stream.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }
    void Abort() { beast::get_lowest_layer(m_Stream).close(); }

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

    std::chrono::seconds m_Timeout; // for the handshake and the close_notify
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
        Serve(std::move(socket));
        Accept(from);
    });
}

// A trusted proxy's connections carry many clients' requests (nginx reuses its kept-alive
// connections for any of them), so they are not counted per address: the proxy keeps the
// per-address limits of its own clients (limit_conn, docs/deploy.md).
void HttpServer::Impl::Serve(Socket socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) {
        return; // gone already
    }
    const auto peer = remote.address();
    // An answer goes out as soon as it is written. With Nagle's algorithm on, an answer written
    // right after the TLS session tickets waited for the client's delayed acknowledgement of
    // them (40 ms on Linux).
    socket.set_option(tcp::no_delay(true), ec);
    auto ticket = limiter.Admit(
        settings.trustedProxies.Trusts(peer) ? std::string() : ConnectionLimiter::AddressKey(peer));
    if (!ticket) {
        host.metrics.ConnectionRefused();
        return; // the socket closes here
    }
    if (tls) {
        std::make_shared<TlsSession>(std::move(socket), *tls, host, peer.to_string(),
                                     std::move(ticket))
            ->Run();
    } else {
        std::make_shared<PlainSession<tcp>>(std::move(socket), host, peer.to_string(), false,
                                            std::move(ticket))
            ->Run();
    }
}

// Whoever reaches the socket file is the proxy in front: counted in all, not per address.
void HttpServer::Impl::Serve(LocalSocket socket) {
    auto ticket = limiter.Admit("");
    if (!ticket) {
        host.metrics.ConnectionRefused();
        return;
    }
    std::make_shared<PlainSession<local>>(std::move(socket), host, LocalPeer, true,
                                          std::move(ticket))
        ->Run();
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
        impl.threads.emplace_back([&context = *context] { RunServing(context); });
    }
}

void HttpServer::Stop() {
    Impl& impl = *m_Impl;
    if (!impl.running) {
        return;
    }
    impl.running = false;
    // No new connections; requests already read are still answered, for a while.
    impl.host.stopping = true;
    net::post(impl.acceptor->get_executor(), [&impl] { impl.CloseAcceptors(); });
    const auto deadline = std::chrono::steady_clock::now() + DrainTime;
    while (impl.host.inFlight > 0 && std::chrono::steady_clock::now() < deadline) {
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
    impl.host.router.Settle();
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
