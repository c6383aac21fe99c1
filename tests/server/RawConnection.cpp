/*
 * Opens a connection through libcurl without making an HTTP request, then passes the caller's
 * bytes through it unchanged. The constructor connects and leaves the outcome in connected, to be
 * checked before anything else is called. Send and ClosedWithin use libcurl's non-blocking calls
 * in a loop until a deadline, pausing in Wait whenever nothing can move yet. EndSending closes
 * only the sending side, so ClosedWithin can still collect the answer.
 */
#include "tests/server/RawConnection.h"

#include <sys/select.h>
#include <sys/socket.h>

RawConnection::RawConnection(const std::string& origin, const std::string& from)
    : m_Curl(curl_easy_init()) {
    curl_easy_setopt(m_Curl, CURLOPT_URL, origin.c_str());
    if (!from.empty()) {
        // The "host!" prefix makes libcurl take the rest as an address or host name, never as the
        // name of a network interface.
        curl_easy_setopt(m_Curl, CURLOPT_INTERFACE, ("host!" + from).c_str());
    }
    // curl_easy_perform then stops once connected, after the TLS handshake if there is one;
    // curl_easy_send and curl_easy_recv need a connection made this way.
    curl_easy_setopt(m_Curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(m_Curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(m_Curl, CURLOPT_SSL_VERIFYHOST, 0L);
    connected = curl_easy_perform(m_Curl) == CURLE_OK;
}

RawConnection::~RawConnection() {
    curl_easy_cleanup(m_Curl);
}

bool RawConnection::Send(const std::string& data) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t done = 0;
    while (done < data.size() && std::chrono::steady_clock::now() < deadline) {
        std::size_t sent = 0;
        const CURLcode code = curl_easy_send(m_Curl, data.data() + done, data.size() - done, &sent);
        if (code == CURLE_AGAIN) {
            Wait(true);
        } else if (code != CURLE_OK) {
            return false;
        }
        // A send may take only part of the data, so the next one starts after what was taken.
        // After CURLE_AGAIN, sent is 0 and the same bytes are tried again.
        done += sent;
    }
    return done == data.size();
}

void RawConnection::EndSending() {
    curl_socket_t socket;
    curl_easy_getinfo(m_Curl, CURLINFO_ACTIVESOCKET, &socket);
    // Acts on the socket beneath libcurl, so over TLS no closing message is sent first.
    shutdown(socket, SHUT_WR);
}

bool RawConnection::ClosedWithin(std::chrono::seconds limit, std::string* received) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[1024];
    while (std::chrono::steady_clock::now() < deadline) {
        std::size_t got = 0;
        const CURLcode code = curl_easy_recv(m_Curl, buffer, sizeof buffer, &got);
        if (code == CURLE_AGAIN) {
            Wait(false);
        } else if (code != CURLE_OK || got == 0) {
            // No error and no bytes is an orderly close; an error such as a reset counts as closed
            // too.
            return true;
        } else if (received) {
            received->append(buffer, got);
        }
    }
    return false;
}

void RawConnection::Wait(bool forWriting) {
    curl_socket_t socket;
    curl_easy_getinfo(m_Curl, CURLINFO_ACTIVESOCKET, &socket);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // At most 50 ms, so the calling loop soon looks at its deadline again. The result of select is
    // not needed, because the caller simply retries.
    timeval wait{0, 50'000};
    select(socket + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &wait);
}
