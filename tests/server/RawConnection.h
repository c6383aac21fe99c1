// A raw connection to a test server, for clients that do not behave like the game: they
// send broken or unfinished requests, or nothing at all.
#pragma once

#include <chrono>
#include <string>

#include <curl/curl.h>

class RawConnection {
  public:
    explicit RawConnection(const std::string& origin);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Send(const std::string& data);
    // Waits up to `limit` for the server to close the connection, collecting what it sends.
    bool ClosedWithin(std::chrono::seconds limit, std::string* received = nullptr);

    bool connected = false;

  private:
    void WaitReadable();

    CURL* m_Curl;
};
