/*
 * Builds the head of an HTTP response by appending text to the caller's string: the status line,
 * then the fields, then the blank line that ends the head.
 */
#include "server/ResponseHead.h"

#include <boost/beast/http/status.hpp>

namespace server {

namespace {

void Field(std::string& head, std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
}

} // namespace

void ResponseHead::Write(const ApiAnswer& answer, unsigned version, bool keepAlive,
                         std::string& head) {
    const auto status = static_cast<unsigned>(answer.httpStatus);
    head.clear();
    head.append(version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ").append(std::to_string(status));
    const auto reason =
        boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(status));
    head.append(" ").append(reason.data(), reason.size());
    head.append("\r\n");
    Field(head, "Server", "zarvo-server");
    Field(head, "Content-Type", answer.contentType);
    if (!answer.allow.empty()) {
        Field(head, "Allow", answer.allow);
    }
    for (const auto& [name, value] : answer.headers) {
        Field(head, name, value);
    }
    // HTTP/1.1 keeps a connection open by default and HTTP/1.0 closes it, so the field is written
    // only when the answer departs from its version's default.
    if (keepAlive && version == 10) {
        Field(head, "Connection", "keep-alive");
    } else if (!keepAlive && version != 10) {
        Field(head, "Connection", "close");
    }
    // An empty body gives 0, which still marks the answer's end.
    Field(head, "Content-Length", std::to_string(answer.Body().size()));
    head.append("\r\n");
}

} // namespace server
