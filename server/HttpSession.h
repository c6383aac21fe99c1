// One HTTP/1.1 connection, whatever carries it (TCP, TLS, a socket file, or the in-memory
// stream of the fuzz target): reads each request through a RequestParser, hands it to the
// router (or answers it at once when it needs no waiting), writes each answer once the router
// replies on this connection's thread, in order, and goes on while the client keeps the
// connection alive. A refused request gets its JSON answer; what
// the client still sends is then read and dropped, within a bound of bytes and time, before
// the close, so that the answer reaches it. No exception leaves a handler: a fault ends only
// its own connection, with a JSON 500 where an answer can still be written.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/write.hpp>

#include "server/ApiRouter.h"
#include "server/ConnectionLimiter.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/RequestParser.h"
#include "server/ResponseHead.h"
#include "server/ServerLog.h"

namespace server {

// What a connection needs of the server that accepted it.
struct SessionHost {
    SessionHost(const HttpSettings& s, ApiRouter& r, Metrics& m,
                boost::asio::any_io_executor workerPool)
        : settings(s), router(r), metrics(m),
          workers(std::move(workerPool)), limits{s.maxHeaderBytes, s.maxHeaderFields,
                                                 s.maxChunkLineBytes, ApiRouter::MaxBodyBytes} {}

    std::chrono::seconds Timeout() const { return std::chrono::seconds(settings.timeoutSeconds); }

