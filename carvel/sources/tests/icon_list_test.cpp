// The icon list: sorted as a list box sorts, each item keeping its key.
#include "carvel/sources/collation.h"
#include "carvel/sources/icon_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace carvel {
namespace {

TEST(IconList, SortsAsTextAndKeepsEachKeyWithItsItem) {
    SortedIconList list;
    const std::pair<const char*, GroupKey> added[] = {
        {"Icon [2]", GroupKey{std::uint16_t{2}}},
        {"Icon [10]", GroupKey{std::uint16_t{10}}},
        {"Icon [MAINICON]", GroupKey{std::u16string(u"MAINICON")}},
        {"Icon [app]", GroupKey{std::u16string(u"app")}},
    };
    std::vector<int> landed;
    for (const auto& [text, key] : added) {
        const int index = list.AddString(text);
        list.SetItemKey(index, key);
        landed.push_back(index);
    }
    EXPECT_EQ(landed, (std::vector<int>{0, 0, 2, 2}));
    std::vector<std::string> texts;
    for (const auto& item : list.Items()) {
        texts.push_back(item.text);
    }
    // Letters compare without case: "app" comes before "MAINICON".
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Icon [10]", "Icon [2]", "Icon [app]", "Icon [MAINICON]"}));
    EXPECT_EQ(list.At(0)->key, GroupKey{std::uint16_t{10}});
    EXPECT_EQ(list.At(3)->key, GroupKey{std::u16string(u"MAINICON")});
    EXPECT_EQ(list.At(4), nullptr);
}

// A whole list given at once lands where adding its items one by one puts them,
// equal texts (a module may repeat a name in two languages' worth of text) included,
// and names that share a long stem and differ only far into it (the sort looks at a
// few bytes first and at the rest only where those are equal), with accents and
// hyphens among them.
TEST(IconList, AssigningAllItemsGivesTheOrderOfAddingThemOneByOne) {
    const char* const texts[] = {"Icon [b]",
                                 "Icon [B]",
                                 "Icon [10]",
                                 "Icon [a]",
                                 "Icon [2]",
                                 "Icon [B]",
                                 "Icon [1]",
                                 "Icon [b]",
                                 "Icon [A]",
                                 "Icon [10]",
                                 "Icon [GROUP_LONGNAME_B]",
                                 "Icon [group_longname_a]",
                                 "Icon [GROUP_LONGNAME]",
                                 "Icon [GROUP_LONGNAME_B]",
                                 "Icon [GROUP-LONGNAME_A]",
                                 "Icon [GROUP_L\xC3\x96NGNAME_A]",
                                 "Icon [GROUP_LONGNAME_A]",
                                 "Icon [GROUP_LONGNAMES]"};
    SortedIconList added;
    std::vector<ListItem> items;
    std::uint16_t id = 0;
    for (const char* text : texts) {
        const GroupKey key{++id}; // tells equal texts apart
        added.SetItemKey(added.AddString(text), key);
        items.push_back(ListItem{text, key});
    }
    SortedIconList assigned;
    assigned.Assign(items);
    ASSERT_EQ(assigned.Count(), added.Count());
    for (int i = 0; i < added.Count(); ++i) {
        EXPECT_EQ(*assigned.At(i), *added.At(i)) << i;
        // Either way, each item knows where it came in.
        EXPECT_EQ(items[static_cast<std::size_t>(assigned.AddedIndex(i))], *assigned.At(i)) << i;
        EXPECT_EQ(items[static_cast<std::size_t>(added.AddedIndex(i))], *added.At(i)) << i;
    }
    EXPECT_EQ(assigned.AddedIndex(added.Count()), -1);
    // An item added after the others comes after them in the order of adding.
    const int late = assigned.AddString("Icon [0]");
    EXPECT_EQ(assigned.At(late)->text, "Icon [0]");
    EXPECT_EQ(assigned.AddedIndex(late), static_cast<int>(std::size(texts)));
    EXPECT_EQ(assigned.At(late + 1)->text, "Icon [1]");
}

// Items added in any order land where a Windows sorted list box puts them; items
// equal without case stay in the order they were added.
TEST(IconList, KeepsTheOrderOfAWindowsSortedListBox) {
    const char* added[] = {"Icon [2]",  "Icon [133]",    "Icon [FOLDER2]", "Icon [13]",
                           "Icon [A0]", "Icon [folder]", "Icon [10]",      "Icon [A_B]",
                           "Icon [1]",  "Icon [FOLDER]"};
    SortedIconList list;
    for (const char* text : added) {
        list.AddString(text);
    }
    std::vector<std::string> texts;
    for (const auto& item : list.Items()) {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Icon [1]", "Icon [10]", "Icon [13]", "Icon [133]",
                                        "Icon [2]", "Icon [A_B]", "Icon [A0]", "Icon [folder]",
                                        "Icon [FOLDER]", "Icon [FOLDER2]"}));
}

