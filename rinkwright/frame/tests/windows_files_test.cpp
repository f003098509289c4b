// The file layer on Windows' own names and sizes: a folder outside ASCII spelled with a
// drive letter and backslashes, names that differ only in case, positions past 4 GiB.
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(WindowsFiles, ReadsAndWritesPastFourGibibytes) {
    TempDir dir;
    DiskFiles files;
    const fs::path path = dir / "big.db";
    constexpr std::uint64_t kFar = (std::uint64_t{1} << 32) + 11;
    ASSERT_TRUE(files.WriteAll(path, Bytes{1}).ok());
    fs::resize_file(path, kFar - 1);
    const Bytes tail{0xAB, 0xCD};
    ASSERT_TRUE(files.WriteAt(path, kFar, tail).ok());
    EXPECT_EQ(fs::file_size(path), kFar + 1);
    auto read = files.ReadAt(path, kFar, 2);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, tail);
    // 4 GiB earlier, at the same low 32 bits: the zeros of the grown middle.
    auto early = files.ReadAt(path, kFar - (std::uint64_t{1} << 32), 2);
    ASSERT_TRUE(early.ok());
    EXPECT_EQ(*early, (Bytes{0, 0}));
    EXPECT_TRUE(files.ReadAt(path, kFar + 1, 1).ok());
    EXPECT_FALSE(files.ReadAt(path, kFar + 2, 1).ok());
    std::error_code ignored;
    fs::remove(path, ignored);
}

TEST(WindowsFiles, ASetInAnAccentedFolderIsFoundUnderAnySpelling) {
    TempDir dir;
    DiskFiles files;
    // "équipe" in UTF-16: the folder is created through the wide names.
    const fs::path folder = dir.path() / fs::path(L"\u00E9quipe");
    fs::create_directories(folder);
    ASSERT_TRUE(files.WriteAll(folder / "DEMO1KEY.DB", Bytes{7, 8}).ok());

    std::wstring native = (folder / "DEMO1KEY.DB").make_preferred().wstring();
    ASSERT_NE(native.find(L":\\"), std::wstring::npos);
    auto read = files.ReadAll(fs::path(native));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, (Bytes{7, 8}));
    std::replace(native.begin(), native.end(), L'\\', L'/');
    EXPECT_TRUE(files.Exists(fs::path(native)));
    // A key file chosen in lower case: the set's own matching finds the capitals the game
    // wrote, whether or not the file system ignores case.
    const SetFiles set(files, DatabasePathOf(folder / "demo1key.db"));
    EXPECT_EQ(set.Path(SetFile::Key).filename().string(), "DEMO1KEY.DB");
    EXPECT_TRUE(set.ReadAll(SetFile::Key).ok());
}

} // namespace
} // namespace rinkwright