    const HttpSettings& settings;
    ApiRouter& router;
    Metrics& metrics;
    boost::asio::any_io_executor workers; // for the calls that may block
    RequestParser::Limits limits;
    std::atomic<bool> stopping{false}; // answers close their connections
    std::atomic<int> inFlight{0};      // requests read but not yet answered
};

// Derived is the variant for one kind of stream. It provides Stream(); ExpireAfter(duration)
// and ExpireNever() for the deadline of the operations started after it (one that passes
// closes the stream); EndOutput(), which tells the client that nothing more will be sent
// where the stream can say so before reading on; Close(); Abort(), which closes the stream
// at once and ends what is pending on it; and shared_from_this().
template <class Derived> class Session : public ConnectionLimiter::Connection {
  public:
    // `local`: on the server's socket file, whose peer is trusted to name the client.
    // `ticket`: the connection's place under the server's limits, if it has limits.
    Session(SessionHost& host, std::string address, bool local,
            std::unique_ptr<ConnectionLimiter::Ticket> ticket)
        : m_Host(host), m_Ticket(std::move(ticket)), m_Address(std::move(address)), m_Local(local) {
        m_Host.metrics.ConnectionOpened();
    }
    ~Session() override { m_Host.metrics.ConnectionClosed(); }

    void CloseIfIdle() override {
        boost::asio::post(Self().Stream().get_executor(), [self = Self().shared_from_this()] {
            Session& session = *self;
            if (session.m_Idle) {
                session.Self().Abort(); // its pending read ends, and with it the session
            }
        });
    }

  protected:
    // Lets the server's limits close this connection while it is idle; before Run() ends.
    void Watch() {
        if (m_Ticket) {
            m_Ticket->Watch(Self().weak_from_this());
        }
    }

    // Waits for the next request, which may already be in the buffer behind the last one.
    void ReadRequest() {
        Guard([this] {
            m_Parser.emplace(m_Host.limits);
            SetIdle(m_Buffer.size() == 0);
            Self().ExpireAfter(m_Host.Timeout());
            Parse();
        });
    }

  private:
    static constexpr std::size_t ReadBytes = 8 * 1024;
    // Answers up to this size go out with their head in one write.
    static constexpr std::size_t OneWriteBytes = 16 * 1024;

    Derived& Self() { return static_cast<Derived&>(*this); }

    void SetIdle(bool idle) {
        m_Idle = idle;
        if (m_Ticket) {
            m_Ticket->SetIdle(idle);
        }
    }

    template <class Step> void Guard(Step&& step) noexcept {
        try {
            step();
        } catch (const std::exception& e) {
            Failed(e.what());
        } catch (...) {
            Failed("unknown exception");
        }
    }
    // A completion handler that runs `step` on this session, guarded.
    template <class... Args> auto Handler(void (Session::*step)(Args...)) {
        return [self = Self().shared_from_this(), step](Args... args) {
            Session& session = *self;
            session.Guard([&] { (session.*step)(args...); });
        };
    }

    void Failed(const char* what) noexcept {
        try {
            ServerLog::Error(std::string("a connection failed: ") + what);
            if (!m_Failed && !m_Writing) {
                m_Failed = true;
                return Refuse({500, "Internal server error"});
            }
        } catch (...) {
        }
        CloseQuietly();
    }

    void CloseQuietly() noexcept {
        try {
            Self().Close();
        } catch (...) {
        }
    }

    std::string_view Pending() const {
        const auto bytes = m_Buffer.data();
        return {static_cast<const char*>(bytes.data()), bytes.size()};
    }

    void Parse() {
        while (m_Buffer.size() > 0 && !m_Parser->Done() && !m_Parser->Refused()) {
            const bool hadHeader = m_Parser->HeaderDone();
            const std::size_t used = m_Parser->Put(Pending());
            m_Buffer.consume(used);
            if (!hadHeader && m_Parser->HeaderDone() && m_Parser->ExpectsContinue() &&
                !m_Parser->Done() && !m_Parser->Refused()) {
                return SendContinue();
            }
            if (used == 0) {
                break;
            }
        }
        if (const auto& refusal = m_Parser->Refused()) {
            return Refuse(*refusal);
        }
        if (m_Parser->Done()) {
            return OnRequest();
        }
        Self().Stream().async_read_some(m_Buffer.prepare(ReadBytes), Handler(&Session::OnReceived));
    }

    void OnReceived(boost::beast::error_code ec, std::size_t bytes) {
        m_Buffer.commit(bytes);
        if (bytes > 0 && m_Idle) {
            SetIdle(false);
        }
        if (ec) {
            // The client left, timed out, or the connection broke: an unfinished request
            // gets no answer.
            return Self().Close();
        }
        Parse();
    }

    void SendContinue() {
        m_Continue = {boost::beast::http::status::continue_, m_Parser->Version()};
        boost::beast::http::async_write(Self().Stream(), m_Continue,
                                        Handler(&Session::OnContinueSent));
    }

    void OnContinueSent(boost::beast::error_code ec, std::size_t) {
        if (!ec) {
            Parse();
        }
    }

    void Refuse(const RequestParser::Refusal& refusal) {
        m_Started = std::chrono::steady_clock::now();
        m_KeepAlive = false;
        m_Refused = true;
        if (m_Parser) {
            m_Version = m_Parser->Version();
            m_Method = m_Parser->Method();
        }
        WriteAnswer(ApiRouter::Failure(refusal.httpStatus, refusal.message));
    }

    void OnRequest() {
        m_Started = std::chrono::steady_clock::now();
        m_KeepAlive = m_Parser->KeepAlive() && !m_Host.stopping;
        m_Answering = true;
        ++m_Host.inFlight;
        m_Version = m_Parser->Version();
        m_Method = m_Parser->Method();
        if (auto quick = m_Host.router.QuickAnswer(m_Method, m_Parser->Target())) {
            if (quick->followUp) {
                boost::asio::post(m_Host.workers, std::move(quick->followUp));
            }
            return WriteAnswer(std::move(*quick));
        }
        ApiRequest api{m_Method, m_Parser->Target(), m_Parser->TakeBody(), ClientAddress(),
                       m_Parser->AcceptEncoding()};
        Self().ExpireNever();
        if (!m_Threads.network) {
            m_Threads.network = [executor =
                                     Self().Stream().get_executor()](std::function<void()> task) {
                boost::asio::post(executor, std::move(task));
            };
            m_Threads.workers = [workers = m_Host.workers](std::function<void()> task) {
                boost::asio::post(workers, [task = std::move(task)] { Guarded(task); });
            };
        }
        m_Host.router.Start(std::move(api), m_Threads,
                            [self = Self().shared_from_this()](ApiAnswer answer) {
                                Session& session = *self;
                                session.Guard([&] { session.WriteAnswer(std::move(answer)); });
                            });
    }

    // A worker thread serves every connection: a fault in one call must not end it. The
    // router answers its own faults; this is the last stop.
    static void Guarded(const std::function<void()>& task) noexcept {
        try {
            task();
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("a request failed: ") + e.what());
        } catch (...) {
            ServerLog::Error("a request failed");
        }
    }

