#include "server/RequestParser.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

namespace server {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

constexpr std::string_view Crlf = "\r\n";
constexpr std::string_view EndOfFields = "\r\n\r\n";
// "GET " + target + " HTTP/1.1" + CRLF, besides the method and the target.
constexpr std::size_t RequestLineFrame = 12;
// ": " and CRLF around a field's name and value.
constexpr std::size_t FieldFrame = 4;

// The part of `bytes` up to and including the empty line that ends a block of fields.
std::string_view FieldBlock(std::string_view bytes) {
    const auto end = bytes.find(EndOfFields);
    return end == std::string_view::npos ? bytes : bytes.substr(0, end + EndOfFields.size());
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> ListElements(std::string_view list) {
    std::vector<std::string_view> elements;
    for (std::size_t from = 0; from <= list.size();) {
        auto comma = list.find(',', from);
        if (comma == std::string_view::npos) {
            comma = list.size();
        }
        if (const auto element = Trimmed(list.substr(from, comma - from)); !element.empty()) {
            elements.push_back(element);
        }
        from = comma + 1;
    }
    return elements;
}

bool IsChunked(std::string_view coding) {
    return beast::iequals(beast::string_view(coding.data(), coding.size()), "chunked");
}

} // namespace

RequestParser::RequestParser(const Limits& limits) : m_Limits(limits) {
    header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits.headerBytes, UINT32_MAX)));
    body_limit(limits.bodyBytes);
}

std::size_t RequestParser::Put(std::string_view pending) {
    if (m_Refusal || is_done() || pending.empty()) {
        return 0;
    }
    try {
        if (!is_header_done() && Folded(FieldBlock(pending))) {
            m_Refusal = Refusal{400, "Obsolete line folding is not accepted"};
            return 0;
        }
        m_Input = pending;
        beast::error_code ec;
        const std::size_t used = put(boost::asio::buffer(pending.data(), pending.size()), ec);
        m_Input = {};
        if (ec == http::error::need_more) {
            CheckPending(pending.substr(used));
        } else {
            Check(ec);
        }
        return used;
    } catch (const std::exception&) {
        // Beast's own limits (a field it cannot store, memory) end up here.
        m_Input = {};
        m_Refusal = Refusal{400, "Malformed HTTP request"};
        return 0;
    }
}

void RequestParser::Refuse(int httpStatus, std::string message, beast::error_code& ec,
                           http::error code) {
    m_Refusal = Refusal{httpStatus, std::move(message)};
    ec = code;
}

void RequestParser::Check(const beast::error_code& ec) {
    if (!ec || m_Refusal) {
        return;
    }
    if (ec == http::error::body_limit) {
        m_Refusal = Refusal{413, "Request body too large"};
    } else if (ec == http::error::header_limit) {
        m_Refusal = Refusal{431, "Request header too large"};
    } else {
        m_Refusal = Refusal{400, "Malformed HTTP request"};
    }
}

// A line break followed by a blank inside a block of fields: obsolete line folding, or a
// blank line start after the request line, which some parsers join to the line before and
// others do not.
bool RequestParser::Folded(std::string_view part) const {
    for (auto at = part.find(Crlf); at != std::string_view::npos && at + 2 < part.size();
         at = part.find(Crlf, at + 2)) {
        if (part[at + 2] == ' ' || part[at + 2] == '\t') {
            return true;
        }
    }
    return false;
}

// The parser keeps the bytes of an unfinished part (the header, a chunk-size line, the last
// chunk with its trailer) until the part is whole. They are bounded here, so a client that
// never ends a part cannot make the server keep more than these limits.
void RequestParser::CheckPending(std::string_view pending) {
    if (!is_header_done()) {
        if (pending.size() >= m_Limits.headerBytes) {
            m_Refusal = Refusal{431, "Request header too large"};
        }
        return;
    }
    if (pending.substr(0, Crlf.size()) == Crlf) {
        pending.remove_prefix(Crlf.size()); // the end of the chunk before
    }
    const auto lineEnd = pending.find(Crlf);
    if (lineEnd == std::string_view::npos) {
        if (pending.size() > m_Limits.chunkLineBytes) {
            m_Refusal = Refusal{400, "Chunk line too long"};
        }
        return;
    }
    // A whole line that the parser did not take is the last chunk's: its trailer follows.
    const std::size_t left = m_Limits.headerBytes - std::min(m_FieldBytes, m_Limits.headerBytes);
    if (pending.size() - lineEnd - Crlf.size() > left + Crlf.size()) {
        m_Refusal = Refusal{431, "Request header too large"};
    }
}

