/*
 * Works out which address a request should be attributed to when it may have passed through
 * proxies. The constructor sorts the configured entries into an IPv4 and an IPv6 list, and
 * Trusts() searches the list of the address's own family. ClientAddress() reads the forwarded
 * header only for a trusted peer, then leaves the walk to ForwardedClient(), which does not check
 * the peer itself.
 */
#include "server/TrustedProxies.h"

#include <optional>
#include <stdexcept>

namespace server {

namespace ip = boost::asio::ip;

namespace {

// An IPv4 address seen through an IPv6 socket counts as the IPv4 address.
ip::address Plain(const ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return ip::make_address_v4(ip::v4_mapped, address.to_v6());
    }
    return address;
}

std::optional<ip::address> ParseAddress(std::string_view text) {
    boost::system::error_code ec;
    // The overload with an error code keeps malformed header text from throwing.
    const auto address = ip::make_address(std::string(text), ec);
    if (ec) {
        return std::nullopt;
    }
    return Plain(address);
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
        boost::system::error_code ec;
        if (entry.find('/') == std::string::npos) {
            const auto address = ParseAddress(entry);
            if (!address) {
                throw std::invalid_argument("not an address or network: \"" + entry + "\"");
            }
            // A single address is kept as a network with a full-length prefix, so Trusts() needs
            // only one kind of comparison.
            if (address->is_v4()) {
                m_V4.emplace_back(address->to_v4(), 32);
            } else {
                m_V6.emplace_back(address->to_v6(), 128);
            }
        } else if (const auto v4 = ip::make_network_v4(entry, ec); !ec) {
            m_V4.push_back(v4);
        } else if (const auto v6 = ip::make_network_v6(entry, ec); !ec) {
            m_V6.push_back(v6);
        } else {
            throw std::invalid_argument("not an address or network: \"" + entry + "\"");
        }
    }
}

bool TrustedProxies::Trusts(const ip::address& address) const {
    const ip::address plain = Plain(address);
    if (plain.is_v4()) {
        for (const auto& network : m_V4) {
            if (ip::network_v4(plain.to_v4(), network.prefix_length()).canonical() ==
                network.canonical()) {
                return true;
            }
        }
        return false;
    }
    for (const auto& network : m_V6) {
        if (ip::network_v6(plain.to_v6(), network.prefix_length()).canonical() ==
            network.canonical()) {
            return true;
        }
    }
    return false;
}

std::string TrustedProxies::ClientAddress(const std::string& peer,
                                          std::string_view forwardedFor) const {
    const auto peerAddress = ParseAddress(peer);
    if (!peerAddress) {
        return peer;
    }
    std::string client = peerAddress->to_string();
    if (!Trusts(*peerAddress)) {
        return client;
    }
    return ForwardedClient(std::move(client), forwardedFor);
}

std::string TrustedProxies::ForwardedClient(std::string client,
                                            std::string_view forwardedFor) const {
    // Walk the hops from the nearest one outwards while they are proxies we trust. An entry
    // that is not an address ends the walk: nothing beyond it can be believed.
    std::string_view rest = forwardedFor;
    while (!rest.empty()) {
        const auto comma = rest.rfind(',');
        const std::string_view entry =
            Trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        if (entry.empty()) {
            continue;
        }
        const auto hop = ParseAddress(entry);
        if (!hop) {
            return client;
        }
        // Set before the trust check, so the first untrusted hop is itself the answer. If every
        // hop is trusted, the leftmost one is returned.
        client = hop->to_string();
        if (!Trusts(*hop)) {
            return client;
        }
    }
    return client;
}

} // namespace server
