// Files built to make a reader pay far more than they hold: a group that names one
// image tens of thousands of times, groups that share one huge directory, a sparse
// 4 GB icon file, 65,535 images none of which can be drawn, and inputs that are not
// files at all. Each must finish, and what it holds in memory is measured through the
// program's own operator new (allocation_counter.cpp), which also refuses to go past
// a limit so that a regression fails here instead of exhausting the machine.
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/io/byte_source.h"
#include "carvel/modules/module_internal.h"
#include "carvel/sources/icon_source.h"
#include "carvel/testing/allocation_counter.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carvel {
namespace {

using test::Message;
using test::RecordingMessages;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr const char* kSetAlloc = "内存分配出错!";

GroupKey Id(std::uint16_t id) {
    return GroupKey{id};
}

std::unique_ptr<ModuleFile> OpenFile(const std::string& path) {
    auto opened = OpenModule(path);
    if (!opened) {
        ADD_FAILURE() << opened.error().detail;
        return nullptr;
    }
    return std::move(opened).value();
}

// One group whose `entries` entries all name icon 1, a square of `side` pixels.
Bytes RepeatingGroup(std::size_t entries, std::uint32_t side) {
    const Bytes icon = test::MakeIconBlock(side, side, 32, 0x5A);
    std::vector<test::GroupEntrySpec> spec(
        entries, test::GroupEntrySpec{0, 0, 32, static_cast<std::uint32_t>(icon.size()), 1});
    return test::BuildPe({{14, std::uint16_t{1}, 0, test::MakeGroupDirectory(spec)},
                          {3, std::uint16_t{1}, 0, icon}},
                         true)
        .bytes;
}

TEST(BoundedCost, AGroupThatNamesOneImageOverAndOverIsRefusedBeforeAnyBlockIsRead) {
    struct Case {
        const char* what;
        std::size_t entries;
        std::uint32_t side;
    };
    // 32,768 x 66 KB would be 2.2 GB from a 527 KB file; 1,000 x 4 MB would be 4 GB
    // from a 4 MB one (under the entry bound, over the byte bound).
    const Case cases[] = {
        {"32,768 entries naming one 128 x 128 icon", 32768, 128},
        {"1,000 entries naming one 1024 x 1024 icon", 1000, 1024},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write("repeat.dll", RepeatingGroup(c.entries, c.side));
        auto module = OpenFile(path);
        ASSERT_TRUE(module) << c.what;
        const GroupKey key = Id(1);
        RecordingMessages built;
        RecordingMessages described;
        test::AllocationScope scope(256 * kMiB);
        EXPECT_EQ(ReadModuleIconGroup(*module, path, &key, built), nullptr) << c.what;
        EXPECT_FALSE(DescribeModuleGroup(*module, path, key, described)) << c.what;
        EXPECT_FALSE(scope.Refused()) << c.what;
        EXPECT_LT(scope.PeakBytes(), kMiB) << c.what;
        EXPECT_EQ(built.shown, (std::vector<Message>{{kSetAlloc, path}})) << c.what;
        EXPECT_EQ(described.shown, built.shown) << c.what;
    }

    // A group may name one image a few times; that costs little and is read.
    const std::string path = dir.Write("few.dll", RepeatingGroup(3, 32));
    auto module = OpenFile(path);
    ASSERT_TRUE(module);
    RecordingMessages log;
    const GroupKey key = Id(1);
    const auto set = ReadModuleIconGroup(*module, path, &key, log);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->ImageCount(), 3u);
    EXPECT_EQ(set->images[2].block, set->images[0].block);
    EXPECT_TRUE(log.shown.empty());
}

