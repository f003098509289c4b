// The order of a sorted list box, checked against orders Microsoft documents or
// that are published as Windows' answer, and against our own stated choices where
// no such answer is at hand.
#include "carvel/sources/collation.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace carvel {
namespace {

using List = std::vector<std::string>;

// Every pair of the list compares in list order, both ways round.
void ExpectStrictlyOrdered(const List& list, const char* source) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            EXPECT_LT(CompareListText(list[i], list[j]), 0)
                << source << ": \"" << list[i] << "\" before \"" << list[j] << "\"";
            EXPECT_GT(CompareListText(list[j], list[i]), 0)
                << source << ": \"" << list[j] << "\" after \"" << list[i] << "\"";
        }
    }
}

TEST(Collation, OrdersWhoseWindowsAnswerIsPublished) {
    const struct {
        const char* source;
        List sorted;
    } cases[] = {
        // The word-sort example of the SORT_STRINGSORT comment in Windows' winnls.h:
        // the underscore is a symbol, the hyphen and apostrophe are not weighed.
        {"winnls.h word sort",
         {"co_op", "coat", "comb", "coop", "co-op", "cork", "went", "were", "we're"}},
        // Knowledge Base Q100366 (a sorted list box compares as lstrcmpi):
        // punctuation, then digits, then letters; accented letters beside their base.
        {"Q100366 classes", {"!", "#", "~", "0", "9", "A", "b", "Z"}},
        {"Q100366 accents", {"a", "\xC3\x80", "\xC3\xA1", "b", "e", "\xC3\xA9", "f"}},
        // The order of symbols as first character that Windows sorting is published
        // with (+ < = > after the other symbols; a leading hyphen or apostrophe is not
        // weighed, so "-b" sorts with b).
        {"symbols", {"!z", "\"z", "#z", "$z", "%z", "&z",  "(z", ")z", "*z", ",z", ".z", "/z",
                     ":z", ";z",  "?z", "@z", "[z", "\\z", "]z", "^z", "_z", "`z", "{z", "|z",
                     "}z", "~z",  "+z", "<z", "=z", ">z",  "0z", "az", "-b", "'c", "d"}},
        // The icon lists: digits compare as text, and "]" is punctuation.
        {"icon ids", {"Icon [1]", "Icon [10]", "Icon [13]", "Icon [133]", "Icon [2]", "Icon [20]"}},
        {"icon names", {"A_B", "A0", "A1", "AB", "FOLDER", "FOLDER_OPEN2", "FOLDER2"}},
    };
    for (const auto& c : cases) {
        ExpectStrictlyOrdered(c.sorted, c.source);
    }
}

TEST(Collation, CaseIsIgnoredSoOnlyInsertionOrderSeparatesSuchItems) {
    const struct {
        const char* a;
        const char* b;
    } equal[] = {
        {"FOLDER", "folder"},
        {"Icon [MainIcon]", "ICON [MAINICON]"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"}, // Été, éTÉ
        {"\xC3\xBF", "\xC5\xB8"},                   // ÿ and its capital Ÿ
    };
    for (const auto& e : equal) {
        EXPECT_EQ(CompareListText(e.a, e.b), 0) << e.a << " / " << e.b;
        EXPECT_FALSE(ListTextBefore(e.a, e.b));
        EXPECT_FALSE(ListTextBefore(e.b, e.a));
    }
}

// Where no Windows answer is at hand, the choices the header states.
TEST(Collation, OurChoicesBeyondThePublishedOrders) {
    ExpectStrictlyOrdered({"\x01", " ", "!", ">", "\xC2\xA1" /* ¡ */, "\xC3\x97" /* × */, "0", "a",
                           "z", "\xC3\xBE" /* þ */, "\xC4\x80" /* Ā */, "\xE5\x9B\xBE" /* 图 */,
                           "\xF0\x9F\x98\x80", "\x80", "\xFF"},
                          "bands");
    // An expansion weighs as its letters: ß as ss, Æ as ae.
    EXPECT_EQ(CompareListText("stra\xC3\x9F"
                              "e",
                              "strasse"),
              0);
    EXPECT_EQ(CompareListText("\xC3\x86on", "aeon"), 0);
    ExpectStrictlyOrdered({"ass",
                           "a\xC3\x9F"
                           "b",
                           "ast"},
                          "expansion in place");
    // Accents count after every primary weight: the accent of an earlier letter does
    // not outweigh a later letter.
    ExpectStrictlyOrdered({"\xC3\xA9"
                           "a",
                           "eb"},
                          "accents second");
    // Hyphen and apostrophe: none first, then earlier position, then apostrophe.
    ExpectStrictlyOrdered({"coop", "co'op", "co-op", "coo-p", "coop-"}, "specials");
    // Broken UTF-8 still gives a total order; a cut-off sequence is its bytes.
    ExpectStrictlyOrdered({"a", "a\xC3", "a\xE5\x9B"}, "broken UTF-8");
}

TEST(Collation, SortsAsAStrictWeakOrder) {
    List items = {"Icon [2]",  "icon [10]",  "Icon [1]",           "ICON [1]",        "Icon [BMP]",
                  "Icon [_X]", "Icon [-X]",  "Icon [X]",           "Icon [\xC3\x89]", "Icon [E]",
                  "Icon [13]", "Icon [133]", "Icon [\xE5\x9B\xBE]"};
    std::stable_sort(items.begin(), items.end(), ListTextBefore);
    const List expected = {"Icon [_X]",          "Icon [1]",        "ICON [1]", "icon [10]",
                           "Icon [13]",          "Icon [133]",      "Icon [2]", "Icon [BMP]",
                           "Icon [E]",           "Icon [\xC3\x89]", "Icon [X]", "Icon [-X]",
                           "Icon [\xE5\x9B\xBE]"};
    EXPECT_EQ(items, expected);
    for (const auto& a : items) {
        EXPECT_EQ(CompareListText(a, a), 0);
        for (const auto& b : items) {
            EXPECT_EQ(CompareListText(a, b) < 0, CompareListText(b, a) > 0) << a << " / " << b;
        }
    }
}

} // namespace
} // namespace carvel

