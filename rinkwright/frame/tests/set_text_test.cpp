/*
 * Checks the two-way conversion between the set's single-byte text and UTF-8, and that neither
 * kind of text slips into the other unnoticed. The static assertions are settled while compiling,
 * so an implicit conversion added to SetText breaks the build. The tests then use the named
 * crossings with bytes above 0x7F, where the two encodings differ.
 */
#include "rinkwright/frame/records/set_text.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace rinkwright {
namespace {

// Set text and the UTF-8 the screen and the shell speak never pass for each other: each
// crossing is a named call.
static_assert(!std::is_convertible_v<std::string, SetText>);
static_assert(!std::is_convertible_v<std::string_view, SetText>);
static_assert(!std::is_convertible_v<const char*, SetText>);
static_assert(!std::is_convertible_v<SetText, std::string>);
static_assert(!std::is_convertible_v<SetText, std::string_view>);
static_assert(!std::is_convertible_v<SetText, const char*>);
static_assert(!std::is_constructible_v<SetText, std::string>);
static_assert(!std::is_constructible_v<SetText, const char*>);
static_assert(!std::is_constructible_v<std::string, SetText>);
static_assert(!std::is_assignable_v<SetText&, std::string>);
static_assert(!std::is_assignable_v<SetText&, const char*>);
static_assert(!std::is_assignable_v<std::string&, SetText>);

// Wrapping the sum in a concept turns a forbidden one into false instead of a compile error, so
// its absence can be asserted.
template <typename A, typename B>
concept Addable = requires(A a, B b) {
    a + b;
};
static_assert(Addable<SetText, SetText>);
static_assert(!Addable<SetText, std::string>);
static_assert(!Addable<std::string, SetText>);
static_assert(!Addable<const char*, SetText>);

template <typename A, typename B>
concept Comparable = requires(A a, B b) {
    a == b;
};
static_assert(!Comparable<SetText, std::string>);
static_assert(!Comparable<SetText, const char*>);

TEST(SetText, TheScreenSeesEveryNameAsTheSetSpellsIt) {
    struct Case {
        std::string bytes; // as the key record holds them
        std::string utf8;  // as a message box or the shell shows them
    };
    const Case cases[] = {
        {"Zo\xEB", "Zo\u00EB"},
        {"\xC5ngstr\xF6m-Lindqvis", "\u00C5ngstr\u00F6m-Lindqvis"},
        {"\xE1\xF0\xF8\xDF\xFC", "\u00E1\u00F0\u00F8\u00DF\u00FC"},
        {"Mi\x9Ain", "Mi\u0161in"},
        {"\x80\x8A\x9F", "\u20AC\u0160\u0178"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const SetText text = SetText::FromBytes(c.bytes);
        EXPECT_EQ(Utf8Of(text), c.utf8);
        const auto back = SetTextFromUtf8(c.utf8);
        // Must stop the test on a refusal: dereferencing the empty optional below would be
        // undefined.
        ASSERT_TRUE(back.has_value()) << c.utf8;
        EXPECT_EQ(back->bytes(), c.bytes);
    }
}

TEST(SetText, ATypedNameWithoutABytesIsRefusedWhole) {
    // U+0141 has no Windows-1252 byte, "\xC3" is a lead byte with nothing after it, and 0xFF never
    // occurs in UTF-8. Where a good beginning comes first, it must not be returned alone.
    for (std::string_view typed : {"\u0141ukasz", "Zo\u00EB \u0141", "\xC3", "ok\xFF"}) {
        EXPECT_FALSE(SetTextFromUtf8(typed).has_value()) << typed;
    }
}

TEST(SetText, JoinsAndCutsAsSingleByteCharacters) {
    const SetText name = SetText::FromBytes("J\xF6rg") + " "_set + SetText::FromBytes("\xC5s");
    EXPECT_EQ(name.bytes(), "J\xF6rg \xC5s");
    // 4 + 1 + 2 bytes; the same name in UTF-8 would take 9.
    EXPECT_EQ(name.size(), 7U);
    EXPECT_EQ(name.Prefix(2).bytes(), "J\xF6");
    // A length past the end gives the whole text.
    EXPECT_EQ(name.Prefix(99), name);
    EXPECT_NE(name, name.Prefix(6));
}

} // namespace
} // namespace rinkwright
