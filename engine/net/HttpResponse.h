// The outcome of one HTTP request: whether it reached the server, the HTTP status, the
// whole answer body and, for a failure, the client's description of what went wrong.
#pragma once

#include <string>

namespace engine {

struct HttpResponse {
    enum class Result {
        Success,         // an answer with a status below 400 arrived
        ConnectionError, // no answer: refused, unreachable, TLS failure, time-out, broken off
        ProtocolError,   // an answer with a status of 400 or higher arrived
    };

    Result result = Result::ConnectionError;
    long status = 0;   // HTTP status; 0 when no answer arrived
    std::string body;  // the answer's bytes; empty for a connection error
    std::string error; // empty on success, e.g. "HTTP/1.1 500 Internal Server Error"
};

} // namespace engine