    std::string ClientAddress() const {
        const TrustedProxies& proxies = m_Host.settings.trustedProxies;
        if (proxies.Empty() && !m_Local) {
            return m_Address;
        }
        const std::string& forwardedFor = m_Parser->ForwardedFor();
        return m_Local ? proxies.ForwardedClient(m_Address, forwardedFor)
                       : proxies.ClientAddress(m_Address, forwardedFor);
    }

    void WriteAnswer(ApiAnswer answer) {
        m_Answer = std::move(answer);
        m_ClosesAfter = !m_KeepAlive || m_Host.stopping;
        ResponseHead::Write(m_Answer, m_Version, !m_ClosesAfter, m_Head);
        const std::string_view body = m_Answer.Body();
        Self().ExpireAfter(m_Host.Timeout());
        m_Writing = true;
        // One buffer each write: with Boost 1.74, a write of several buffers past the TLS
        // stream's 16 KB coalescing limit completes without the body ever reaching the client.
        if (body.size() <= OneWriteBytes) {
            m_Head.append(body);
            return boost::asio::async_write(Self().Stream(), boost::asio::buffer(m_Head),
                                            Handler(&Session::OnWrite));
        }
        boost::asio::async_write(Self().Stream(), boost::asio::buffer(m_Head),
                                 Handler(&Session::OnHeadWritten));
    }

    void OnHeadWritten(boost::beast::error_code ec, std::size_t bytes) {
        if (ec) {
            return OnWrite(ec, bytes);
        }
        const std::string_view body = m_Answer.Body();
        boost::asio::async_write(Self().Stream(), boost::asio::buffer(body.data(), body.size()),
                                 Handler(&Session::OnWrite));
    }

    void OnWrite(boost::beast::error_code ec, std::size_t) {
        m_Writing = false;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Started).count();
        m_Host.metrics.CountRequest(m_Answer.call, m_Answer.outcome, seconds);
        if (m_Host.settings.logRequests) {
            char line[160];
            std::snprintf(line, sizeof line, "request %s %s http=%d status=%s ms=%.1f",
                          m_Method.empty() ? "-" : m_Method.c_str(), m_Answer.call.c_str(),
                          m_Answer.httpStatus, m_Answer.outcome.c_str(), seconds * 1000.0);
            ServerLog::Info(line);
        }
        if (m_Answering) {
            m_Answering = false;
            --m_Host.inFlight;
        }
        if (ec) {
            return;
        }
        if (m_ClosesAfter) {
            return m_Refused ? Drain() : Self().Close();
        }
        m_Method.clear();
        ReadRequest();
    }

    // After a refusal the client may still be sending the rest of its request; closing with
    // unread bytes would reset the connection and drop the answer on its way.
    void Drain() {
        Self().EndOutput();
        Self().ExpireAfter(std::chrono::seconds(m_Host.settings.drainSeconds));
        m_Drained = 0;
        DiscardMore();
    }

    void DiscardMore() {
        m_Buffer.clear();
        Self().Stream().async_read_some(m_Buffer.prepare(ReadBytes),
                                        Handler(&Session::OnDiscarded));
    }

    void OnDiscarded(boost::beast::error_code ec, std::size_t bytes) {
        m_Drained += bytes;
        if (ec || m_Drained >= m_Host.settings.drainBytes) {
            return Self().Close();
        }
        DiscardMore();
    }

    SessionHost& m_Host;
    std::unique_ptr<ConnectionLimiter::Ticket> m_Ticket;
    // Waiting for a request with nothing received (and, over TLS, before the handshake).
    bool m_Idle = true;
    std::string m_Address;
    bool m_Local;
    boost::beast::flat_buffer m_Buffer;
    std::optional<RequestParser> m_Parser;
    boost::beast::http::response<boost::beast::http::empty_body> m_Continue;
    ApiAnswer m_Answer;         // the body of the answer being written
    std::string m_Head;         // its status line and fields
    bool m_ClosesAfter = false; // the answer being written ends the connection
    std::chrono::steady_clock::time_point m_Started;
    bool m_KeepAlive = false;
    bool m_Answering = false; // counted in the server's requests in flight
    bool m_Writing = false;
    bool m_Refused = false; // the last answer refused a request: drain before the close
    bool m_Failed = false;
    std::size_t m_Drained = 0;
    unsigned m_Version = 11;
    std::string m_Method;
    CallThreads m_Threads; // this connection's thread and the workers, set up at its first call
};

} // namespace server
