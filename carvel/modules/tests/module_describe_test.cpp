// Describing a group from its images' headers must give exactly what building its set
// gives: the same shapes, nothing on the same inputs, the same messages.
#include "carvel/images/ico_file.h"
#include "carvel/io/byte_source.h"
#include "carvel/modules/module_internal.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/module_support.h"
#include "carvel/testing/recording_messages.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace carvel::test {
namespace {

// Signature and IHDR chunk of an 8-bit RGBA PNG, then `extra` bytes standing for the
// rest of the stream; nothing after the IHDR is ever read for a shape.
Bytes PngHead(std::uint32_t width, std::uint32_t height, std::size_t extra) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    png.insert(png.end(), {8, 6, 0, 0, 0}); // depth 8, RGBA, compression, filter, interlace
    png.resize(png.size() + extra, 0);
    return png;
}

Bytes Cut(Bytes block, std::size_t size) {
    block.resize(size);
    return block;
}

// An icon block whose header announces `height` rows while holding `rows` of them.
Bytes Overstated(std::uint32_t height, std::uint32_t rows) {
    Bytes block = MakeIconBlock(32, rows, 8, 0x44);
    StoreI32(block, 8, static_cast<std::int32_t>(2 * height));
    return block;
}

GroupEntrySpec Entry(std::uint16_t id) {
    return GroupEntrySpec{32, 32, 8, 0, id};
}

Bytes OneGroupPe(const std::vector<PeResource>& icons, std::vector<std::uint16_t> ids = {1}) {
    std::vector<GroupEntrySpec> entries;
    for (const std::uint16_t id : ids) {
        entries.push_back(Entry(id));
    }
    std::vector<PeResource> resources = {{14, std::uint16_t{1}, 1033, MakeGroupDirectory(entries)}};
    resources.insert(resources.end(), icons.begin(), icons.end());
    return BuildPe(resources, true).bytes;
}

// The data entry of the icon at `index` of `icons` claims `size` bytes.
Bytes WithIconSize(const std::vector<PeResource>& icons, std::size_t index, std::uint32_t size) {
    std::vector<PeResource> resources = {
        {14, std::uint16_t{1}, 1033, MakeGroupDirectory({Entry(1)})}};
    resources.insert(resources.end(), icons.begin(), icons.end());
    BuiltPe pe = BuildPe(resources, false);
    StoreU32(pe.bytes, pe.dataEntries[1 + index] + 4, size);
    return pe.bytes;
}

std::string Shapes(const std::vector<IconImageShape>& shapes) {
    std::string out;
    for (const IconImageShape& s : shapes) {
        out += (out.empty() ? "" : " ") + std::to_string(s.width) + "x" + std::to_string(s.height) +
               "x" + std::to_string(s.colourBits) + (s.png ? " png" : "");
    }
    return out;
}

struct Case {
    const char* what;
    Bytes module;
    std::optional<std::string> shapes; // of the first group; nothing when it has no set
    bool linkMessage = false;          // the "cannot convert" message is shown
};

