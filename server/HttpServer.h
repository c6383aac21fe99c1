// The HTTP/1.1 front of the game server (Boost.Beast): keep-alive connections on a TCP port
// (TLS when a certificate and key are set) or on a socket file for a proxy on this machine,
// time-outs for slow or idle connections and a cap on open connections. Complete requests go
// to the ApiRouter on the network thread, which answers the game calls from there and hands
// password hashing and database work to a pool of worker threads or the group commit, so
// they never hold up the threads that serve connections; a kept leaderboard is answered at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "server/ApiRouter.h"
#include "server/Metrics.h"
#include "server/TrustedProxies.h"

namespace server {

struct HttpSettings {
    std::string host = "0.0.0.0";
    unsigned short port = 8443; // 0 picks a free port; see HttpServer::Port()
    // A socket file to listen on instead of host and port, for a proxy on the same machine
    // (plain HTTP; whoever may open the file is trusted for X-Forwarded-For).
    std::string localSocket;
    std::string certificateFile; // TLS when both files are set
    std::string keyFile;
    int networkThreads = 2;
    int workerThreads = 64;    // password hashing and database reads
    int maxConnections = 1000; // when all are taken, the longest idle one makes room
    // Connections from one client address (an IPv6 /64); a trusted proxy's are not counted.
    int maxConnectionsPerAddress = 64;
    int timeoutSeconds = 30;         // for a whole request, an answer, or idling
    int handshakeTimeoutSeconds = 5; // for a TLS handshake, and the close_notify at the end
    // Request line, header fields and trailer fields of one request together: bytes, count.
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxHeaderFields = 100;
    std::size_t maxChunkLineBytes = 1024; // a chunk-size line with its extensions
    // After refusing a request, what the client still sends is read and dropped, up to these
    // bounds, before the close, so that the answer reaches it.
    std::size_t drainBytes = 1024 * 1024;
    int drainSeconds = 3;
    TrustedProxies trustedProxies; // peers whose X-Forwarded-For names the client
    bool logRequests = true;       // a log line for every answered request
};

class HttpServer {
  public:
    HttpServer(const HttpSettings& settings, ApiRouter& router, Metrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving on background threads; throws std::runtime_error when the
    // address cannot be bound or the TLS files cannot be loaded.
    void Start();
    // Stops accepting, answers the requests already being worked on (for up to ten
    // seconds), drops the other connections and joins all threads.
    void Stop();

    unsigned short Port() const; // 0 on a socket file
    bool UsesTls() const;

    struct Impl; // the Beast side, kept out of this header

  private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace server