TEST(BoundedCost, GroupsThatShareOneDirectoryCostNoMoreThanTheFileHolds) {
    test::TempDir dir;
    {
        // 2,000 groups of 65,535 entries each: 131 million images from 1 MB.
        const std::string path =
            dir.Write("shared-huge.dll", test::BuildSharedDirectoryPe(2000, 65535));
        auto module = OpenFile(path);
        ASSERT_TRUE(module);
        ASSERT_EQ(module->GroupIcons().size(), 2000u);
        RecordingMessages log;
        ModuleBudget budget(*module);
        test::AllocationScope scope(256 * kMiB);
        for (const GroupKey& key : module->GroupIcons()) {
            EXPECT_FALSE(DescribeModuleGroup(*module, path, key, log, &budget));
        }
        EXPECT_FALSE(scope.Refused());
        EXPECT_LT(scope.PeakBytes(), kMiB);
        EXPECT_EQ(log.shown.size(), 2000u);
        EXPECT_EQ(log.shown.front(), (Message{kSetAlloc, path}));
    }
    {
        // 4,000 groups of 1,000 entries each: every group alone is within bounds, all of
        // them together are not. The listing describes groups until the file's budget
        // is spent and refuses the rest, each with the message.
        const std::string path = dir.Write("shared.dll", test::BuildSharedDirectoryPe(4000, 1000));
        auto module = OpenFile(path);
        ASSERT_TRUE(module);
        RecordingMessages log;
        ModuleBudget budget(*module);
        std::size_t images = 0;
        std::size_t listed = 0;
        test::AllocationScope scope(256 * kMiB);
        for (const GroupKey& key : module->GroupIcons()) {
            if (const auto shapes = DescribeModuleGroup(*module, path, key, log, &budget)) {
                images += shapes->size();
                ++listed;
            }
        }
        EXPECT_FALSE(scope.Refused());
        EXPECT_LT(scope.PeakBytes(), 4 * kMiB);
        EXPECT_GT(listed, 0u); // the first groups are listed, not refused
        EXPECT_LT(listed, 4000u);
        EXPECT_EQ(log.shown.size(), 4000u - listed);
        EXPECT_LE(images * kMinImageCost, BlockBudget(module->FileSize()));
    }
}

TEST(BoundedCost, ListingASparseFourGigabyteIconFileReadsHeadersNotTheBlock) {
    test::TempDir dir;
    const std::string path = (dir / "huge.ico").string();
    constexpr std::uint32_t kClaimed = 0xFFFFFF00u;
    // One 16 x 16 image whose block claims almost 4 GiB: its header and pixels are real,
    // the rest of the file is a hole.
    Bytes head = {0, 0, 1, 0, 1, 0, 16, 16, 16, 0, 1, 0, 4, 0};
    for (int i = 0; i < 4; ++i) {
        head.push_back(static_cast<std::uint8_t>(kClaimed >> (8 * i)));
    }
    head.insert(head.end(), {22, 0, 0, 0});
    const Bytes block = test::MakeIconBlock(16, 16, 4, 0x12);
    head.insert(head.end(), block.begin(), block.end());
    test::WriteWholeFile(path, head);
    if (truncate(path.c_str(), static_cast<off_t>(22 + std::uint64_t{kClaimed})) != 0) {
        GTEST_SKIP() << "no sparse files here";
    }

    RecordingMessages log;
    test::AllocationScope scope(256 * kMiB);
    auto opened = IconSource::OpenForListing(path, log, nullptr);
    ASSERT_TRUE(opened);
    IconSource& source = *opened.value();
    ASSERT_EQ(source.Count(), 1);
    const auto shapes = source.DescribeItem(*source.Item(0), log);
    EXPECT_FALSE(scope.Refused());
    EXPECT_LT(scope.PeakBytes(), kMiB);
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->size(), 1u);
    EXPECT_EQ((*shapes)[0].width, 16u);
    EXPECT_EQ((*shapes)[0].colourBits, 4u);
    EXPECT_TRUE(log.shown.empty());
}

TEST(BoundedCost, SixtyFiveThousandImagesThatCannotBeDrawnAreOpenedAndSavedInOnePass) {
    // 1 x 1 images marked as run-length compressed: each can be linked, none drawn.
    Bytes block = test::MakeIconBlock(1, 1, 1, 0);
    block[16] = 1;
    const Bytes file = test::IcoFile(std::vector<Bytes>(65535, block));
    test::TempDir dir;
    const std::string path = dir.Write("undrawable.ico", file);

    for (const test::Opening opening : test::kOpenings) {
        SCOPED_TRACE(test::NameOf(opening));
        RecordingMessages log;
        test::AllocationScope scope(256 * kMiB);
        auto opened = test::OpenSource(opening, path, log);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened.value()->Count(), 0); // nothing to show, so nothing listed
        EXPECT_FALSE(scope.Refused());
        // The file is 4.7 MB; the set holds each image once with its bookkeeping.
        EXPECT_LT(scope.PeakBytes(), 8 * file.size());
        EXPECT_TRUE(log.shown.empty());
        if (opening == test::Opening::Dialog) {
            const auto set = opened.value()->TakeFileSet();
            ASSERT_NE(set, nullptr);
            ASSERT_EQ(set->ImageCount(), 65535u);
            EXPECT_EQ(SerializeIco(*set).size(), file.size());
            EXPECT_EQ(ImageFileOffset(*set, 65534), 6 + 16 * 65535 + 65534 * block.size());
        }
    }
}

