// The proxies (load balancers) whose X-Forwarded-For header is believed. Behind one, every
// connection comes from the proxy's address; the player's own address is then the rightmost
// entry of the header that is not itself a trusted proxy. From any other peer the header is
// ignored, so a player cannot choose the address the sign-in limits count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

namespace server {

class TrustedProxies {
  public:
    TrustedProxies() = default;
    // Addresses ("127.0.0.1", "::1") or networks ("10.0.0.0/8", "fd00::/8"); throws
    // std::invalid_argument naming the first entry that is neither.
    explicit TrustedProxies(const std::vector<std::string>& entries);

    bool Empty() const { return m_V4.empty() && m_V6.empty(); }
    bool Trusts(const boost::asio::ip::address& address) const;

    // The client's address for a connection from `peer` carrying `forwardedFor` (all
    // X-Forwarded-For values joined by commas, empty when there were none).
    std::string ClientAddress(const std::string& peer, std::string_view forwardedFor) const;
    // The same for a peer trusted for another reason (it reached the server's own socket
    // file): `peer` when the header names no one.
    std::string ForwardedClient(std::string peer, std::string_view forwardedFor) const;

  private:
    std::vector<boost::asio::ip::network_v4> m_V4;
    std::vector<boost::asio::ip::network_v6> m_V6;
};

} // namespace server
