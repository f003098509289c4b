// What a decoder hands back: the value, or the reason it has none (an error the caller
// turns into its own message, and a sentence for logs and tests that says what was
// expected and what was found). Marked [[nodiscard]]: a result that nobody looks at is
// a bug.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace carvel {

template <typename E> struct DecodeFault {
    E error;
    std::string detail;
};

template <typename T, typename E> class [[nodiscard]] DecodeResult {
public:
    DecodeResult(T value) : state_(std::move(value)) {} // NOLINT: implicit on purpose
    DecodeResult(DecodeFault<E> fault) : state_(std::move(fault)) {}

    static DecodeResult Fail(E error, std::string detail) {
        return DecodeResult(DecodeFault<E>{error, std::move(detail)});
    }

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only on a result that is Ok().
    const T& Value() const& { return std::get<0>(state_); }
    T& Value() & { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }

    // Only on a result that is not Ok().
    E Error() const { return std::get<1>(state_).error; }
    const std::string& Detail() const { return std::get<1>(state_).detail; }

private:
    std::variant<T, DecodeFault<E>> state_;
};

} // namespace carvel