std::vector<Case> Cases() {
    const Bytes small = MakeIconBlock(16, 16, 4, 0x11);
    const Bytes large = MakeIconBlock(32, 32, 8, 0x22);
    std::vector<Case> cases = {
        {"two images in group order",
         OneGroupPe({{3, std::uint16_t{1}, 0, large}, {3, std::uint16_t{2}, 0, small}}, {2, 1}),
         "16x16x4 32x32x8"},
        {"a PNG image", OneGroupPe({{3, std::uint16_t{1}, 0, PngHead(48, 40, 100)}}),
         "48x40x32 png"},
        {"a PNG cut inside its IHDR",
         OneGroupPe({{3, std::uint16_t{1}, 0, Cut(PngHead(48, 48, 0), 24)}}), std::nullopt, true},
        {"a missing icon id", OneGroupPe({{3, std::uint16_t{1}, 0, small}}, {1, 7}), std::nullopt},
        {"an empty group", BuildPe({{14, std::uint16_t{1}, 0, MakeGroupDirectory({})}}, true).bytes,
         std::nullopt},
        {"the group's own language first",
         OneGroupPe({{3, std::uint16_t{1}, 0, small}, {3, std::uint16_t{1}, 1033, large}}),
         "32x32x8"},
        {"neutral before another language",
         OneGroupPe({{3, std::uint16_t{1}, 1031, large}, {3, std::uint16_t{1}, 0, small}}),
         "16x16x4"},
        {"the first language when neither matches",
         OneGroupPe({{3, std::uint16_t{1}, 2052, small}, {3, std::uint16_t{1}, 1031, large}}),
         "32x32x8"},
        {"an icon one byte short of its mask",
         OneGroupPe({{3, std::uint16_t{1}, 0, Cut(large, large.size() - 1)}}), std::nullopt, true},
        {"a header announcing more rows than the resource holds",
         OneGroupPe({{3, std::uint16_t{1}, 0, Overstated(64, 32)}}), std::nullopt, true},
        {"a resource holding only the header",
         OneGroupPe({{3, std::uint16_t{1}, 0, Cut(large, 40)}}), std::nullopt, true},
        {"a resource shorter than the header",
         OneGroupPe({{3, std::uint16_t{1}, 0, Cut(large, 39)}}), std::nullopt, true},
        {"a resource longer than its image",
         OneGroupPe({{3, std::uint16_t{1}, 0, Cut(large, 5000)}}), "32x32x8"},
        {"a data entry claiming less than the image",
         WithIconSize({{3, std::uint16_t{1}, 0, large}}, 0, 1000), std::nullopt, true},
        {"a data entry claiming more than the file holds",
         WithIconSize({{3, std::uint16_t{1}, 0, large}}, 0, 0x7FFFFFF0), std::nullopt},
        {"a data entry of no bytes", WithIconSize({{3, std::uint16_t{1}, 0, large}}, 0, 0),
         std::nullopt},
        {"an NE image",
         BuildNe({{0x800E, std::uint16_t{5}, MakeGroupDirectory({Entry(1)})},
                  {0x8003, std::uint16_t{1}, large}}),
         "32x32x8"},
        {"an NE image announcing more rows than it holds",
         BuildNe({{0x800E, std::uint16_t{5}, MakeGroupDirectory({Entry(1)})},
                  {0x8003, std::uint16_t{1}, Overstated(64, 32)}}),
         std::nullopt, true},
    };
    // An NE resource whose length runs past the end of the file.
    Bytes ne = BuildNe({{0x800E, std::uint16_t{5}, MakeGroupDirectory({Entry(1)})},
                        {0x8003, std::uint16_t{1}, large}});
    cases.push_back(
        {"an NE image cut off by the end of the file", Cut(ne, ne.size() - 64), std::nullopt});
    return cases;
}

TEST(DescribeModuleGroup, AgreesWithBuildingTheSet) {
    for (Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const auto module = OpenOrFail(c.module);
        ASSERT_TRUE(module);
        ASSERT_FALSE(module->GroupIcons().empty());
        const GroupKey key = module->GroupIcons().front();

        RecordingMessages built;
        const auto set = ReadModuleIconGroup(*module, "m.dll", &key, built);
        RecordingMessages described;
        const auto shapes = DescribeModuleGroup(*module, "m.dll", key, described);

        ASSERT_EQ(shapes.has_value(), set != nullptr);
        EXPECT_EQ(described.shown, built.shown);
        EXPECT_EQ(described.shown.size(), c.linkMessage ? 1u : 0u);
        ASSERT_EQ(shapes.has_value(), c.shapes.has_value());
        if (!shapes) {
            continue;
        }
        EXPECT_EQ(Shapes(*shapes), *c.shapes);
        ASSERT_EQ(shapes->size(), set->images.size());
        for (std::size_t i = 0; i < shapes->size(); ++i) {
            const IconImage& image = set->images[i];
            const IconImageShape& shape = (*shapes)[i];
            EXPECT_EQ(shape, (IconImageShape{image.width, image.height, image.colourBits,
                                             image.colourRows, image.maskRows, image.png}));
        }
    }
}

