// The outcome of writing or deleting a record file: true on success, else the reason.
#pragma once

#include <string>

namespace Utils {

struct RecordFileStatus {
    std::string error; // empty on success

    explicit operator bool() const { return error.empty(); }
};

} // namespace Utils
