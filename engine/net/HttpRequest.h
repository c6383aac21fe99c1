// One HTTP request as the engine's HTTP client sends it: address, method, the headers the
// caller sets and, when present, a raw upload body. The whole answer is kept in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    // Sent as given, in this order. The client adds only what HTTP itself needs (Host,
    // Content-Length); it sends no Accept, Expect or User-Agent header of its own.
    std::vector<std::pair<std::string, std::string>> headers;
    // Raw bytes; none means the request carries no body.
    std::optional<std::string> body;

    void SetHeader(std::string name, std::string value);
    // The value of the first header with this name (case-insensitive), or none.
    std::optional<std::string> Header(std::string_view name) const;
};

} // namespace engine
