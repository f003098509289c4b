// The Windows file layer: reads only from files on a disk, and the writers' exclusive
// temporaries moved over their targets.
#include "carvel/io/byte_source.h"
#include "carvel/io/file_io.h"
#include "carvel/io/file_output.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace carvel {
namespace {

namespace fs = std::filesystem;

// Different in length as well as content, so neither can be taken for the other when read back.
const Bytes kNew = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const Bytes kOld = {0xAA, 0xBB};
// "图标": outside every single-byte code page.
const std::string kChinese = "\xE5\x9B\xBE\xE6\xA0\x87";

// Every name in the folder, as UTF-8: a failed or finished write leaves no temporary.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // path::string() converts to the narrow encoding in use, which may lack the characters of
        // kChinese; UTF-8 holds every name.
        names.push_back(Utf8FromPath(entry.path().filename()));
    }
    // Strings compare as unsigned bytes, so a name that starts with 0xE5 sorts after the ASCII
    // ones.
    std::sort(names.begin(), names.end());
    return names;
}

std::string In(const test::TempDir& dir, const std::string& name) {
    // The name is joined as plain text, so one with a separator or a colon reaches the writer
    // unchanged.
    return Utf8FromPath(dir.Path()) + "\\" + name;
}

TEST(WindowsFileOutput, ReplacesAndCreatesFilesUnderAnyName) {
    test::TempDir dir;
    test::WriteWholeFile(dir / "old.ico", kOld);
    // The first name is there already and is replaced; the second is new.
    for (const std::string& name : {std::string("old.ico"), kChinese + ".ico"}) {
        const auto written = WriteFileReplacing(In(dir, name), kNew);
        ASSERT_TRUE(written.ok()) << name << ": " << written.error().detail;
        EXPECT_EQ(written->bytes, kNew.size());
        // Read back through the wide path, which proves that the file got exactly this name and
        // not a converted one.
        EXPECT_EQ(test::ReadWholeFile(PathFromUtf8(In(dir, name))), kNew) << name;
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"old.ico", kChinese + ".ico"}));
}

TEST(WindowsFileOutput, FailuresLeaveWhatWasThereAndSayWhy) {
    test::TempDir dir;
    fs::create_directory(dir / "busy.ico");
    test::WriteWholeFile(dir / "busy.ico" / "inside", kOld);
    test::WriteWholeFile(dir / "keep.ico", kOld);

    struct Case {
        std::string path;
        WriteError code;
    };
    // In the first case the folder that would hold the new file exists, so the failure comes only
    // at the final move; the others stop at creation. A stream written to keep.ico would show
    // neither in its content nor in the folder's names, so the error code is what proves the
    // refusal.
    const Case cases[] = {
        {In(dir, "busy.ico"), WriteError::RenameFailed},        // a folder has the name
        {In(dir, "missing\\x.ico"), WriteError::CreateFailed},  // no such folder
        {In(dir, "keep.ico:hidden"), WriteError::CreateFailed}, // a stream of keep.ico
        {In(dir, "keep.ico\\x.ico"), WriteError::CreateFailed}, // a file, not a folder
    };
    for (const Case& c : cases) {
        const auto written = WriteFileReplacing(c.path, kNew);
        ASSERT_FALSE(written.ok()) << c.path;
        EXPECT_EQ(written.error().code, c.code) << c.path;
        EXPECT_FALSE(written.error().message.empty()) << c.path;
        // rfind with position 0 can match only at the start, so this asks whether the detail
        // begins with the path.
        EXPECT_EQ(written.error().detail.rfind(c.path + ": ", 0), 0u) << written.error().detail;
    }
    EXPECT_EQ(test::ReadWholeFile(dir / "keep.ico"), kOld);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"busy.ico", "keep.ico"}));
    // Nor may a temporary file be left inside the folder that had the name.
    EXPECT_EQ(Names(dir / "busy.ico"), std::vector<std::string>{"inside"});
}

TEST(WindowsFileOutput, ANewFileNeverTakesANameThatIsThere) {
    test::TempDir dir;
    test::WriteWholeFile(dir / "taken.ico", kOld);
    // A folder takes a name as much as a file does, and gives the same error.
    fs::create_directory(dir / "folder.ico");
    for (const char* name : {"taken.ico", "folder.ico"}) {
        const auto written = WriteNewFile(In(dir, name), kNew);
        ASSERT_FALSE(written.ok()) << name;
        EXPECT_EQ(written.error().code, WriteError::Exists) << name;
    }
    EXPECT_EQ(test::ReadWholeFile(dir / "taken.ico"), kOld);

    const auto fresh = WriteNewFile(In(dir, "fresh.ico"), kNew);
    ASSERT_TRUE(fresh.ok()) << fresh.error().detail;
    EXPECT_EQ(test::ReadWholeFile(dir / "fresh.ico"), kNew);
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"folder.ico", "fresh.ico", "taken.ico"}));
}

TEST(WindowsFileOutput, AFolderTakesPlainNamesOnly) {
    test::TempDir dir;
    test::WriteWholeFile(dir / "1.ico", kOld);
    OutputFolder folder(Utf8FromPath(dir.Path()));
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(folder.Write("1.ico", kNew).ok());
    ASSERT_TRUE(folder.Write(kChinese + ".png", kOld).ok());
    // Windows takes both slashes as separators, and a colon marks a stream or a drive: "C:x.ico"
    // is x.ico in the current folder of drive C, not a file in this one.
    for (const char* bad : {"", ".", "..", "..\\escape.ico", "../escape.ico", "sub\\x.ico",
                            "1.ico:stream", "C:x.ico"}) {
        const auto refused = folder.Write(bad, kNew);
        ASSERT_FALSE(refused.ok()) << bad;
        EXPECT_EQ(refused.error().code, WriteError::CreateFailed) << bad;
    }
    EXPECT_EQ(test::ReadWholeFile(dir / "1.ico"), kNew);
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.ico"));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"1.ico", kChinese + ".png"}));

    // Neither a plain file nor a missing folder will do; the missing one is not created on the
    // way.
    EXPECT_FALSE(OutputFolder(In(dir, "1.ico")).ok());
    EXPECT_FALSE(OutputFolder(In(dir, "missing")).ok());
}