TEST(BoundedCost, AnIconFileWhoseEntriesAllNameOneLargeBlockIsRefusedWithoutReadingIt) {
    // 65,535 entries on one 1 MB block: 64 GB of copies from a 2 MB file.
    const Bytes big = test::MakeIconBlock(512, 512, 32, 0x33);
    Bytes file = test::IcoFile({big});
    const auto bytes = static_cast<std::uint32_t>(big.size());
    Bytes out = {0, 0, 1, 0, 0xFF, 0xFF};
    const std::uint32_t at = 6 + 16 * 65535;
    for (int i = 0; i < 65535; ++i) {
        const std::uint8_t entry[16] = {0,
                                        0,
                                        0,
                                        0,
                                        1,
                                        0,
                                        32,
                                        0,
                                        static_cast<std::uint8_t>(bytes),
                                        static_cast<std::uint8_t>(bytes >> 8),
                                        static_cast<std::uint8_t>(bytes >> 16),
                                        static_cast<std::uint8_t>(bytes >> 24),
                                        static_cast<std::uint8_t>(at),
                                        static_cast<std::uint8_t>(at >> 8),
                                        static_cast<std::uint8_t>(at >> 16),
                                        static_cast<std::uint8_t>(at >> 24)};
        out.insert(out.end(), std::begin(entry), std::end(entry));
    }
    out.insert(out.end(), big.begin(), big.end());
    test::TempDir dir;
    const std::string path = dir.Write("one-block.ico", out);

    RecordingMessages log;
    test::AllocationScope scope(256 * kMiB);
    EXPECT_EQ(ReadIcoFile(path, log), nullptr);
    EXPECT_FALSE(scope.Refused());
    // The directory and the set's room for its images, and not one copy of the block.
    EXPECT_LT(scope.PeakBytes(), 5 * out.size());
    EXPECT_EQ(log.shown, (std::vector<Message>{{"图标内存重新分配出错!", path}}));
}

TEST(BoundedCost, FifosDevicesAndFoldersAreRefusedAtOnceWithTheOpenMessage) {
    test::TempDir dir;
    for (const char* name : {"pipe.ico", "pipe.bmp", "pipe.dll"}) {
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
    }
    std::filesystem::create_directory(dir / "folder.ico");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.dll");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ico");

    struct Case {
        const char* name;
        const char* message; // shown with the path as caption
    };
    const Case listed[] = {
        {"pipe.ico", "图标文件打开时出错!"},
        {"folder.ico", "图标文件打开时出错!"},
        {"zero.ico", "图标文件打开时出错!"},
        {"pipe.bmp", "打开位图文件出错!"},
    };
    for (const test::Opening opening : test::kOpenings) {
        SCOPED_TRACE(test::NameOf(opening));
        for (const Case& c : listed) {
            const std::string path = (dir / c.name).string();
            RecordingMessages log;
            test::AllocationScope scope(64 * kMiB);
            auto opened = test::OpenSource(opening, path, log);
            ASSERT_TRUE(opened) << c.name;
            EXPECT_EQ(opened.value()->Count(), 0) << c.name;
            EXPECT_EQ(log.shown, (std::vector<Message>{{c.message, path}})) << c.name;
            EXPECT_LT(scope.PeakBytes(), kMiB) << c.name;
        }
    }
    for (const char* name : {"pipe.dll", "zero.dll"}) {
        const std::string path = (dir / name).string();
        RecordingMessages log;
        auto opened = IconSource::OpenForDialog(path, nullptr, log, nullptr);
        ASSERT_FALSE(opened) << name;
        EXPECT_EQ(opened.error().message, path + kModuleNotLoadable) << name;
    }
}

// Counts every byte a module reader asks of its source.
class CountingSource final : public ByteSource {
public:
    CountingSource(std::unique_ptr<ByteSource> inner, std::uint64_t& read)
        : ByteSource(inner->Size()), inner_(std::move(inner)), read_(read) {}
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        read_ += out.size();
        return inner_->ReadAt(offset, out);
    }

private:
    std::unique_ptr<ByteSource> inner_;
    std::uint64_t& read_;
};

