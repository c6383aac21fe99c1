// A raw connection to a test server, for clients that do not behave like the game: they
// send broken or unfinished requests, or nothing at all. An "https://" origin gets a TLS
// connection (the server's certificate is not checked) and the bytes go through it.
#pragma once

#include <chrono>
#include <string>

#include <curl/curl.h>

class RawConnection {
  public:
    // `from`: the local address to connect from (127.0.0.2 and so on: another client).
    explicit RawConnection(const std::string& origin, const std::string& from = "");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Sends all of `data` unless the connection breaks or five seconds pass; false then.
    bool Send(const std::string& data);
    // Tells the server that nothing more will come (a plain connection's half close).
    void EndSending();
    // Waits up to `limit` for the server to close the connection, collecting what it sends.
    bool ClosedWithin(std::chrono::seconds limit, std::string* received = nullptr);

    bool connected = false;

  private:
    void Wait(bool forWriting);

    CURL* m_Curl;
};