// A file already there with the same bytes is left as it was (its time and read-only
// flag kept); one that differs anywhere, or is longer or shorter, is replaced whole.
TEST(WindowsFileOutput, AFileWithTheSameBytesIsLeftAndOneThatDiffersIsReplaced) {
    Bytes big(150'001);
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<std::uint8_t>((i * 131 + i / 251) & 0xFF);
    }
    test::TempDir dir;
    test::WriteWholeFile(dir / "same.ico", big);
    // 400 days before the file's own time, so that any rewrite would show as a newer one.
    const auto old = fs::last_write_time(dir / "same.ico") - std::chrono::hours(24 * 400);
    fs::last_write_time(dir / "same.ico", old);
    // On Windows, taking the write permission away sets the file's read-only attribute.
    fs::permissions(dir / "same.ico", fs::perms::owner_write, fs::perm_options::remove);
    OutputFolder folder(Utf8FromPath(dir.Path()));
    const auto same = folder.Write("same.ico", big);
    ASSERT_TRUE(same.ok()) << same.error().detail;
    EXPECT_TRUE(same->unchanged);
    EXPECT_EQ(fs::last_write_time(dir / "same.ico"), old);
    EXPECT_EQ(test::ReadWholeFile(dir / "same.ico"), big);

    // The last byte differs, a byte more, 70,000 bytes only.
    Bytes late(big.begin(), big.end() - 1);
    // Same length, with one bit changed in the last of the 150,001 bytes: found only by comparing
    // to the very end.
    late.push_back(static_cast<std::uint8_t>(big.back() ^ 1));
    Bytes longer = big;
    longer.push_back(7);
    // The first 70,000 bytes of the new content, so all that is there matches and only the length
    // differs; `longer` is the same the other way round.
    Bytes shorter(big.begin(), big.begin() + 70'000);
    for (const Bytes* before : {&late, &longer, &shorter}) {
        // Each round puts its own old content back, since the round before left x.ico equal to
        // `big`.
        test::WriteWholeFile(dir / "x.ico", *before);
        const auto written = folder.Write("x.ico", big);
        ASSERT_TRUE(written.ok()) << written.error().detail;
        EXPECT_FALSE(written->unchanged);
        EXPECT_EQ(test::ReadWholeFile(dir / "x.ico"), big);
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"same.ico", "x.ico"}));
    // A read-only file would keep the folder from being removed.
    fs::permissions(dir / "same.ico", fs::perms::owner_write, fs::perm_options::add);
}

TEST(WindowsFileSource, OpensFilesOnADiskOnly) {
    test::TempDir dir;
    // The process id keeps test runs at the same time from meeting on one pipe name.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\carvel-test-" + std::to_wstring(GetCurrentProcessId());
    // An outbound pipe sends from this end to the client, so a client may open it for reading.
    HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
    // CreateNamedPipeW reports failure with INVALID_HANDLE_VALUE, not with null.
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenFileSource(Utf8FromPath(fs::path(pipeName)), FileMapping::None), nullptr)
        << "a pipe";
    // Closed only after the attempt: without an open handle the name would be gone, and the check
    // would pass merely because nothing was there.
    CloseHandle(pipe);
    EXPECT_EQ(OpenFileSource(Utf8FromPath(dir.Path()), FileMapping::None), nullptr) << "a folder";
    EXPECT_EQ(OpenFileSource(In(dir, "missing.ico"), FileMapping::None), nullptr) << "nothing";
}

TEST(WindowsFileSource, ReadsSpreadOverPartsAsOneRead) {
    test::TempDir dir;
    Bytes data(10000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The quotient shifts the pattern every 251 bytes, so it does not simply repeat every 256
        // and a part read from the wrong offset shows.
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    test::WriteWholeFile(PathFromUtf8(In(dir, kChinese + ".bin")), data);
    auto source = OpenFileSource(In(dir, kChinese + ".bin"), FileMapping::None);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Size(), data.size());

    // Parts from offset 100 to the end of the file, an empty one among them; then the
    // same with the last running one byte past the end, which reads nothing.
    Bytes a(3), b(0), c(5000), d(4897);
    // 3 + 0 + 5000 + 4897 = 9900 bytes, exactly what follows offset 100. The parts fill in order,
    // so c starts at 103 and d at 5103.
    const std::span<std::uint8_t> parts[] = {a, b, c, d};
    EXPECT_TRUE(source->ReadSpreadAt(100, parts, data.size() - 100));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), data.begin() + 100));
    EXPECT_TRUE(std::equal(c.begin(), c.end(), data.begin() + 103));
    EXPECT_TRUE(std::equal(d.begin(), d.end(), data.begin() + 5103));
    Bytes past(4898);
    const std::span<std::uint8_t> over[] = {a, b, c, past};
    // The total passed is the sum of the parts, now 9901, which would end at 10,001 in a file of
    // 10,000 bytes.
    EXPECT_FALSE(source->ReadSpreadAt(100, over, data.size() - 99));
    // Starting right at the end is a failure too, not a successful read of nothing.
    EXPECT_FALSE(source->ReadAt(data.size(), a));
    // The last three bytes end exactly at the file's size, which is still inside.
    EXPECT_TRUE(source->ReadAt(data.size() - 3, a));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), data.end() - 3));
}

} // namespace
} // namespace carvel
