// The module reader over modules built in code: PE32 and PE32+ with the same content,
// and an NE icon library.
#include "carvel/modules/ne_reader.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/module_support.h"
#include "carvel/testing/recording_messages.h"

#include <gtest/gtest.h>

namespace carvel::test {
namespace {

constexpr std::uint16_t kEnglish = 0x0409;
constexpr std::uint16_t kGerman = 0x0407;

// The blocks the fixture's icons hold, kept to compare the read blocks against.
struct Fixture {
    Bytes icon16 = MakeIconBlock(16, 16, 4, 0x11);
    Bytes icon32 = MakeIconBlock(32, 32, 8, 0x22);
    Bytes icon48 = MakeIconBlock(48, 48, 32, 0x33);
    Bytes icon5En = MakeIconBlock(32, 32, 4, 0x55);
    Bytes icon5Neutral = MakeIconBlock(32, 32, 4, 0x50);
    Bytes icon6Neutral = MakeIconBlock(16, 16, 4, 0x60);
    Bytes icon6Other = MakeIconBlock(16, 16, 4, 0x66);

    std::vector<PeResource> Resources() const {
        const auto entry = [](std::uint8_t size, std::uint16_t bits, const Bytes& block,
                              std::uint16_t id) {
            return GroupEntrySpec{size, size, bits, static_cast<std::uint32_t>(block.size()), id};
        };
        return {
            // id 2: three images; the 32x32 entry claims 100 bytes fewer than it has.
            {14, std::uint16_t{2}, kGerman,
             MakeGroupDirectory(
                 {entry(16, 4, icon16, 1),
                  GroupEntrySpec{32, 32, 8, static_cast<std::uint32_t>(icon32.size() - 100), 2},
                  entry(48, 32, icon48, 3)})},
            // id 10 holds its icon in another section than .rsrc.
            {14, std::uint16_t{10}, 0, MakeGroupDirectory({entry(32, 8, icon32, 4)}),
             /*outsideRsrc=*/true},
            // English group whose icon exists in English and neutral: English wins.
            {14, u"MAINICON", kEnglish, MakeGroupDirectory({entry(32, 4, icon5En, 5)})},
            // German group whose icon exists in neutral and French: neutral wins.
            {14, u"SECOND", kGerman, MakeGroupDirectory({entry(16, 4, icon6Neutral, 6)})},
            // names an icon the module does not have
            {14, std::uint16_t{20}, 0, MakeGroupDirectory({entry(16, 4, icon16, 99)})},
            {3, std::uint16_t{1}, kEnglish, icon16},
            {3, std::uint16_t{2}, kEnglish, icon32},
            {3, std::uint16_t{3}, kEnglish, icon48, true},
            {3, std::uint16_t{4}, kEnglish, icon32, true},
            {3, std::uint16_t{5}, 0, icon5Neutral},
            {3, std::uint16_t{5}, kEnglish, icon5En},
            {3, std::uint16_t{6}, 0x040C, icon6Other},
            {3, std::uint16_t{6}, 0, icon6Neutral},
        };
    }
};

class PeModuleTest : public ::testing::TestWithParam<bool> {
protected:
    Fixture fx;
    BuiltPe built = BuildPe(fx.Resources(), GetParam());
};

TEST_P(PeModuleTest, WritesTheHeadersTheReaderExpects) {
    // Guards the builder itself: the magic at the optional header and the resource RVA
    // in data directory 2, at the offsets the PE format documents.
    const Bytes& b = built.bytes;
    EXPECT_EQ(b[0x3C], 0x40);
    EXPECT_EQ(*LoadU32(b, 0x40), 0x00004550u);
    EXPECT_EQ(*LoadU16(b, 0x58), GetParam() ? 0x20B : 0x10B);
    EXPECT_EQ(*LoadU32(b, 0x58 + (GetParam() ? 112u : 96u) + 16), 0x1000u);
    EXPECT_EQ(*LoadU16(b, built.sectionTable + 40 * 0), 0x722E); // ".r"
}

TEST_P(PeModuleTest, ListsGroupsInDirectoryOrderWithNamesFirst) {
    auto module = OpenOrFail(built.bytes);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->Kind(), GetParam() ? ModuleKind::Pe32Plus : ModuleKind::Pe32);
    const std::vector<GroupKey> expected{Name(u"MAINICON"), Name(u"SECOND"), Id(2), Id(10), Id(20)};
    EXPECT_EQ(module->GroupIcons(), expected);
}

TEST_P(PeModuleTest, SortedListKeepsEachKeyWithItsItem) {
    auto module = OpenOrFail(built.bytes);
    ASSERT_TRUE(module);
    SortedList list;
    ASSERT_TRUE(EnumGroupIconNames(*module, list));
    ASSERT_EQ(list.items.size(), 5u);
    // As text "Icon [10]" sorts before "Icon [2]": the key must follow the text.
    const std::vector<std::pair<std::string, GroupKey>> expected{
        {"Icon [10]", Id(10)},
        {"Icon [20]", Id(20)},
        {"Icon [2]", Id(2)},
        {"Icon [MAINICON]", Name(u"MAINICON")},
        {"Icon [SECOND]", Name(u"SECOND")}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.items[i].text, expected[i].first);
        EXPECT_EQ(list.items[i].key, expected[i].second) << list.items[i].text;
    }
}

