// The outcome of something that can fail: a value, or a one-line reason why there is none.
// A reason has a kind, so that a caller can tell "nothing is there" (a file that does not
// exist) from "something is there but could not be used". Nothing throws; the caller tests
// it (`if (result)`) and reads the value (`*result`, `result->`) or the reason (`Error()`).
// `Result<void>` is the outcome of an action with no value (a write, a delete).
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace base {

enum class ErrorKind {
    Failed,  // something is there but could not be read, parsed or done
    Missing, // nothing is there: no file, no record
};

// What a failed result holds; shared by every Result<T>, so a failure passes on unchanged.
class Failure {
  public:
    Failure(ErrorKind kind, std::string reason) : m_Kind(kind), m_Reason(std::move(reason)) {}

    ErrorKind Kind() const { return m_Kind; }
    const std::string& Reason() const { return m_Reason; }

  private:
    ErrorKind m_Kind;
    std::string m_Reason;
};

// `return base::Failed("...")` from a function that returns any Result.
inline Failure Failed(std::string reason) {
    return {ErrorKind::Failed, std::move(reason)};
}
inline Failure Missing(std::string reason) {
    return {ErrorKind::Missing, std::move(reason)};
}

// The failure part that every Result shares: empty on success.
class Outcome {
  public:
    // Empty on success.
    const std::string& Error() const { return m_Failure ? m_Failure->Reason() : NoReason(); }
    // True exactly when the result failed because nothing was there.
    bool IsMissing() const { return m_Failure && m_Failure->Kind() == ErrorKind::Missing; }
    // The failure, to return it as another type's result; only on a failed result.
    const Failure& Why() const {
        assert(m_Failure);
        return *m_Failure;
    }

  protected:
    Outcome() = default;
    Outcome(Failure failure) : m_Failure(std::move(failure)) {}
    bool HoldsFailure() const { return m_Failure.has_value(); }

  private:
    static const std::string& NoReason() {
        static const std::string none;
        return none;
    }

    std::optional<Failure> m_Failure;
};

template <class T> class Result : public Outcome {
  public:
    Result(T value) : m_Value(std::move(value)) {}
    Result(Failure failure) : Outcome(std::move(failure)) {}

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

  private:
    std::optional<T> m_Value;
};

template <> class Result<void> : public Outcome {
  public:
    Result() = default;
    Result(Failure failure) : Outcome(std::move(failure)) {}

    explicit operator bool() const { return !HoldsFailure(); }
};

} // namespace base
