// Reads one HTTP/1.1 request from a connection's raw bytes with every part bounded: header
// and trailer fields share one limit of bytes and of count, chunk-size lines are bounded, the
// only transfer coding taken is "chunked" on its own, and obsolete line folding is refused.
// Beast's parser does the syntax; this class keeps what the server uses of a request and turns
// every fault into the answer it gets. Nothing it is fed can make it throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/basic_parser.hpp>

namespace server {

class RequestParser : public boost::beast::http::basic_parser<true> {
  public:
    struct Limits {
        std::size_t headerBytes = 8 * 1024; // request line, header and trailer fields together
        std::size_t headerFields = 100;     // header and trailer fields together
        std::size_t chunkLineBytes = 1024;  // one chunk-size line with its extensions
        std::size_t bodyBytes = 16 * 1024;
    };
    // Why a request is refused: its HTTP status and a message for the JSON answer. The
    // connection is closed after the answer.
    struct Refusal {
        int httpStatus;
        std::string message;
    };

    explicit RequestParser(const Limits& limits);

    // Takes what it can of `pending`, the bytes received and not yet taken, and returns how
    // many it took. Afterwards the request is Done(), Refused(), or needs more bytes.
    std::size_t Put(std::string_view pending);
    bool Done() const { return is_done(); }
    const std::optional<Refusal>& Refused() const { return m_Refusal; }
    bool HeaderDone() const { return is_header_done(); }
    bool GotSome() const { return got_some(); }

    const std::string& Method() const { return m_Method; }
    const std::string& Target() const { return m_Target; }
    unsigned Version() const { return m_Version; }
    bool KeepAlive() const { return keep_alive(); }
    bool ExpectsContinue() const { return m_ExpectsContinue; }
    // Every X-Forwarded-For value of the header, joined by commas; empty when there was none.
    const std::string& ForwardedFor() const { return m_ForwardedFor; }
    std::string TakeBody() { return std::move(m_Body); }

  private:
    void Refuse(int httpStatus, std::string message, boost::beast::error_code& ec,
                boost::beast::http::error code);
    void Check(const boost::beast::error_code& ec);
    bool Folded(std::string_view part) const;
    void CheckPending(std::string_view pending);
    void CheckTransferCoding(boost::beast::error_code& ec);
    void Count(std::size_t bytes, boost::beast::error_code& ec);

    void on_request_impl(boost::beast::http::verb, boost::beast::string_view method,
                         boost::beast::string_view target, int version,
                         boost::beast::error_code& ec) override;
    void on_response_impl(int, boost::beast::string_view, int,
                          boost::beast::error_code& ec) override;
    void on_field_impl(boost::beast::http::field field, boost::beast::string_view name,
                       boost::beast::string_view value, boost::beast::error_code& ec) override;
    void on_header_impl(boost::beast::error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length,
                           boost::beast::error_code& ec) override;
    std::size_t on_body_impl(boost::beast::string_view body, boost::beast::error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, boost::beast::string_view extensions,
                              boost::beast::error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t remain, boost::beast::string_view body,
                                   boost::beast::error_code& ec) override;
    void on_finish_impl(boost::beast::error_code& ec) override;

    Limits m_Limits;
    std::optional<Refusal> m_Refusal;
    std::string_view m_Input; // the bytes of the Put() under way
    std::size_t m_FieldBytes = 0;
    std::size_t m_FieldCount = 0;
    bool m_InTrailer = false;
    std::string m_Method;
    std::string m_Target;
    unsigned m_Version = 11;
    bool m_ExpectsContinue = false;
    bool m_TransferEncoding = false;
    std::string m_TransferCodings; // every Transfer-Encoding value, joined by commas
    std::string m_ForwardedFor;
    std::string m_Body;
};

} // namespace server