TEST(DescribeModuleGroup, ReadsOnlyTheHeadButReportsTheWholeSize) {
    const Bytes large = MakeIconBlock(32, 32, 8, 0x22);
    const auto module = OpenOrFail(OneGroupPe({{3, std::uint16_t{1}, 0, large}}));
    ASSERT_TRUE(module);
    const GroupKey key = module->GroupIcons().front();
    const auto head = LoadIconHead(*module, 1, key, 40);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size, large.size());
    EXPECT_EQ(head->head, Bytes(large.begin(), large.begin() + 40));
    const auto whole = LoadIconHead(*module, 1, key, 1 << 20);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->head, large);
    EXPECT_FALSE(LoadIconHead(*module, 2, key, 40));
}

// A listing describes every group in one pass, finding the next group while it
// measures the current one. What it gives, and the order of its messages (some come
// from finding a group, some from measuring one), must be what describing the groups
// one after the other gives.
TEST(DescribeModuleGroups, AgreesWithDescribingEachGroupInTurn) {
    const std::vector<GroupEntrySpec> tooMany(kMaxGroupImages + 1, Entry(1));
    const Bytes good = MakeIconBlock(32, 32, 8, 0x11);
    const auto group = [](std::uint16_t id, const std::vector<GroupEntrySpec>& entries) {
        return PeResource{14, id, 1033, MakeGroupDirectory(entries)};
    };
    const std::vector<PeResource> resources = {
        group(1, {Entry(1)}),           // measures
        group(2, {Entry(2)}),           // an image that does not link: a message on measuring
        group(3, tooMany),              // refused on finding: a message
        group(4, {Entry(9)}),           // an image that is not there: nothing, no message
        group(5, tooMany),              // refused on finding, after one that was not found
        group(6, {Entry(1), Entry(2)}), // measuring fails on its second image
        group(7, {Entry(1), Entry(1)}), // measures, one image twice
        group(8, tooMany),              // the last group refused
        {3, std::uint16_t{1}, 0, good},
        {3, std::uint16_t{2}, 0, Overstated(32, 8)},
    };
    const Bytes file = BuildPe(resources, true).bytes;

    const auto inTurn = OpenOrFail(file);
    ASSERT_TRUE(inTurn);
    RecordingMessages oneByOne;
    ModuleBudget budgetOneByOne(*inTurn);
    std::vector<std::optional<std::vector<IconImageShape>>> expected;
    for (const GroupKey& key : inTurn->GroupIcons()) {
        expected.push_back(DescribeModuleGroup(*inTurn, "m.dll", key, oneByOne, &budgetOneByOne));
    }
    ASSERT_EQ(expected.size(), 8u);
    ASSERT_EQ(oneByOne.shown.size(), 5u); // two on measuring, three on finding

    const auto together = OpenOrFail(file);
    ASSERT_TRUE(together);
    RecordingMessages inOnePass;
    ModuleBudget budget(*together);
    std::vector<std::optional<std::vector<IconImageShape>>> got;
    DescribeModuleGroups(*together, "m.dll", inOnePass, budget,
                         [&](std::size_t index, const std::vector<IconImageShape>* shapes) {
                             EXPECT_EQ(index, got.size());
                             got.push_back(shapes ? std::optional(*shapes) : std::nullopt);
                         });
    EXPECT_EQ(got, expected);
    EXPECT_EQ(inOnePass.shown, oneByOne.shown);
    EXPECT_EQ(budget.Left(), budgetOneByOne.Left());
}

