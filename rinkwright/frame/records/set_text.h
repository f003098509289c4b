#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// Text as the set holds it: single-byte Windows-1252 characters (names, and the raw bytes
// of the pointer texts the editor carries along). Everything the user reads or types is
// Unicode and travels as UTF-8 std::string; the two must never be taken for each other,
// so SetText neither comes from nor turns into a std::string or a std::string_view by
// itself. The crossings are named: FromBytes/bytes() where the record layouts copy bytes
// in and out, Utf8Of and SetTextFromUtf8 where text reaches the screen, the shell, JSON
// or a prompt's answer.

namespace rinkwright {

class SetText {
public:
    SetText() = default;

    // Bytes exactly as a record field or a report holds them.
    static SetText FromBytes(std::string bytes) { return SetText(std::move(bytes)); }

    const std::string& bytes() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }
    // The first `count` bytes (the whole text when it is shorter): single-byte characters
    // cut anywhere.
    SetText Prefix(std::size_t count) const { return SetText(bytes_.substr(0, count)); }

    SetText& operator+=(const SetText& more) {
        bytes_ += more.bytes_;
        return *this;
    }
    friend SetText operator+(SetText a, const SetText& b) { return a += b; }

    friend bool operator==(const SetText&, const SetText&) = default;
    friend auto operator<=>(const SetText&, const SetText&) = default;

private:
    explicit SetText(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string bytes_;
};

// Every set text has a Unicode spelling; the result is valid UTF-8.
std::string Utf8Of(const SetText& text);

// Nothing when a character has no Windows-1252 byte or the text is not valid UTF-8: a name
// is refused rather than stored with a stand-in.
std::optional<SetText> SetTextFromUtf8(std::string_view utf8);

namespace set_text_literal {

// A literal the program writes into set text. Only ASCII is allowed, the one range where
// the source's UTF-8 and Windows-1252 agree; "Zoë"_set does not compile.
template <std::size_t N> struct Ascii {
    char chars[N]{};
    consteval Ascii(const char (&literal)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<unsigned char>(literal[i]) >= 0x80) {
                throw "a set-text literal must be ASCII";
            }
            chars[i] = literal[i];
        }
    }
};

} // namespace set_text_literal

template <set_text_literal::Ascii literal> SetText operator""_set() {
    return SetText::FromBytes(std::string(literal.chars, sizeof(literal.chars) - 1));
}

// Test output and diagnostics: the Unicode spelling, quoted.
inline std::ostream& operator<<(std::ostream& out, const SetText& text) {
    return out << '"' << Utf8Of(text) << '"';
}

} // namespace rinkwright
