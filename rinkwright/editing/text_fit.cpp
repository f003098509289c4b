/*
 * Converts text between UTF-8 and Windows-1252 and reads the integer at the start of typed text.
 * Towards Windows-1252, each sequence is decoded to a code point and then mapped to one byte, and
 * a failure in either step abandons the whole string. In the other direction the same table widens
 * the high bytes before they are encoded again. The functions share only that constant table.
 */
#include "rinkwright/editing/text_fit.h"

#include <array>
#include <cstdint>

namespace rinkwright {
namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; 0 where the code page defines nothing.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<std::uint8_t> ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<std::uint8_t>(c);
    }
    // The position in the table gives the byte: U+20AC sits at index 0 and becomes 0x80, U+2122 at
    // index 25 becomes 0x99. Zero entries are skipped so that they can never match.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) {
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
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
    // The last continuation byte is at i + extra, so that index must lie inside the text before
    // the loop reads it.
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
    constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the Unicode range. The bytes C0 AF, for
    // example, decode to 0x2F, which is below the two-byte minimum of 0x80.
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    i += extra + 1;
    return c;
}

} // namespace

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = NextCodePoint(utf8, i);
        if (!c) {
            return std::nullopt;
        }
        const auto b = ByteOf(*c);
        if (!b) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        char32_t c = b;
        if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80u] != 0) {
            c = kHighControls[b - 0x80u];
        }
        // No table value reaches 0x10000, so three bytes are enough. Byte 0x80 becomes U+20AC and
        // is written as E2 82 AC.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

long long LeadingNumber(std::string_view text) {
    constexpr long long kBound = 1'000'000'000;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Clamping after every digit keeps the next multiplication near ten billion at most, well
        // inside long long. The sign is applied afterwards, so the bound holds for negative
        // numbers too.
        if (value > kBound) {
            value = kBound;
        }
        ++i;
    }
    return negative ? -value : value;
}

} // namespace rinkwright
