#include "tests/server/RawConnection.h"

#include <sys/select.h>

RawConnection::RawConnection(const std::string& origin) : m_Curl(curl_easy_init()) {
    curl_easy_setopt(m_Curl, CURLOPT_URL, origin.c_str());
    curl_easy_setopt(m_Curl, CURLOPT_CONNECT_ONLY, 1L);
    connected = curl_easy_perform(m_Curl) == CURLE_OK;
}

RawConnection::~RawConnection() {
    curl_easy_cleanup(m_Curl);
}

void RawConnection::Send(const std::string& data) {
    std::size_t sent = 0;
    curl_easy_send(m_Curl, data.data(), data.size(), &sent);
}

bool RawConnection::ClosedWithin(std::chrono::seconds limit, std::string* received) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[1024];
    while (std::chrono::steady_clock::now() < deadline) {
        std::size_t got = 0;
        const CURLcode code = curl_easy_recv(m_Curl, buffer, sizeof buffer, &got);
        if (code == CURLE_AGAIN) {
            WaitReadable();
        } else if (code != CURLE_OK || got == 0) {
            return true;
        } else if (received) {
            received->append(buffer, got);
        }
    }
    return false;
}

void RawConnection::WaitReadable() {
    curl_socket_t socket;
    curl_easy_getinfo(m_Curl, CURLINFO_ACTIVESOCKET, &socket);
    fd_set read;
    FD_ZERO(&read);
    FD_SET(socket, &read);
    timeval wait{0, 50'000};
    select(socket + 1, &read, nullptr, nullptr, &wait);
}
