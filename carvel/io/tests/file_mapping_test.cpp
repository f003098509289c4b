// Reading a file through read-only mappings while another program shortens it: the
// bytes that are gone read as a short read does, and the process lives on.
#include "carvel/io/byte_source.h"
#include "carvel/io/file_mapping.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace carvel {
namespace {

// A module is read through read-only mappings of its file; a file shortened by another
// program while it is read must read as short (its bytes are gone), not end the process.
TEST(FileMapping, AModuleFileShortenedWhileMappedReadsAsShortInsteadOfCrashing) {
    test::TempDir dir;
    const std::string path = dir.Write("shrinking.dll", Bytes(1 << 20, 0x4D));
    auto file = PositionedFile::Open(path);
    ASSERT_TRUE(file);
    const auto mapped = file->Map(0, 256 * 1024);
    if (!mapped) {
        GTEST_SKIP() << "no mappings here";
    }
    std::array<std::uint8_t, 16> out{};
    ASSERT_TRUE(mapped->CopyOut(4096, out));
    EXPECT_EQ(out[0], 0x4D);
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    EXPECT_FALSE(mapped->CopyOut(200 * 1024, out));
    // Through the module source the listing uses, the whole file mapped at once or in
    // windows: a read past what the file now holds fails as a short read does, and so
    // does every read after it, through whatever the source reads with then.
    for (const FileMapping mapping : {FileMapping::WholeWherePossible, FileMapping::WindowsOnly}) {
        SCOPED_TRACE(mapping == FileMapping::WindowsOnly ? "windows" : "whole file");
        ASSERT_EQ(truncate(path.c_str(), 1 << 20), 0);
        auto source = OpenFileSource(path, mapping);
        ASSERT_TRUE(source);
        // The head of a small image comes through the mapping, a large one's by itself.
        constexpr std::array<std::uint64_t, 2> kExtents = {8 * 1024, 256 * 1024};
        ASSERT_TRUE(source->ReadAt(300 * 1024, out));
        for (const std::uint64_t extent : kExtents) {
            ASSERT_TRUE(source->ReadHeadAt(700 * 1024, out, extent));
        }
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        EXPECT_FALSE(source->ReadAt(300 * 1024 + 64, out));
        EXPECT_FALSE(source->ReadAt(100, out));
        for (const std::uint64_t extent : kExtents) {
            EXPECT_FALSE(source->ReadHeadAt(700 * 1024, out, extent));
        }
        // Grown again, the file is read as it now is.
        ASSERT_EQ(truncate(path.c_str(), 1 << 20), 0);
        ASSERT_TRUE(source->ReadAt(4096, out));
        EXPECT_EQ(out, (std::array<std::uint8_t, 16>{}));
    }
}

// Copies out of a mapping of every length the copy treats apart (a few bytes, whole
// pieces of sixteen and a tail, the long string move), inside what a shortened file
// still holds and across its new end: the first arrive whole, the others fail, and each
// failure leaves the next copy working.
TEST(FileMapping, CopiesOutOfAShortenedMappingFailOnlyWhereTheBytesAreGone) {
    test::TempDir dir;
    Bytes content(64 * 1024);
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    const std::string path = dir.Write("cut.dll", content);
    auto file = PositionedFile::Open(path);
    ASSERT_TRUE(file);
    const auto mapped = file->Map(0, content.size());
    if (!mapped) {
        GTEST_SKIP() << "no mappings here";
    }
    constexpr std::size_t kKept = 16 * 1024; // a whole number of pages
    ASSERT_EQ(truncate(path.c_str(), kKept), 0);
    for (const std::size_t size : {1u, 3u, 7u, 8u, 15u, 16u, 17u, 40u, 255u, 256u, 5000u}) {
        SCOPED_TRACE(size);
        Bytes got(size, 0xEE);
        ASSERT_TRUE(mapped->CopyOut(kKept - size, got));
        EXPECT_TRUE(std::equal(got.begin(), got.end(),
                               content.begin() + static_cast<std::ptrdiff_t>(kKept - size)));
        // Starting among the bytes still there and ending past them, and wholly past them.
        EXPECT_FALSE(mapped->CopyOut(kKept - (size - 1) / 2, got));
        EXPECT_FALSE(mapped->CopyOut(kKept + 4096, got));
        ASSERT_TRUE(mapped->CopyOut(1, got));
        EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin() + 1));
    }
}

#if !defined(_WIN32)
// The handler that catches a copy's SIGBUS is the process's from the first mapping on:
// a SIGBUS that is no copy's (another mapping's, or one sent) must still end the process
// as it would have, not be taken for a shortened file and ignored.
// Maps a file, copies out of it (which installs the handler), then raises SIGBUS.
[[noreturn]] void CopyFromAMappingThenRaiseSigbus() {
    test::TempDir dir;
    const std::string path = dir.Write("any.dll", Bytes(8192, 0x4D));
    auto file = PositionedFile::Open(path);
    const auto mapped = file ? file->Map(0, 8192) : nullptr;
    std::array<std::uint8_t, 16> out{};
    if (!mapped || !mapped->CopyOut(0, out)) {
        std::_Exit(3);
    }
    std::raise(SIGBUS);
    std::_Exit(4);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARVEL_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CARVEL_TEST_UNDER_ASAN 1
#endif

TEST(FileMappingDeathTest, ASigbusThatIsNoCopysStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(CARVEL_TEST_UNDER_ASAN)
    // There the handler before ours is the sanitizer's, which reports the signal.
    EXPECT_EXIT(CopyFromAMappingThenRaiseSigbus(), ::testing::ExitedWithCode(1), "BUS");
#else
    EXPECT_EXIT(CopyFromAMappingThenRaiseSigbus(), ::testing::KilledBySignal(SIGBUS), "");
#endif
}
#endif

} // namespace
} // namespace carvel
