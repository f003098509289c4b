// The order of a sorted list box, checked against orders Microsoft documents or
// that are published as Windows' answer, and against our own stated choices where
// no such answer is at hand.
#include "carvel/formats/collation.h"

#include <algorithm>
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