TEST_P(PeModuleTest, ReadsGroupDirectoryBytes) {
    auto module = OpenOrFail(built.bytes);
    ASSERT_TRUE(module);
    const auto group = module->LoadGroupIcon(Id(2));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 6u + 3 * 14);
    EXPECT_EQ(*LoadU16(*group, 4), 3);                               // image count
    EXPECT_EQ(*LoadU16(*group, 6 + 14 + 12), 2);                     // second entry's icon id
    EXPECT_EQ(*LoadU32(*group, 6 + 14 + 8), fx.icon32.size() - 100); // its claimed size
    EXPECT_FALSE(module->LoadGroupIcon(Id(3)));
    EXPECT_FALSE(module->LoadGroupIcon(Name(u"mainicon"))); // the kept name is exact
}

TEST_P(PeModuleTest, PicksIconLanguageGroupFirstThenNeutralThenAny) {
    auto module = OpenOrFail(built.bytes);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->LoadIcon(5, Name(u"MAINICON")), fx.icon5En);
    EXPECT_EQ(module->LoadIcon(6, Name(u"SECOND")), fx.icon6Neutral);
    // Group 2 is German; icon 1 exists only in English.
    EXPECT_EQ(module->LoadIcon(1, Id(2)), fx.icon16);
    EXPECT_FALSE(module->LoadIcon(99, Id(20)));
}

TEST_P(PeModuleTest, ReadModuleIconGroupBuildsTheSetInGroupOrder) {
    const std::string path = WriteTempModule(GetParam() ? "pe64.dll" : "pe32.dll", built.bytes);
    RecordingMessages messages;
    const GroupKey key = Id(2);
    auto set = ReadModuleIconGroup(path, &key, messages);
    ASSERT_TRUE(set);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(set->modulePath, path);
    EXPECT_EQ(set->iconFilePath, "");
    ASSERT_EQ(set->ImageCount(), 3u);
    EXPECT_EQ(set->images[0].block, fx.icon16);
    EXPECT_EQ(set->images[1].block, fx.icon32); // whole block despite the smaller claim
    EXPECT_EQ(set->images[1].BlockSize(), 40u + 1024 + 32 * 32 + 32 * 4);
    EXPECT_EQ(set->images[2].block, fx.icon48);
    EXPECT_EQ(set->images[0].width, 16u);
    EXPECT_EQ(set->images[1].colourBits, 8u);
    EXPECT_EQ(set->images[2].height, 48u);
}

TEST_P(PeModuleTest, ReadModuleIconGroupFindsNamedAndOutsideGroups) {
    const std::string path = WriteTempModule(GetParam() ? "pe64n.dll" : "pe32n.dll", built.bytes);
    RecordingMessages messages;
    const GroupKey named = Name(u"MAINICON");
    auto set = ReadModuleIconGroup(path, &named, messages);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->ImageCount(), 1u);
    EXPECT_EQ(set->images[0].block, fx.icon5En);
    const GroupKey outside = Id(10);
    set = ReadModuleIconGroup(path, &outside, messages);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->images.at(0).block, fx.icon32);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, PeModuleTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Pe32Plus" : "Pe32"; });

