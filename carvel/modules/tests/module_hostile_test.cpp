// Broken and hostile modules: every one must be refused or have the broken part
// skipped, without hanging and without reading past the file (the sanitizer build
// checks the latter).
#include "carvel/testing/module_builder.h"
#include "carvel/testing/module_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace carvel::test {
namespace {

// A well-formed PE32 module that each case damages in a copy. It has a named group and group 1,
// both with the same directory bytes, and the one icon they refer to. The undamaged `pe` stays at
// hand to give file offsets to the mutations, and `group` and `icon` are what a successful load is
// compared with.
struct Base {
    Bytes icon = MakeIconBlock(16, 16, 4, 0x77);
    Bytes group = MakeGroupDirectory({GroupEntrySpec{16, 16, 4, 0, 1}});
    // Built from `group` and `icon`, so it must stay declared after them: members are initialised
    // in declaration order.
    BuiltPe pe = BuildPe(
        {{14, u"ICON", 0, group}, {14, std::uint16_t{1}, 0, group}, {3, std::uint16_t{1}, 0, icon}},
        false);
    // Resources in the order given above.
    static constexpr std::size_t kGroup = 1;
    // Indexes into `dataEntries` follow the order of the list passed to BuildPe, unlike
    // `typeNodes`, which follows the sorted directory. A resource added to that list shifts these
    // constants.
    static constexpr std::size_t kIcon = 2;

    std::size_t RootNode() const { return pe.typeNodes[0]; }
    std::size_t IconTypeNode() const { return pe.typeNodes[1]; }  // type 3 sorts first
    std::size_t GroupTypeNode() const { return pe.typeNodes[2]; } // type 14
    // File offset of entry `i` of the directory node at file offset `node`.
    static std::size_t Entry(std::size_t node, std::size_t i) { return node + 16 + 8 * i; }
    // File offset of the node an entry points at.
    std::size_t Target(const Bytes& b, std::size_t entry) const {
        // The top bit of an entry's second word only marks a subdirectory; the other 31 bits are
        // an offset from the start of the resource section. The word is read from `b`, so a
        // mutation sees its own earlier changes, and `entry` must still lie inside `b`.
        return pe.rsrcFile + (*LoadU32(b, entry + 4) & 0x7FFFFFFF);
    }
    // The inverse of Target: turns a file offset into the section-relative form that directory
    // entries store. The caller adds the subdirectory bit.
    std::uint32_t RsrcOffset(std::size_t fileOffset) const {
        return static_cast<std::uint32_t>(fileOffset - pe.rsrcFile);
    }
};

// What a damaged module must do. With `error` set nothing else is checked; otherwise the module
// has to open, and the other two fields say what can still be listed and loaded.
struct Outcome {
    std::optional<ModuleError> error;  // refused with this error, or opened
    std::optional<std::size_t> groups; // how many are listed, when that is predictable
    bool groupLoads = false;           // the group (id 1, or "G" in NE) and its icon
};

Outcome Refused(ModuleError error) {
    return Outcome{error, std::nullopt, false};
}
// `groups` may be left empty only for the NE cases; the PE test reads it unconditionally.
Outcome Opens(std::optional<std::size_t> groups, bool groupLoads) {
    return Outcome{std::nullopt, groups, groupLoads};
}

// `mutate` changes the copy it is given and takes its offsets from the untouched Base, so a case
// can make several changes without losing its bearings.
struct HostileCase {
    const char* what;
    std::function<void(Bytes&, const Base&)> mutate;
    Outcome expected;
};

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    StoreU32(b, at, v);
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    StoreU16(b, at, v);
}