// 1,024 icon ids whose name entries all lead to one language node of 2,000 entries,
// and one group naming every id: each new id would read the whole node again, 16 MB
// from a module of a few hundred KB.
TEST(BoundedCost, IconsThatShareOneHugeLanguageNodeReadItOnce) {
    constexpr std::uint16_t kIds = 1024;
    constexpr std::uint16_t kLanguages = 2000;
    const Bytes icon = test::MakeIconBlock(1, 1, 1, 0);
    std::vector<test::PeResource> resources;
    for (std::uint16_t lang = 0; lang < kLanguages; ++lang) {
        resources.push_back({3, std::uint16_t{1}, lang, icon});
    }
    std::vector<test::GroupEntrySpec> spec;
    for (std::uint16_t id = 2; id < kIds + 2; ++id) {
        resources.push_back({3, id, 0, icon});
        spec.push_back({1, 1, 1, static_cast<std::uint32_t>(icon.size()), id});
    }
    resources.push_back({14, std::uint16_t{1}, 0, test::MakeGroupDirectory(spec)});
    test::BuiltPe pe = test::BuildPe(resources, true);
    // typeNodes: the root, then the icon type's name level (type 3 comes first).
    const std::size_t names = pe.typeNodes.at(1);
    for (std::size_t i = 1; i < kIds + 1u; ++i) {
        std::copy_n(pe.bytes.begin() + static_cast<std::ptrdiff_t>(names + 16 + 4), 4,
                    pe.bytes.begin() + static_cast<std::ptrdiff_t>(names + 16 + 8 * i + 4));
    }
    const std::size_t fileSize = pe.bytes.size();

    std::uint64_t read = 0;
    auto opened = OpenModuleFromSource(
        std::make_unique<CountingSource>(MakeMemorySource(std::move(pe.bytes)), read));
    ASSERT_TRUE(opened);
    ModuleFile& module = *opened.value();
    const std::uint64_t afterOpen = read;
    RecordingMessages log;
    const GroupKey key = Id(1);
    const auto shapes = DescribeModuleGroup(module, "shared-languages.dll", key, log);
    ASSERT_TRUE(shapes);
    EXPECT_EQ(shapes->size(), std::size_t{kIds});
    EXPECT_TRUE(log.shown.empty());
    // The node once (16 KB) plus a few dozen bytes per image, not the node per image.
    EXPECT_LT(read - afterOpen, fileSize);
}

} // namespace
} // namespace carvel

namespace carvel {
namespace {

// Writing out every image of a large icon file holds about one image, not the file:
// 60 images of 128 x 128 at 32 bits make a 3.9 MB file, of which the copy and every
// image are written with a fraction of it in memory.
TEST(BoundedCost, StreamingAnIconFileHoldsOneImageNotTheFile) {
    const Bytes block = test::MakeIconBlock(128, 128, 32, 0x5A);
    Bytes file = {0, 0, 1, 0, 60, 0};
    const std::uint32_t first = 6 + 16 * 60;
    for (std::uint32_t i = 0; i < 60; ++i) {
        const Bytes entry = {128, 128, 0, 0, 1, 0, 32, 0};
        file.insert(file.end(), entry.begin(), entry.end());
        for (const std::uint32_t v : {static_cast<std::uint32_t>(block.size()),
                                      first + i * static_cast<std::uint32_t>(block.size())}) {
            for (int b = 0; b < 4; ++b) {
                file.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
            }
        }
    }
    for (int i = 0; i < 60; ++i) {
        file.insert(file.end(), block.begin(), block.end());
    }
    test::TempDir dir;
    const std::string path = dir.Write("many.ico", file);
    auto source = OpenFileSource(path, FileMapping::None);
    ASSERT_TRUE(source);

    test::AllocationScope scope(64 * kMiB);
    auto opened = IcoImageStream::Open(*source);
    ASSERT_TRUE(opened);
    IcoImageStream& stream = *opened.value();
    const FilePieces pieces = stream.IcoPieces();
    std::uint64_t written = 0;
    for (std::span<const std::uint8_t> piece; pieces(piece) && !piece.empty();) {
        written += piece.size();
    }
    for (std::size_t i = 0; i < stream.Count(); ++i) {
        ASSERT_TRUE(stream.ReadImage(i));
    }
    EXPECT_FALSE(scope.Refused());
    EXPECT_EQ(written, file.size());
    EXPECT_LT(scope.PeakBytes(), file.size() / 8);
}

// A listing reads the module's records in place, out of the mapping. A file shortened
// under it while the groups are being described must not end the process, and the
// zeros that stand in for what the file lost must not be measured as images: the
// groups whose bytes are gone are not described, and say nothing, as a read that
// fails says nothing; the groups before are as they were.
TEST(BoundedCost, AModuleShortenedWhileItsGroupsAreListedInPlaceListsOnlyWhatItHeld) {
    test::TempDir dir;
    const Bytes file = test::BuildManyGroupsPe(300);
    const std::string path = dir.Write("shrinking-list.dll", file);
    auto opened = OpenModule(path);
    ASSERT_TRUE(opened);
    ModuleFile& module = *opened.value();
    // Where the first image lies: cutting the file there takes every image away.
    RecordingMessages quiet;
    const auto first = PlanModuleGroup(module, path, module.GroupIcons()[0], quiet);
    ASSERT_TRUE(first);
    constexpr std::size_t kCutAfter = 100;
    RecordingMessages log;
    ModuleBudget budget(module);
    std::vector<std::size_t> images;
    DescribeModuleGroups(
        module, path, log, budget,
        [&](std::size_t index, const std::vector<IconImageShape>* shapes) {
            images.push_back(shapes ? shapes->size() : 0);
            if (index == kCutAfter) {
                ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(first->firstOffset)), 0);
            }
        });
    ASSERT_EQ(images.size(), 300u);
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i], i <= kCutAfter ? 2u : 0u) << i;
    }
    EXPECT_TRUE(log.shown.empty()) << log.shown.front().text;
}