// Names short and long, around the length read with the name's own length, and one
// whose length runs past the section's stored bytes, which is left out.
TEST(PeModuleNames, ReadsNamesOfEveryLengthAndLeavesOutOneCutOff) {
    std::vector<std::u16string> names;
    for (const std::size_t length : {1u, 31u, 32u, 33u, 64u, 200u}) {
        names.push_back(std::u16string(length, static_cast<char16_t>(u'A' + names.size())));
    }
    // Characters with both bytes set show the stored order of each character's bytes.
    names.push_back(u"Y\u56FE\u6807\u00E9\u0100");
    names.push_back(u"ZZ");
    std::vector<PeResource> resources;
    for (const std::u16string& name : names) {
        resources.push_back(PeResource{14, name, 0, MakeGroupDirectory({})});
    }
    BuiltPe built = BuildPe(resources, false);
    {
        auto module = OpenOrFail(built.bytes);
        ASSERT_TRUE(module);
        std::vector<GroupKey> expected;
        for (const std::u16string& name : names) {
            expected.push_back(Name(name));
        }
        EXPECT_EQ(module->GroupIcons(), expected);
    }
    // The last name claims more characters than the section holds after it.
    const std::size_t last = built.nameStrings.back();
    built.bytes[last] = 0xFF;
    built.bytes[last + 1] = 0x7F;
    auto module = OpenOrFail(built.bytes);
    ASSERT_TRUE(module);
    names.pop_back();
    std::vector<GroupKey> expected;
    for (const std::u16string& name : names) {
        expected.push_back(Name(name));
    }
    EXPECT_EQ(module->GroupIcons(), expected);
}

