// One object of a serialised object stream as a record file holds it: the class's full
// name, the library (code module) that declares it, and its members in declaration order.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Utils {

struct NrbfObject {
    struct Member {
        // A text member holds a string or, when the text is absent, null (monostate).
        using Value = std::variant<std::monostate, std::int32_t, bool, std::string>;

        std::string name;
        Value value;

        bool operator==(const Member&) const = default;
    };

    std::string className;
    std::string libraryName;
    std::vector<Member> members;

    bool operator==(const NrbfObject&) const = default;
};

} // namespace Utils