// The listing reads a module through one mapping of the whole file where it can, and
// through windows where it cannot: both must give every byte as the file holds it, for
// reads small and large, inside one window and across the edge of one, and list the
// same groups with the same shapes.
TEST(BoundedCost, AWholeFileMappingReadsWhatTheWindowsRead) {
    const Bytes module = test::BuildManyGroupsPe(400);
    ASSERT_GT(module.size(), 600u * 1024); // more than two of the largest windows
    test::TempDir dir;
    const std::string path = dir.Write("many.dll", module);
    auto whole = OpenFileSource(path, FileMapping::WholeWherePossible);
    auto windows = OpenFileSource(path, FileMapping::WindowsOnly);
    ASSERT_TRUE(whole && windows);
    ASSERT_EQ(whole->Size(), module.size());
    const std::size_t kEdge = 256 * 1024;
    const std::size_t last = module.size();
    struct Read {
        std::size_t offset;
        std::size_t size;
    };
    const std::vector<Read> reads = {
        {0, 64},          {kEdge - 8, 16},          {kEdge - 4, 600},  {16 * 1024 - 3, 40},
        {kEdge + 5, 512}, {2 * kEdge - 1, 2},       {last - 40, 40},   {last - 1, 1},
        {100, 100000},    {kEdge * 2 - 300, 70000}, {last - 513, 513}, {7, 0},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(std::to_string(r.offset) + " + " + std::to_string(r.size));
        const Bytes expected(module.begin() + static_cast<std::ptrdiff_t>(r.offset),
                             module.begin() + static_cast<std::ptrdiff_t>(r.offset + r.size));
        for (ByteSource* source : {whole.get(), windows.get()}) {
            Bytes got(r.size, 0xEE);
            ASSERT_TRUE(source->ReadAt(r.offset, got));
            EXPECT_EQ(got, expected);
            Bytes head(r.size, 0xEE);
            ASSERT_TRUE(source->ReadHeadAt(r.offset, head, r.size + 4096));
            EXPECT_EQ(head, expected);
        }
    }
    // Past the end, or ending past it: nothing, from either.
    for (ByteSource* source : {whole.get(), windows.get()}) {
        std::array<std::uint8_t, 8> out{};
        EXPECT_FALSE(source->ReadAt(last - 4, out));
        EXPECT_FALSE(source->ReadAt(last, out));
        EXPECT_FALSE(source->ReadHeadAt(last - 4, out, 8));
    }

    // The whole listing, image heads and directories, through either.
    const auto listing = [](std::unique_ptr<ByteSource> source) {
        std::vector<std::optional<std::vector<IconImageShape>>> shapes;
        auto opened = OpenModuleFromSource(std::move(source));
        if (!opened) {
            return shapes;
        }
        ModuleFile& m = *opened.value();
        test::RecordingMessages log;
        ModuleBudget budget(m);
        for (const GroupKey& key : m.GroupIcons()) {
            shapes.push_back(DescribeModuleGroup(m, "many.dll", key, log, &budget));
        }
        EXPECT_TRUE(log.shown.empty());
        return shapes;
    };
    const auto fromWhole = listing(std::move(whole));
    ASSERT_EQ(fromWhole.size(), 400u);
    EXPECT_EQ(fromWhole, listing(std::move(windows)));
    EXPECT_EQ(std::count(fromWhole.begin(), fromWhole.end(), std::nullopt), 0);
}

