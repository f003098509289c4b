// What a reader gives back: the value, or why it stopped. A caller either gets the
// value or the failure, never a half-read value beside an error flag; [[nodiscard]]
// makes dropping the outcome a compile-time warning.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace carvel {

// `code` says which step failed; `message` is the reader's own words for it, the text
// its caller shows the user; `detail` says what was expected and what was found (for
// logs and the command line).
template <typename Code> struct Failure {
    Code code;
    std::string message;
    std::string detail;
    // The system's error number (errno, or GetLastError on Windows) where the system
    // refused; 0 otherwise.
    int systemError = 0;
};

template <typename T, typename Code> class [[nodiscard]] Result {
public:
    using Error = Failure<Code>;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value of a result that is ok(); asking a failure for its value throws rather
    // than hand out something that was never read.
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // The failure of a result that is not ok().
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

} // namespace carvel
