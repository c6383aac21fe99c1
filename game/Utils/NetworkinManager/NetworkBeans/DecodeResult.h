// The outcome of decoding a wire record: the record, or a one-line reason why the body
// could not be decoded. Decoding never throws.
#pragma once

#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

template <class T> struct DecodeResult {
    std::optional<T> value; // set exactly when decoding succeeded
    std::string error;      // empty on success

    explicit operator bool() const { return value.has_value(); }
};

} // namespace Utils::NetworkinManager::NetworkBeans