TEST(ReadModuleIconGroup, FailuresGiveNoSetAndTheRightMessage) {
    Fixture fx;
    std::vector<PeResource> resources = fx.Resources();
    resources.push_back(
        {14, std::uint16_t{30}, 0, MakeGroupDirectory({GroupEntrySpec{16, 16, 4, 10, 7}})});
    resources.push_back({3, std::uint16_t{7}, 0, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    resources.push_back({14, std::uint16_t{31}, 0, MakeGroupDirectory({})});
    const std::string module = WriteTempModule("failures.dll", BuildPe(resources, false).bytes);
    const std::string notModule = WriteTempModule("plain.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string load = "装入文件时出错 - 请选择一个WIN32的DLL或EXE文件!";
    const std::string link = "转换成图标内部格式时出错!";
    struct Case {
        const char* what;
        std::string path;
        std::optional<GroupKey> key;
        std::string message; // empty: no message
    };
    const Case cases[] = {
        {"missing file", ::testing::TempDir() + "no-such.dll", Id(2), load},
        {"not a module", notModule, Id(2), load},
        {"no key", module, std::nullopt, ""},
        {"no such group", module, Id(3), ""},
        {"icon id missing", module, Id(20), ""},
        {"icon too short for an image", module, Id(30), link},
        {"group without images", module, Id(31), ""},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        auto set = ReadModuleIconGroup(c.path, c.key ? &*c.key : nullptr, messages);
        EXPECT_FALSE(set) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.shown.empty()) << c.what;
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << c.what;
            EXPECT_EQ(messages.shown[0].text, c.message) << c.what;
            EXPECT_EQ(messages.shown[0].caption, c.path) << c.what;
        }
    }
}

TEST(GroupItemText, ShowsIdsAndNamesAndCutsLongNames) {
    EXPECT_EQ(GroupItemText(Id(0)), "Icon [0]");
    EXPECT_EQ(GroupItemText(Id(65535)), "Icon [65535]");
    EXPECT_EQ(GroupItemText(Name(u"MAINICON")), "Icon [MAINICON]");
    // U+56FE U+6807 and U+1F600 (a surrogate pair) in UTF-8; a lone surrogate shows U+FFFD.
    EXPECT_EQ(GroupItemText(Name(u"\u56FE\u6807\U0001F600\xD800")),
              "Icon [\xE5\x9B\xBE\xE6\xA0\x87\xF0\x9F\x98\x80\xEF\xBF\xBD]");
    // 255 characters fit the buffer with its terminator: 6 + 248 + 1.
    const std::string cut = GroupItemText(Name(std::u16string(300, u'\u00E9')));
    std::string expected = "Icon [";
    for (int i = 0; i < 248; ++i) {
        expected += "\xC3\xA9";
    }
    EXPECT_EQ(cut, expected + "]");
    EXPECT_EQ(GroupItemText(Name(std::u16string(248, u'A'))).size(), 255u);
    // Plain ASCII names and names that leave it only at their end or past the cut.
    const std::string a248(248, 'A');
    const struct {
        std::u16string name;
        std::string text;
    } cases[] = {
        {u"GROUP_00001", "Icon [GROUP_00001]"},
        {u"\x7F\x01", "Icon [\x7F\x01]"},
        {u"AB\u0080", "Icon [AB\xC2\x80]"},
        {std::u16string(300, u'A'), "Icon [" + a248 + "]"},
        {std::u16string(248, u'A') + u"\u00E9", "Icon [" + a248 + "]"},
        {std::u16string(247, u'A') + u"\u00E9", "Icon [" + a248.substr(1) + "\xC3\xA9]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupItemText(Name(c.name)), c.text);
    }
}

TEST(ListGroupIconName, LeavesKeysAloneWhenTheListRefusesAnItem) {
    struct RefusingList final : IGroupIconList {
        int AddString(const std::string&) override { return -1; }
        void SetItemKey(int, const GroupKey&) override { ++keysSet; }
        int keysSet = 0;
    } list;
    auto module = OpenOrFail(BuildPe(Fixture().Resources(), false).bytes);
    ASSERT_TRUE(module);
    EXPECT_TRUE(ListGroupIconName(*module, Id(2), list));
    EXPECT_EQ(list.keysSet, 0);
}

TEST(EnumGroupIconNames, FailsForAModuleWithoutGroups) {
    auto module =
        OpenOrFail(BuildPe({{3, std::uint16_t{1}, 0, MakeIconBlock(16, 16, 4, 0)}}, false).bytes);
    ASSERT_TRUE(module);
    SortedList list;
    EXPECT_FALSE(EnumGroupIconNames(*module, list));
    EXPECT_TRUE(list.items.empty());
}

TEST(NeModule, ReadsNumberedAndNamedGroupsOfAnIconLibrary) {
    const Bytes icon16 = MakeIconBlock(16, 16, 4, 0x44);
    const Bytes icon32 = MakeIconBlock(32, 32, 4, 0x45);
    const Bytes ne = BuildNe({
        {0x800E, std::string("FOLDER\xE9"),
         MakeGroupDirectory({GroupEntrySpec{32, 32, 4, 1, 2}, GroupEntrySpec{16, 16, 4, 1, 1}})},
        {0x800E, std::uint16_t{7}, MakeGroupDirectory({GroupEntrySpec{16, 16, 4, 1, 1}})},
        {0x8003, std::uint16_t{1}, icon16},
        {0x8003, std::uint16_t{2}, icon32},
    });
    // Resource table right after the 64-byte NE header, alignment shift 4, then the
    // group type record.
    ASSERT_EQ(*LoadU16(ne, 0x40 + 0x24), 0x40);
    ASSERT_EQ(*LoadU16(ne, 0x80), 4);
    ASSERT_EQ(*LoadU16(ne, 0x82), 0x800E);
    auto module = OpenOrFail(ne);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->Kind(), ModuleKind::Ne);
    const std::vector<GroupKey> expected{Name(u"FOLDER\u00E9"), Id(7)};
    ASSERT_EQ(module->GroupIcons(), expected);
    EXPECT_EQ(GroupItemText(expected[0]), "Icon [FOLDER\xC3\xA9]");

    const std::string path = WriteTempModule("library.icl", ne);
    RecordingMessages messages;
    auto set = ReadModuleIconGroup(path, &expected[0], messages);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->ImageCount(), 2u);
    // NE sizes are whole 16-byte units: the block is the resource's padded length.
    const auto padded = [](Bytes b) {
        b.resize((b.size() + 15) / 16 * 16, 0);
        return b;
    };
    EXPECT_EQ(set->images[0].block, padded(icon32));
    EXPECT_EQ(set->images[1].block, padded(icon16));
    EXPECT_EQ(set->images[0].width, 32u);
}