// Assign takes shortcuts for lists of numbered groups only and for texts of plain ASCII
// only; whichever it takes, it must give the order of sorting the texts one by one by
// CompareListText, ties in the order of the items.
TEST(IconList, AssignedListsOfEveryMakeComeInTheOrderOfComparingTheirTexts) {
    std::uint32_t state = 2024;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    const auto numbered = [&](std::uint32_t most) {
        return "Icon [" + std::to_string(next() % most) + "]";
    };
    const char* const pieces[] = {
        "a",    "A",      "b",        "z",        "Z",        "0",  "1",
        "9",    "_",      " ",        "]",        "[",        "-",  "'",
        "~",    "+",      "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "ss", "\xE5\x9B\xBE",
        "\xFF", "GROUP_", "LONGSTEM"};
    const auto named = [&] {
        std::string text = "Icon [";
        for (std::uint32_t j = next() % 6; j > 0; --j) {
            text += pieces[next() % std::size(pieces)];
        }
        return text + "]";
    };
    // Texts that look numbered but are not: too many digits, leading zeros, another
    // case or stem, no bracket.
    const char* const nearNumbered[] = {"Icon [123456]", "Icon [007]", "icon [7]",  "Icon [7",
                                        "Icon []",       "Icon [7a]",  "ICON [70]", "Icon [ 7]"};
    struct Make {
        const char* what;
        std::size_t count;
        std::function<std::string()> text;
    };
    const Make makes[] = {
        {"numbered, few numbers", 3000, [&] { return numbered(50); }},
        {"numbered, every id", 5000, [&] { return numbered(65536); }},
        {"one", 1, [&] { return numbered(10); }},
        {"named, plain", 2000,
         [&] { return "Icon [GROUP_" + std::to_string(next() % 3000) + "]"; }},
        {"named, any", 2000, named},
        {"numbered and named", 2000, [&] { return next() % 2 == 0 ? numbered(300) : named(); }},
        {"numbered and nearly", 2000,
         [&] {
             return next() % 4 == 0 ? std::string(nearNumbered[next() % std::size(nearNumbered)])
                                    : numbered(100);
         }},
        {"long stems", 1000,
         [&] {
             std::string text(40, 'x');
             text += pieces[next() % std::size(pieces)];
             text += pieces[next() % std::size(pieces)];
             return text;
         }},
    };
    for (const Make& make : makes) {
        std::vector<ListItem> items;
        for (std::size_t i = 0; i < make.count; ++i) {
            items.push_back(ListItem{make.text(), GroupKey{static_cast<std::uint16_t>(i)}});
        }
        std::vector<ListItem> expected = items;
        std::stable_sort(
            expected.begin(), expected.end(),
            [](const ListItem& a, const ListItem& b) { return ListTextBefore(a.text, b.text); });
        SortedIconList list;
        list.Assign(items);
        ASSERT_EQ(list.Count(), static_cast<int>(expected.size())) << make.what;
        int wrong = 0;
        for (int i = 0; i < list.Count() && wrong < 5; ++i) {
            if (*list.At(i) != expected[static_cast<std::size_t>(i)]) {
                ++wrong;
                ADD_FAILURE() << make.what << ": at " << i << " \"" << list.At(i)->text
                              << "\", expected \"" << expected[static_cast<std::size_t>(i)].text
                              << "\"";
            }
        }
    }
}

} // namespace
} // namespace carvel