namespace carvel {
namespace {

std::string KeyOf(std::string_view text) {
    std::string key;
    AppendListSortKey(text, key);
    return key;
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// A list is sorted by keys built once per item; every pair of texts must compare by
// key exactly as it compares as text, or the list would come out in another order.
TEST(Collation, SortKeysCompareAsTheirTextsDo) {
    // Pieces from every band of weights: controls, symbols in their odd order, the
    // marks without weight, digits, both cases, accented and expanding Latin-1 letters,
    // the C1 controls and Latin-1 symbols, thorn, other scripts, bytes that are not UTF-8.
    const std::vector<std::string> pieces = {"",
                                             "\x01",
                                             "\x1F",
                                             "\x7F",
                                             " ",
                                             "!",
                                             "+",
                                             "<",
                                             ">",
                                             "~",
                                             "[",
                                             "]",
                                             "_",
                                             "-",
                                             "'",
                                             "0",
                                             "1",
                                             "9",
                                             "a",
                                             "A",
                                             "e",
                                             "z",
                                             "Z",
                                             "s",
                                             "\xC3\x80",
                                             "\xC3\xA1",
                                             "\xC3\x87",
                                             "\xC3\x9F",
                                             "\xC3\x86",
                                             "\xC3\xA6",
                                             "\xC3\x9E",
                                             "\xC3\xBF",
                                             "\xC5\xB8",
                                             "\xC2\x80",
                                             "\xC2\x9F",
                                             "\xC2\xA0",
                                             "\xC2\xBF",
                                             "\xC3\x97",
                                             "\xC3\xB7",
                                             "\xE4\xB8\xAD",
                                             "\xF0\x9F\x98\x80",
                                             "\xFF",
                                             "\xC3",
                                             "\xE0\x80\x80",
                                             "\xED\xA0\x80"};
    std::vector<std::string> texts = pieces;
    for (const char* t : {"Icon [1]", "Icon [10]", "Icon [2]", "Icon [MAINICON]", "Icon [main]",
                          "coop", "co-op", "co'op", "Co-Op", "cote", "côte", "coté", "côté", "ss",
                          "\xC3\x9F", "ae", "\xC3\x86", "Icon [", "Icon [A-B]"}) {
        texts.emplace_back(t);
    }
    // Random texts of up to six pieces, the same every run.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int i = 0; i < 600; ++i) {
        std::string text;
        const std::uint32_t length = next() % 7;
        for (std::uint32_t j = 0; j < length; ++j) {
            text += pieces[next() % pieces.size()];
        }
        texts.push_back(std::move(text));
    }
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts) {
        keys.push_back(KeyOf(t));
    }
    int mismatches = 0;
    for (std::size_t i = 0; i < texts.size() && mismatches < 10; ++i) {
        for (std::size_t j = 0; j < texts.size() && mismatches < 10; ++j) {
            const int byText = Sign(CompareListText(texts[i], texts[j]));
            const int byKey = Sign(keys[i].compare(keys[j]));
            if (byText != byKey) {
                ++mismatches;
                ADD_FAILURE() << "\"" << texts[i] << "\" vs \"" << texts[j] << "\": text says "
                              << byText << ", key says " << byKey;
            }
        }
    }
}

// A sort reads the keys of plain texts straight from their bytes; a text the quick
// check wrongly calls plain would sort by the wrong key, one it wrongly refuses would
// only cost time, so both must agree with the table byte for byte, wherever the byte
// stands in the eight-byte steps.
TEST(Collation, PlainTextsAreThoseWhoseEveryByteHasAKeyByte) {
    const std::array<std::uint8_t, 0x100>& bytes = PlainListKeyBytes();
    int plainBytes = 0;
    for (int c = 0; c < 0x100; ++c) {
        plainBytes += bytes[static_cast<std::size_t>(c)] != 0 ? 1 : 0;
        for (const std::size_t length : {1U, 7U, 8U, 9U, 16U, 19U}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(c);
                EXPECT_EQ(IsPlainListText(text), bytes[static_cast<std::size_t>(c)] != 0)
                    << "byte " << c << " at " << at << " of " << length;
            }
        }
        // A plain text's key is its bytes' entries and three 0 bytes.
        if (bytes[static_cast<std::size_t>(c)] != 0) {
            const std::string text = {'I', static_cast<char>(c)};
            const std::string expected = {static_cast<char>(bytes['I']),
                                          static_cast<char>(bytes[static_cast<std::size_t>(c)]),
                                          '\0', '\0', '\0'};
            EXPECT_EQ(KeyOf(text), expected) << "byte " << c;
        }
    }
    // Every ASCII character but the hyphen and the apostrophe.
    EXPECT_EQ(plainBytes, 0x80 - 2);
    EXPECT_TRUE(IsPlainListText(""));
}

} // namespace
} // namespace carvel