// Header offsets are written as numbers. The word at 0x3C points to the PE signature at 0x40, so
// the COFF header is at 0x44, with the section count at 0x46 and the optional header size at 0x54.
// The optional header starts at 0x58; in PE32 its directory count is 92 bytes in and its
// directories 96. Resources are the third directory, two entries of 8 bytes further: 0x58 + 96 +
// 16 = 0xC8. Offsets inside the resource section come from Base instead.
const HostileCase kPeCases[] = {
    {"untouched", [](Bytes&, const Base&) {}, Opens(2, true)},
    {"empty file", [](Bytes& b, const Base&) { b.clear(); }, Refused(ModuleError::NotAModule)},
    {"text file",
     [](Bytes& b, const Base&) {
         b.assign({'h', 'i', '\n'});
     },
     Refused(ModuleError::NotAModule)},
    {"cut inside the MZ header", [](Bytes& b, const Base&) { b.resize(0x3C); },
     Refused(ModuleError::NotAModule)},
    {"e_lfanew beyond the file", [](Bytes& b, const Base&) { Put32(b, 0x3C, 0xFFFFFFF0); },
     Refused(ModuleError::NotAModule)},
    {"LE header instead of PE", [](Bytes& b, const Base&) { Put32(b, 0x40, 0x454C); },
     Refused(ModuleError::NotAModule)},
    {"cut inside the COFF header", [](Bytes& b, const Base&) { b.resize(0x50); },
     Refused(ModuleError::Malformed)},
    {"cut inside the optional header", [](Bytes& b, const Base&) { b.resize(0x58 + 60); },
     Refused(ModuleError::Malformed)},
    {"cut inside the section table",
     [](Bytes& b, const Base& x) { b.resize(x.pe.sectionTable + 50); },
     Refused(ModuleError::Malformed)},
    {"optional header magic 0x107", [](Bytes& b, const Base&) { Put16(b, 0x58, 0x107); },
     Refused(ModuleError::Malformed)},
    {"optional header size 0", [](Bytes& b, const Base&) { Put16(b, 0x54, 0); },
     Refused(ModuleError::Malformed)},
    {"97 sections", [](Bytes& b, const Base&) { Put16(b, 0x46, 97); },
     Refused(ModuleError::Malformed)},
    {"65535 sections", [](Bytes& b, const Base&) { Put16(b, 0x46, 0xFFFF); },
     Refused(ModuleError::Malformed)},
    {"resource RVA in no section",
     [](Bytes& b, const Base&) { Put32(b, 0x58 + 96 + 16, 0x00900000); },
     Refused(ModuleError::Malformed)},
    {"cut inside the resource root", [](Bytes& b, const Base& x) { b.resize(x.RootNode() + 8); },
     Refused(ModuleError::Malformed)},
    {"no resource directory", [](Bytes& b, const Base&) { Put32(b, 0x58 + 96 + 16, 0); },
     Opens(0, false)},
    {"only two data directories", [](Bytes& b, const Base&) { Put32(b, 0x58 + 92, 2); },
     Opens(0, false)},
    {"cut inside the icon data",
     [](Bytes& b, const Base& x) {
         // The directories lie before the cut, so both groups are still listed although group 1
         // and its icon can no longer both be loaded.
         b.resize(x.pe.rsrcFile + 0x100); // the data lies past 0x100
     },
     Opens(2, false)},
    {"root counts 65535 named and 65535 ids",
     [](Bytes& b, const Base& x) {
         // A node counts its named entries at offset 12 and its numbered ones at 14. Now 131070
         // entries are claimed where two exist, and both real ones fall in the range counted as
         // named; the groups must be found all the same, with none added from the bytes that
         // follow.
         Put16(b, x.RootNode() + 12, 0xFFFF);
         Put16(b, x.RootNode() + 14, 0xFFFF);
     },
     Opens(2, true)},
    {"group level counts 65535 ids",
     [](Bytes& b, const Base& x) { Put16(b, x.GroupTypeNode() + 14, 0xFFFF); }, Opens(2, true)},
    {"group type points back at the root",
     [](Bytes& b, const Base& x) { Put32(b, Base::Entry(x.RootNode(), 1) + 4, 0x80000000); },
     Opens(0, false)},
    {"group names point at their own level",
     [](Bytes& b, const Base& x) {
         // Both groups lead back to the node that lists them, where their languages should be. The
         // top bit keeps each entry a subdirectory, so a reader that simply followed the links
         // would go round for ever. Neither group may be listed.
         for (std::size_t i = 0; i < 2; ++i) {
             Put32(b, Base::Entry(x.GroupTypeNode(), i) + 4,
                   0x80000000 | x.RsrcOffset(x.GroupTypeNode()));
         }
     },
     Opens(0, false)},
    {"icon names point at the group level",
     [](Bytes& b, const Base& x) {
         // The icon's language level becomes the list of groups, whose entries are subdirectories
         // and not data. Only the icon is lost; both groups stay listed.
         Put32(b, Base::Entry(x.IconTypeNode(), 0) + 4,
               0x80000000 | x.RsrcOffset(x.GroupTypeNode()));
     },
     Opens(2, false)},
    {"language entry is a directory",
     [](Bytes& b, const Base& x) {
         // Named entries come before numbered ones, so entry 1 is group 1 and its target is that
         // group's language node.
         const std::size_t lang = x.Target(b, Base::Entry(x.GroupTypeNode(), 1));
         // A language entry should lead to a data entry, with the top bit clear. This one claims
         // to be a directory at offset 0, the root, so group 1 is listed but cannot be loaded.
         Put32(b, Base::Entry(lang, 0) + 4, 0x80000000);
     },
     Opens(2, false)},
    {"group data RVA beyond the file",
     [](Bytes& b, const Base& x) { Put32(b, x.pe.dataEntries[Base::kGroup], 0x7FFF0000); },
     Opens(2, false)},
    {"group data size beyond the file",
     [](Bytes& b, const Base& x) { Put32(b, x.pe.dataEntries[Base::kGroup] + 4, 0xFFFFFFF0); },
     Opens(2, false)},
    {"icon data RVA wraps around",
     [](Bytes& b, const Base& x) { Put32(b, x.pe.dataEntries[Base::kIcon], 0xFFFFFFF0); },
     Opens(2, false)},
    {"zero-size icon",
     [](Bytes& b, const Base& x) { Put32(b, x.pe.dataEntries[Base::kIcon] + 4, 0); },
     Opens(2, false)},
    {"group name without end",
     [](Bytes& b, const Base& x) { Put16(b, x.pe.nameStrings[0], 0xFFFF); }, Opens(1, true)},
    {"group name offset beyond the section",
     [](Bytes& b, const Base& x) {
         // The top bit says that the entry has a name, and the rest puts the name far past the
         // section. Only the named group is dropped, so one remains and group 1 still loads.
         Put32(b, Base::Entry(x.GroupTypeNode(), 0), 0x80000000 | 0x7FFFFFF0);
     },
     Opens(1, true)},
    {"both groups share one data entry",
     [](Bytes& b, const Base& x) {
         const std::size_t named = x.Target(b, Base::Entry(x.GroupTypeNode(), 0));
         const std::size_t numbered = x.Target(b, Base::Entry(x.GroupTypeNode(), 1));
         // Copies the link of the named group's language entry, so group 1 now reads the first
         // data entry. Its bytes equal those of its own directory, and the comparison with
         // `base.group` still holds.
         Put32(b, Base::Entry(numbered, 0) + 4, *LoadU32(b, Base::Entry(named, 0) + 4));
         Put32(b, x.pe.dataEntries[Base::kGroup], 0x7FFF0000); // the unused one is broken
     },
     Opens(2, true)},
};

