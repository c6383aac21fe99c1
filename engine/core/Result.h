// The outcome of something that can fail: a value, or a one-line reason why there is none.
// Nothing throws; the caller tests it (`if (result)`) and reads the value (`*result`,
// `result->`) or the reason (`Error()`).
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T> class Result {
  public:
    Result(T value) : m_Value(std::move(value)) {}
    static Result Failure(std::string error) {
        Result result;
        result.m_Error = std::move(error);
        return result;
    }

    explicit operator bool() const { return m_Value.has_value(); }
    const T& operator*() const {
        assert(m_Value);
        return *m_Value;
    }
    T& operator*() {
        assert(m_Value);
        return *m_Value;
    }
    const T* operator->() const { return &**this; }
    T* operator->() { return &**this; }
    // Empty on success.
    const std::string& Error() const { return m_Error; }

  private:
    Result() = default;

    std::optional<T> m_Value;
    std::string m_Error;
};

} // namespace engine