void RequestParser::CheckTransferCoding(beast::error_code& ec) {
    if (!m_TransferEncoding) {
        return;
    }
    if (m_Version < 11) {
        return Refuse(400, "Transfer-Encoding needs HTTP/1.1", ec,
                      http::error::bad_transfer_encoding);
    }
    const auto codings = ListElements(m_TransferCodings);
    if (codings.empty() || !IsChunked(codings.back()) || !chunked()) {
        return Refuse(400, "The last transfer coding must be chunked", ec,
                      http::error::bad_transfer_encoding);
    }
    if (codings.size() > 1) {
        const bool twice = std::count_if(codings.begin(), codings.end(), IsChunked) > 1;
        return Refuse(twice ? 400 : 501,
                      twice ? "chunked may be applied only once"
                            : "Only the chunked transfer coding is supported",
                      ec, http::error::bad_transfer_encoding);
    }
}

void RequestParser::Count(std::size_t bytes, beast::error_code& ec) {
    m_FieldBytes += bytes;
    if (m_FieldBytes > m_Limits.headerBytes) {
        Refuse(431, "Request header too large", ec, http::error::header_limit);
    }
}

void RequestParser::on_request_impl(http::verb, beast::string_view method,
                                    beast::string_view target, int version, beast::error_code& ec) {
    Count(method.size() + target.size() + RequestLineFrame, ec);
    m_Method.assign(method.data(), method.size());
    m_Target.assign(target.data(), target.size());
    m_Version = static_cast<unsigned>(version);
}

void RequestParser::on_response_impl(int, beast::string_view, int, beast::error_code& ec) {
    ec = http::error::bad_method; // a request parser never reads a status line
}

void RequestParser::on_field_impl(http::field field, beast::string_view name,
                                  beast::string_view value, beast::error_code& ec) {
    if (++m_FieldCount > m_Limits.headerFields) {
        return Refuse(431, "Too many header fields", ec, http::error::header_limit);
    }
    Count(name.size() + value.size() + FieldFrame, ec);
    if (ec || m_InTrailer) {
        return; // trailer fields are bounded, never used
    }
    const std::string_view text(value.data(), value.size());
    if (field == http::field::transfer_encoding) {
        m_TransferEncoding = true;
        m_TransferCodings.append(m_TransferCodings.empty() ? "" : ",").append(text);
    } else if (field == http::field::expect) {
        m_ExpectsContinue = beast::iequals(value, "100-continue");
    } else if (beast::iequals(name, "X-Forwarded-For")) {
        m_ForwardedFor.append(m_ForwardedFor.empty() ? "" : ",").append(text);
    }
}

void RequestParser::on_header_impl(beast::error_code& ec) {
    CheckTransferCoding(ec);
    eager(true);
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length,
                                      beast::error_code&) {
    if (length) {
        m_Body.reserve(
            static_cast<std::size_t>(std::min<std::uint64_t>(*length, m_Limits.bodyBytes)));
    }
}

std::size_t RequestParser::on_body_impl(beast::string_view body, beast::error_code&) {
    m_Body.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t size, beast::string_view extensions,
                                         beast::error_code& ec) {
    if (extensions.size() > m_Limits.chunkLineBytes) {
        return Refuse(400, "Chunk line too long", ec, http::error::bad_chunk_extension);
    }
    if (size != 0) {
        return;
    }
    // The last chunk: the parser has its whole trailer, which follows the extensions' line
    // in the bytes of this Put().
    m_InTrailer = true;
    const auto from = reinterpret_cast<std::uintptr_t>(extensions.data() + extensions.size());
    const auto begin = reinterpret_cast<std::uintptr_t>(m_Input.data());
    if (from >= begin && from <= begin + m_Input.size() &&
        Folded(FieldBlock(m_Input.substr(from - begin)))) {
        Refuse(400, "Obsolete line folding is not accepted", ec, http::error::bad_field);
    }
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                              beast::error_code&) {
    m_Body.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_finish_impl(beast::error_code&) {}

} // namespace server
