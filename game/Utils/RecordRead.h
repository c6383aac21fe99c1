// The outcome of reading a record file: the record; nothing, when the file does not exist;
// or, when it exists but cannot be read, the reason. The file is left as it is either way.
#pragma once

#include <optional>
#include <string>

namespace Utils {

template <class T> struct RecordRead {
    std::optional<T> value; // set exactly when a record was read
    std::string error;      // set exactly when the file exists but could not be read

    explicit operator bool() const { return value.has_value(); }
    bool Failed() const { return !error.empty(); }

    const T& operator*() const { return *value; }
    T& operator*() { return *value; }
    const T* operator->() const { return &*value; }
    T* operator->() { return &*value; }
};

} // namespace Utils