// Modules of every shape the module tests build: many groups numbered and named, of
// several depths and sizes; groups that share one directory, name one image over and
// over, or name more images than any icon has; languages, named groups and an icon
// outside the resource section; NE icon libraries; every hostile group of the cases
// above; and the real modules beside the tests.
std::vector<std::pair<std::string, Bytes>> ModulesOfEveryShape() {
    std::vector<std::pair<std::string, Bytes>> modules;
    for (Case& c : Cases()) {
        modules.emplace_back(c.what, std::move(c.module));
    }
    modules.emplace_back("300 numbered groups", BuildManyGroupsPe(300));
    ManyGroupsShape named;
    named.named = true;
    named.images = {{16, 1}, {24, 4}, {32, 8}, {48, 24}, {64, 32}};
    modules.emplace_back("120 named groups of five images", BuildManyGroupsPe(120, named));
    modules.emplace_back("groups sharing one directory", BuildSharedDirectoryPe(40, 3));
    modules.emplace_back("more groups on one directory than the file allows",
                         BuildSharedDirectoryPe(4000, 1000));
    const Bytes small = MakeIconBlock(16, 16, 4, 0x11);
    const Bytes large = MakeIconBlock(48, 48, 32, 0x33);
    const std::vector<GroupEntrySpec> tooMany(kMaxGroupImages + 1, Entry(1));
    // Two images of one length and different shapes, side by side.
    const Bytes dib = MakeIconBlock(32, 32, 8, 0x44);
    const Bytes png = PngHead(40, 40, dib.size() - PngHead(40, 40, 0).size());
    modules.emplace_back(
        "languages, names, an image outside the resources, missing and repeated images",
        BuildPe(
            {
                {14, std::uint16_t{2}, 1031, MakeGroupDirectory({Entry(1), Entry(2), Entry(3)})},
                {14, std::uint16_t{10}, 0, MakeGroupDirectory({Entry(4)}), true},
                {14, u"MAINICON", 1033, MakeGroupDirectory({Entry(5)})},
                {14, u"SECOND", 1031, MakeGroupDirectory({Entry(6), Entry(6), Entry(1)})},
                {14, u"\u56fe\u6807", 2052, MakeGroupDirectory({Entry(2), Entry(1)})},
                {14, std::uint16_t{20}, 0, MakeGroupDirectory({Entry(1), Entry(99)})},
                {14, std::uint16_t{21}, 0, MakeGroupDirectory(tooMany)},
                {14, std::uint16_t{22}, 0, MakeGroupDirectory({Entry(7)})},
                {14, std::uint16_t{23}, 0, MakeGroupDirectory({Entry(8), Entry(9), Entry(8)})},
                {3, std::uint16_t{1}, 1033, small},
                {3, std::uint16_t{2}, 1033, MakeIconBlock(32, 32, 8, 0x22)},
                {3, std::uint16_t{3}, 1033, large, true},
                {3, std::uint16_t{4}, 1033, large, true},
                {3, std::uint16_t{5}, 0, MakeIconBlock(32, 32, 4, 0x50)},
                {3, std::uint16_t{5}, 1033, MakeIconBlock(32, 32, 4, 0x55)},
                {3, std::uint16_t{6}, 0x040C, small},
                {3, std::uint16_t{6}, 0, MakeIconBlock(24, 24, 8, 0x60)},
                {3, std::uint16_t{7}, 0, PngHead(64, 64, 200)},
                {3, std::uint16_t{8}, 0, dib},
                {3, std::uint16_t{9}, 0, png},
            },
            false)
            .bytes);
    modules.emplace_back(
        "an NE icon library",
        BuildNe({{0x800E, std::uint16_t{1}, MakeGroupDirectory({Entry(1), Entry(2)})},
                 {0x800E, std::string("NAMED"), MakeGroupDirectory({Entry(2)})},
                 {0x800E, std::uint16_t{3}, MakeGroupDirectory({Entry(1), Entry(8)})},
                 {0x8003, std::uint16_t{1}, small},
                 {0x8003, std::uint16_t{2}, Overstated(64, 32)}}));
    for (const char* name : {"wine-hh.exe", "nsis-zlib-x86-ansi.exe"}) {
        std::ifstream in(std::string(MODULE_TEST_DATA) + "/" + name, std::ios::binary);
        modules.emplace_back(name, Bytes(std::istreambuf_iterator<char>(in), {}));
    }
    return modules;
}