#if defined(__linux__)
// The kilobytes of the process's mappings of `path` that are resident, from
// /proc/self/smaps (each mapping's line names the file; its Rss line follows).
std::size_t ResidentKilobytesOf(const std::string& path) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inFile = false;
    std::size_t total = 0;
    while (std::getline(smaps, line)) {
        const bool header = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                            line.find('-') != std::string::npos && line.find(':') > line.find(' ');
        if (header) {
            inFile = line.size() >= path.size() &&
                     line.compare(line.size() - path.size(), path.size(), path) == 0;
        } else if (inFile && line.rfind("Rss:", 0) == 0) {
            total += std::stoul(line.substr(4));
        }
    }
    return total;
}

// `size` bytes in which no page repeats another, so that a read from the wrong place shows.
Bytes PagesThatDiffer(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    }
    return bytes;
}

// Reading a few bytes from every page of a large module, forwards and then backwards,
// would leave every page of a whole-file mapping with the process; the reader gives
// back what it read longest ago, so what it holds stays bounded whatever the file's size.
TEST(BoundedCost, AWholeFileMappingHoldsOnlyAFewMegabytesOfTheFile) {
    constexpr std::size_t kSize = 24u << 20;
    const Bytes bytes = PagesThatDiffer(kSize);
    test::TempDir dir;
    const std::string path = dir.Write("large.dll", bytes);
    auto source = OpenFileSource(path, FileMapping::WholeWherePossible);
    ASSERT_TRUE(source);
    std::array<std::uint8_t, 16> got{};
    const auto check = [&](std::size_t at) {
        ASSERT_TRUE(source->ReadAt(at, got)) << at;
        ASSERT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + static_cast<long>(at)))
            << at;
    };
    for (std::size_t at = 0; at + got.size() <= kSize; at += 4096) {
        check(at);
    }
    for (std::size_t at = kSize - 4096; at != 0; at -= 4096) {
        check(at);
    }
    check(0); // given back long ago, read again from the file
    EXPECT_LE(ResidentKilobytesOf(path), 10u * 1024) << "of a " << kSize / 1024 << " KiB file";
}

// A listing reads in place through a cursor per region of the file, each walking its
// own part forwards. What the process holds of the mapping must stay as bounded as it
// is for copies: a cursor never reads on in a stretch given back since it looked.
TEST(BoundedCost, ReadsInPlaceThroughManyCursorsHoldOnlyAFewMegabytesOfTheFile) {
    constexpr std::size_t kSize = 96u << 20;
    constexpr std::size_t kRegions = 12; // more than the stretches kept at once
    const Bytes bytes = PagesThatDiffer(kSize);
    test::TempDir dir;
    const std::string path = dir.Write("regions.dll", bytes);
    auto source = OpenFileSource(path, FileMapping::WholeWherePossible);
    ASSERT_TRUE(source);
    std::size_t inPlace = 0;
    {
        ByteSource::InPlaceReads reads(*source);
        std::array<ByteSource::InPlaceCursor, kRegions> cursors;
        constexpr std::size_t kPart = kSize / kRegions;
        for (std::size_t at = 0; at + 16 <= kPart; at += 4096) {
            for (std::size_t r = 0; r < kRegions; ++r) {
                const std::size_t offset = r * kPart + at;
                const std::uint8_t* seen = source->View(cursors[r], offset, 16);
                ASSERT_NE(seen, nullptr) << offset;
                ASSERT_TRUE(std::equal(seen, seen + 16, bytes.begin() + static_cast<long>(offset)))
                    << offset;
                ++inPlace;
            }
        }
        EXPECT_FALSE(reads.Lost());
    }
    EXPECT_EQ(inPlace, kSize / 4096);
    EXPECT_LE(ResidentKilobytesOf(path), 24u * 1024) << "of a " << kSize / 1024 << " KiB file";
    // Out of the scope nothing is shown in place: the reads are copies again.
    ByteSource::InPlaceCursor after;
    EXPECT_EQ(source->View(after, 0, 16), nullptr);
}
#endif

} // namespace
} // namespace carvel