// Turns each entry of `kPeCases` into a test of its own, so one failing case neither hides nor
// stops the others.
class HostilePe : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePe, IsRefusedOrSkippedSafely) {
    const Base base;
    // A copy, because `base` must keep the original offsets for the mutation and the original
    // bytes for the comparisons at the end.
    Bytes bytes = base.pe.bytes;
    GetParam().mutate(bytes, base);
    auto opened = OpenModuleFromBytes(bytes);
    const Outcome& expected = GetParam().expected;
    if (expected.error) {
        ASSERT_TRUE(!(opened).ok());
        EXPECT_EQ(opened.error().code, *expected.error);
        return;
    }
    ASSERT_TRUE((opened).ok()) << (opened).error().detail;
    ModuleFile& module = *(opened).value();
    // `value()` throws when a case gives no count, so a PE case that opens must state one.
    EXPECT_EQ(module.GroupIcons().size(), expected.groups.value());
    const auto group = module.LoadGroupIcon(Id(1));
    const auto icon = module.LoadIcon(1, Id(1));
    // Both have to load for true. A false expectation is met when either is missing: with a
    // zero-size icon the group may still load.
    EXPECT_EQ(group && icon, expected.groupLoads);
    // Contents are compared whatever the case expected, so a damaged module may lose a resource
    // but never return different bytes for it. PE sizes are exact, which allows full equality
    // here.
    if (group) {
        EXPECT_EQ(*group, base.group);
    }
    if (icon) {
        EXPECT_EQ(*icon, base.icon);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "97 sections" becomes
// "97_sections". Two labels that differ only in punctuation would end up with the same name, which
// it rejects.
INSTANTIATE_TEST_SUITE_P(Cases, HostilePe, ::testing::ValuesIn(kPeCases), [](const auto& p) {
    std::string name;
    for (const char* c = p.param.what; *c != 0; ++c) {
        // The cast matters where char is signed: isalnum is undefined for negative values other
        // than EOF.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
});

// Whatever length a module is cut to, what is still read is what was written.
TEST(HostileModules, EveryTruncationReadsNothingButTheTruth) {
    const Base base;
    const Bytes ne =
        BuildNe({{0x800E, std::uint16_t{1}, base.group}, {0x8003, std::uint16_t{1}, base.icon}});
    for (const Bytes* whole : {&base.pe.bytes, &ne}) {
        // Runs from an empty file to one byte short of the whole. Refusing a cut module is fine at
        // any length, and so is opening it without the group or the icon; only wrong contents
        // fail.
        for (std::size_t cut = 0; cut < whole->size(); ++cut) {
            auto opened = OpenModuleFromBytes(
                Bytes(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(cut)));
            auto* module = (opened ? &opened.value() : nullptr);
            if (module == nullptr) {
                continue;
            }
            const auto group = (*module)->LoadGroupIcon(Id(1));
            const auto icon = (*module)->LoadIcon(1, Id(1));
            // NE lengths are rounded up to 16-byte units, so compare the prefix.
            if (group) {
                // Has to end the test when the result is short: the three-iterator std::equal
                // below reads as many bytes from `group` as `base.group` holds.
                ASSERT_GE(group->size(), base.group.size()) << cut;
                EXPECT_TRUE(std::equal(base.group.begin(), base.group.end(), group->begin()))
                    << cut;
            }
            if (icon) {
                ASSERT_GE(icon->size(), base.icon.size()) << cut;
                EXPECT_TRUE(std::equal(base.icon.begin(), base.icon.end(), icon->begin())) << cut;
            }
        }
    }
}

TEST(HostileModules, NeTablesAreBoundedByTheFile) {
    const Base base;
    const Bytes ne =
        BuildNe({{0x800E, std::string("G"), base.group}, {0x8003, std::uint16_t{1}, base.icon}});
    // The NE header is at 0x40 and stores its table offsets relative to itself, so the resource
    // table at 0x80 is recorded as 0x40.
    constexpr std::size_t kNe = 0x40;
    constexpr std::size_t kTable = 0x80;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> mutate;
        Outcome expected;
    };
    // The table begins with the alignment shift, then a type block of 8 bytes with its count at
    // `kTable + 4`. The first record, the group's, is at `kTable + 2 + 8`: data offset, length 2
    // bytes in, name 6 bytes in. The resident name table's offset, at `kNe + 0x26`, marks where
    // the resources end, so setting it to 0x40 leaves them no room. A data offset of 0xFFFF in
    // 16-byte units is 1048560, far past the file.
    const Case cases[] = {
        {"untouched", [](Bytes&) {}, Opens(1, true)},
        {"cut inside the NE header", [](Bytes& b) { b.resize(kNe + 0x20); },
         Refused(ModuleError::Malformed)},
        {"resource table beyond the file", [](Bytes& b) { StoreU16(b, kNe + 0x24, 0xFFF0); },
         Refused(ModuleError::Malformed)},
        {"alignment shift 40", [](Bytes& b) { StoreU16(b, kTable, 40); },
         Refused(ModuleError::Malformed)},
        {"no resource table", [](Bytes& b) { StoreU16(b, kNe + 0x26, 0x40); }, Opens(0, false)},
        // The records after the group read as more groups until the table ends.
        {"65535 groups announced", [](Bytes& b) { StoreU16(b, kTable + 4, 0xFFFF); },
         Opens(std::nullopt, true)},
        {"group name beyond the table", [](Bytes& b) { StoreU16(b, kTable + 2 + 8 + 6, 0x7FFF); },
         Opens(0, false)},
        {"group data beyond the file", [](Bytes& b) { StoreU16(b, kTable + 2 + 8, 0xFFFF); },
         Opens(1, false)},
        {"zero-length group", [](Bytes& b) { StoreU16(b, kTable + 2 + 8 + 2, 0); },
         Opens(1, false)},
    };
    for (const Case& c : cases) {
        Bytes bytes = ne;
        c.mutate(bytes);
        auto opened = OpenModuleFromBytes(bytes);
        if (c.expected.error) {
            ASSERT_TRUE(!(opened).ok()) << c.what;
            EXPECT_EQ(opened.error().code, *c.expected.error) << c.what;
            continue;
        }
        ASSERT_TRUE((opened).ok()) << c.what;
        ModuleFile& module = *(opened).value();
        // Left unchecked for the case announcing 65535 groups, where the number listed depends on
        // how the records after the real one happen to read.
        if (c.expected.groups) {
            EXPECT_EQ(module.GroupIcons().size(), *c.expected.groups) << c.what;
        }
        // The module stores the name as bytes, but the key that finds it is UTF-16, as for a PE
        // name.
        const auto group = module.LoadGroupIcon(Name(u"G"));
        // Here `groupLoads` speaks for the group alone; the icon is not loaded in this test.
        EXPECT_EQ(group.has_value(), c.expected.groupLoads) << c.what;
        if (group) {
            EXPECT_TRUE(std::equal(base.group.begin(), base.group.end(), group->begin())) << c.what;
        }
    }
}

} // namespace
} // namespace carvel::test
