// Reads one parameter of a URL query ("a=1&b=x%20y"): percent escapes and '+' decode to the
// bytes and blank they stand for. A malformed escape makes the whole query unreadable. The
// same decoding serves URL paths, where '+' stands for itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

class QueryString {
  public:
    struct Value {
        bool valid = true;                // false when the query holds a malformed escape
        std::optional<std::string> value; // the first value of the parameter, if present
    };

    // What a '+' stands for: a blank in a query, itself in a path.
    enum class Plus { Blank, Itself };

    static Value Get(std::string_view query, std::string_view name);
    // Decodes one component; none when an escape is malformed.
    static std::optional<std::string> Decode(std::string_view component, Plus plus = Plus::Blank);
};

} // namespace server