TEST(DecodeWindows1252, MapsTheBytesWhereItDiffersFromLatin1) {
    const Bytes text{'A', 0x80, 0x9F, 0xA0, 0xFF, 0x81};
    EXPECT_EQ(DecodeWindows1252(text), u"A\u20AC\u0178\u00A0\u00FF\uFFFD");
}

} // namespace
} // namespace carvel::test

namespace carvel::test {
namespace {

// Groups are found by halving when the directory is sorted, as linkers write it, and by
// hash otherwise; either way a repeated name finds its first entry and an unknown one
// nothing, whatever order the lookups come in.
TEST(PeGroupLookup, SortedAndUnsortedDirectoriesFindTheSameGroups) {
    const std::vector<Bytes> groups = {
        MakeGroupDirectory({{16, 16, 4, 100, 1}}),
        MakeGroupDirectory({{16, 16, 4, 100, 1}, {32, 32, 8, 200, 2}}),
        MakeGroupDirectory({{16, 16, 4, 100, 1}, {32, 32, 8, 200, 2}, {48, 48, 32, 300, 3}}),
    };
    const std::vector<PeResource> resources = {
        {14, std::u16string(u"ALPHA"), 0, groups[0]},
        {14, std::uint16_t{10}, 0, groups[1]},
        {14, std::uint16_t{20}, 0, groups[2]},
        {3, std::uint16_t{1}, 0, MakeIconBlock(16, 16, 4, 1)},
    };
    struct Case {
        const char* what;
        // The names the group directory's three entries are given (0: left as built).
        std::uint32_t names[3];
        std::vector<GroupKey> listed;
        // Each listed group's directory, by index into `groups`.
        std::vector<std::size_t> holds;
    };
    const GroupKey alpha{std::u16string(u"ALPHA")};
    const Case cases[] = {
        {"sorted as built",
         {0, 0, 0},
         {alpha, GroupKey{std::uint16_t{10}}, GroupKey{std::uint16_t{20}}},
         {0, 1, 2}},
        {"ids out of order",
         {0, 20, 10},
         {alpha, GroupKey{std::uint16_t{20}}, GroupKey{std::uint16_t{10}}},
         {0, 1, 2}},
        {"an id repeated", {0, 20, 20}, {alpha, GroupKey{std::uint16_t{20}}}, {0, 1}},
        // An id where the name was: the two tens are one group, the first.
        {"an id before the name",
         {10, 0, 0},
         {GroupKey{std::uint16_t{10}}, GroupKey{std::uint16_t{20}}},
         {0, 2}},
    };
    for (const Case& c : cases) {
        BuiltPe pe = BuildPe(resources, true);
        // The group type's node follows the root and the icon type's node.
        const std::size_t node = pe.typeNodes.at(2);
        for (std::size_t i = 0; i < 3; ++i) {
            if (c.names[i] != 0) {
                StoreU32(pe.bytes, node + 16 + 8 * i, c.names[i]);
            }
        }
        auto opened = OpenModuleFromBytes(pe.bytes);
        ASSERT_TRUE(opened) << c.what;
        ModuleFile& module = *opened.value();
        EXPECT_EQ(module.GroupIcons(), c.listed) << c.what;
        // Backwards, then forwards: the lookups near the last one and the others.
        for (std::size_t k = c.listed.size(); k-- > 0;) {
            EXPECT_EQ(module.LoadGroupIcon(c.listed[k]), groups[c.holds[k]]) << c.what << " " << k;
        }
        for (std::size_t k = 0; k < c.listed.size(); ++k) {
            EXPECT_EQ(module.LoadGroupIcon(c.listed[k]), groups[c.holds[k]]) << c.what << " " << k;
        }
        EXPECT_FALSE(module.LocateGroupIcon(GroupKey{std::uint16_t{15}})) << c.what;
        EXPECT_FALSE(module.LocateGroupIcon(GroupKey{std::u16string(u"BETA")})) << c.what;
    }
}

} // namespace
} // namespace carvel::test