std::vector<IconImageShape> ShapesOfSet(const IconSet& set) {
    std::vector<IconImageShape> shapes;
    for (const IconImage& image : set.images) {
        shapes.push_back(IconImageShape{image.width, image.height, image.colourBits,
                                        image.colourRows, image.maskRows, image.png});
    }
    return shapes;
}

// What `list` prints of a group and what `extract` writes of it come from one plan:
// on every group of every module, the listing's shapes are the extracted set's, the
// .ico file written of that set lists the same again, the one gives nothing exactly
// where the other does, and both say the same things in the same order and spend the
// same share of the module's bound.
TEST(ModuleGroupPlan, ListAndExtractAgreeOnEveryGroupOfEveryModule) {
    std::size_t groupsSeen = 0;
    std::size_t groupsListed = 0;
    std::size_t groupsRefused = 0;
    for (const auto& [what, bytes] : ModulesOfEveryShape()) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(bytes.empty());
        const auto listed = OpenOrFail(bytes);
        const auto extracted = OpenOrFail(bytes);
        ASSERT_TRUE(listed && extracted);
        const std::string path = "m.dll";

        RecordingMessages listing;
        ModuleBudget listingBudget(*listed);
        std::vector<std::optional<std::vector<IconImageShape>>> shapes;
        DescribeModuleGroups(*listed, path, listing, listingBudget,
                             [&](std::size_t, const std::vector<IconImageShape>* got) {
                                 shapes.push_back(got ? std::optional(*got) : std::nullopt);
                             });

        RecordingMessages extraction;
        ModuleBudget extractionBudget(*extracted);
        const std::vector<GroupKey>& groups = extracted->GroupIcons();
        ASSERT_EQ(shapes.size(), groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            SCOPED_TRACE(i);
            ++groupsSeen;
            const auto plan =
                PlanModuleGroup(*extracted, path, groups[i], extraction, &extractionBudget);
            const auto set = plan ? ReadPlannedGroup(*extracted, *plan, path, extraction) : nullptr;
            ASSERT_EQ(set != nullptr, shapes[i].has_value());
            if (set == nullptr) {
                ++groupsRefused;
                continue;
            }
            ++groupsListed;
            EXPECT_EQ(ShapesOfSet(*set), *shapes[i]);
            // A plan described on its own gives what the listing gave.
            RecordingMessages quiet;
            EXPECT_EQ(DescribePlannedGroup(*extracted, *plan, path, quiet), shapes[i]);
            EXPECT_TRUE(quiet.shown.empty());
            const Bytes ico = SerializeIco(*set);
            ASSERT_FALSE(ico.empty());
            MemorySource written(ico);
            const auto relisted = DescribeIco(written);
            ASSERT_TRUE(relisted);
            EXPECT_EQ(relisted.value(), *shapes[i]);
        }
        EXPECT_EQ(listing.shown, extraction.shown);
        EXPECT_EQ(listingBudget.Left(), extractionBudget.Left());
    }
    // The modules hold groups of both outcomes, or the comparison proves little.
    EXPECT_GT(groupsListed, 400u);
    EXPECT_GT(groupsRefused, 20u);
    EXPECT_EQ(groupsListed + groupsRefused, groupsSeen);
}

// A module file that another program empties while it is read: in its `losing`-th scope
// of reads in place (counting from 1), after the first few records, every byte it shows
// reads as zero, as the pages of a shortened mapping do, and the scope is told so; from then on
// it shows nothing in place, and its copies give the bytes as they were (a file grown
// back to its size).
class EmptiedWhileRead final : public ByteSource {
public:
    EmptiedWhileRead(Bytes bytes, int losing, int viewsBeforeTheLoss)
        : ByteSource(bytes.size()), bytes_(std::move(bytes)), zeros_(bytes_.size()),
          losing_(losing), viewsBeforeTheLoss_(viewsBeforeTheLoss) {}
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    }
    int shownWhileLost = 0;

