/*
 * Converts text between Windows-1252 bytes and UTF-8, one character at a time by way of its code
 * point. Towards UTF-8 each byte is looked up and its code point encoded, a path with no failure
 * case. The other way each sequence is decoded and its code point searched for in the same table,
 * and the first failure discards everything converted so far. The SetText functions at the end
 * wrap these two conversions.
 */
#include "rinkwright/frame/records/cp1252.h"

#include "rinkwright/frame/records/set_text.h"

#include <array>
#include <cstdint>

namespace rinkwright {
namespace {

// 0x80..0x9F: the code page's own characters; the undefined five keep their number.
// Every other byte is the Latin-1 character of the same number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte takes the top bits and each following byte six more: U+20AC is written as E2 82
// AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every code point of the code page lies in the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`, advancing it; nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<std::uint8_t>(s[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07u;
    } else {
        return std::nullopt;
    }
    // i + extra is the index of the sequence's last byte, so this check keeps the loop below from
    // reading past the end of a cut-off text.
    if (i + extra >= s.size()) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    // Indexed by the number of continuation bytes, this refuses overlong forms: C0 80 decodes to
    // 0, below the 0x80 that a two-byte sequence must reach. Surrogates and values above U+10FFFF
    // are not valid UTF-8 either.
    constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    i += extra + 1;
    return c;
}

} // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80u] : char32_t{byte};
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    // Only the table's 32 characters are left to match, and the index gives the byte: U+20AC at
    // index 0 becomes 0x80, U+0178 at index 31 becomes 0x9F.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = NextCodePoint(utf8, i);
        if (!c) {
            return std::nullopt;
        }
        const auto b = Windows1252Byte(*c);
        if (!b) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

} // namespace rinkwright

namespace rinkwright {

std::string Utf8Of(const SetText& text) {
    return Windows1252ToUtf8(text.bytes());
}

std::optional<SetText> SetTextFromUtf8(std::string_view utf8) {
    auto bytes = Utf8ToWindows1252(utf8);
    if (!bytes) {
        return std::nullopt;
    }
    return SetText::FromBytes(std::move(*bytes));
}

} // namespace rinkwright
