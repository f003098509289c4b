// The one conversion between the set's Windows-1252 names and Unicode, for the records,
// the window and the command line alike.
#include "rinkwright/frame/records/cp1252.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace rinkwright {
namespace {

TEST(Cp1252, DecodesToUtf8IncludingTheBlockThatDiffersFromLatin1) {
    const std::pair<std::string, std::string> cases[] = {
        {"Abc", "Abc"},           {"S\xF6ren", "S\xC3\xB6ren"}, // U+00F6
        {"\x80", "\xE2\x82\xAC"},                               // euro sign U+20AC
        {"\x9A", "\xC5\xA1"},                                   // s caron U+0161
        {"\x8A", "\xC5\xA0"},                                   // S caron U+0160
        {"\x81", "\xC2\x81"}, // undefined: the control character of that number
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Windows1252ToUtf8(in), out);
    }
}

TEST(Cp1252, MapsEveryByteOfTheBlockBothWays) {
    // The code points of 0x80..0x9F worked out from the code page's chart; the five
    // bytes it leaves undefined keep their own number.
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
        {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039},
        {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
        {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161},
        {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Windows1252CodePoint(c.byte), c.codePoint) << int{c.byte};
        EXPECT_EQ(Windows1252Byte(c.codePoint), std::optional<unsigned char>(c.byte))
            << int{c.byte};
    }
}

TEST(Cp1252, EveryByteStringComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), std::optional<std::string>(all));
}

TEST(Cp1252, RefusesWhatTheCodePageCannotHoldInsteadOfReplacingIt) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"S\xC3\xB6ren", "S\xF6ren"},       // U+00F6
        {"\xE2\x82\xAC", "\x80"},           // U+20AC
        {"\xC2\x9D", "\x9D"},               // U+009D, one of the undefined five
        {"\xE6\x9D\x8E", std::nullopt},     // a CJK character
        {"A\xE2\x80\x8B", std::nullopt},    // U+200B, not in the code page
        {"\xC2\x80", std::nullopt},         // U+0080: the euro sign's byte is taken
        {"\xC5\xBF", std::nullopt},         // U+017F, a neighbour of the block's letters
        {"\xF0\x9F\x8F\x92", std::nullopt}, // outside the Basic Multilingual Plane
        {"\xC3", std::nullopt},             // cut short
        {"\xC0\xAF", std::nullopt},         // overlong
        {"\xED\xA0\x80", std::nullopt},     // a surrogate
        {"\xF6", std::nullopt},             // a Windows-1252 byte is not UTF-8
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Utf8ToWindows1252(in), out) << in;
    }
}

} // namespace
} // namespace rinkwright