protected:
    const std::uint8_t* MoveView(InPlaceCursor& cursor, std::uint64_t offset,
                                 std::size_t size) override {
        if (!open_ || lost_ || !Contains(offset, size)) {
            return nullptr;
        }
        // One record at a time, so that the loss can come in the middle of a scope.
        const bool gone = scopes_ == losing_ && ++views_ > viewsBeforeTheLoss_;
        const Bytes& shown = gone ? zeros_ : bytes_;
        shownWhileLost += gone ? 1 : 0;
        Show(cursor, shown.data() + offset, offset, size);
        return shown.data() + offset;
    }
    bool BeginInPlace() override {
        if (open_) {
            return false;
        }
        open_ = true;
        ++scopes_;
        return true;
    }
    void EndInPlace() override {
        EndShowing();
        open_ = false;
    }
    bool LostInPlace() override {
        if (!open_ || scopes_ != losing_ || shownWhileLost == 0) {
            return false;
        }
        lost_ = true;
        EndInPlace();
        return true;
    }

private:
    Bytes bytes_;
    Bytes zeros_;
    int losing_;
    int viewsBeforeTheLoss_;
    int scopes_ = 0;
    int views_ = 0;
    bool open_ = false;
    bool lost_ = false;
};

// What was read in place of bytes a file lost is read again by copies: the index made
// when the module is opened, and the groups a listing describes, are those of the
// bytes the file holds, with the same messages, whichever of the two met the loss.
TEST(ModuleGroupPlan, WhatWasReadInPlaceOfLostBytesIsReadAgain) {
    ManyGroupsShape named;
    named.named = true;
    const std::vector<GroupEntrySpec> tooMany(kMaxGroupImages + 1, Entry(1));
    const std::vector<std::pair<const char*, Bytes>> modules = {
        {"numbered", BuildManyGroupsPe(40)},
        {"named", BuildManyGroupsPe(40, named)},
        {"refused and failing groups",
         BuildPe({{14, std::uint16_t{1}, 0, MakeGroupDirectory({Entry(1)})},
                  {14, std::uint16_t{2}, 0, MakeGroupDirectory(tooMany)},
                  {14, std::uint16_t{3}, 0, MakeGroupDirectory({Entry(2)})},
                  {3, std::uint16_t{1}, 0, MakeIconBlock(32, 32, 8, 0x11)},
                  {3, std::uint16_t{2}, 0, Overstated(32, 8)}},
                 true)
             .bytes},
    };
    const auto listing = [](ModuleFile& module, RecordingMessages& log) {
        ModuleBudget budget(module);
        std::vector<std::optional<std::vector<IconImageShape>>> shapes;
        DescribeModuleGroups(module, "m.dll", log, budget,
                             [&](std::size_t, const std::vector<IconImageShape>* got) {
                                 shapes.push_back(got ? std::optional(*got) : std::nullopt);
                             });
        return std::pair(shapes, budget.Left());
    };
    for (const auto& [what, bytes] : modules) {
        const auto truth = OpenOrFail(bytes);
        ASSERT_TRUE(truth);
        RecordingMessages expectedLog;
        const auto expected = listing(*truth, expectedLog);
        ASSERT_FALSE(expected.first.empty());
        // While opening, at once and after the first nodes; while listing, in the first
        // group and further on.
        for (const auto& [losing, after] :
             {std::pair(1, 0), std::pair(1, 2), std::pair(2, 0), std::pair(2, 10)}) {
            SCOPED_TRACE(std::string(what) + (losing == 1 ? ", opening" : ", listing") + " after " +
                         std::to_string(after));
            auto source = std::make_unique<EmptiedWhileRead>(bytes, losing, after);
            EmptiedWhileRead& watched = *source;
            auto opened = OpenModuleFromSource(std::move(source));
            ASSERT_TRUE(opened);
            ModuleFile& module = *opened.value();
            EXPECT_EQ(module.GroupIcons(), truth->GroupIcons());
            RecordingMessages log;
            EXPECT_EQ(listing(module, log), expected);
            EXPECT_EQ(log.shown, expectedLog.shown);
            EXPECT_GT(watched.shownWhileLost, 0); // the loss was met
        }
    }
}

} // namespace
} // namespace carvel::test
