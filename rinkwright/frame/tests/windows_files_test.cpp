// The file layer on Windows' own names and sizes: a folder outside ASCII spelled with a
// drive letter and backslashes, names that differ only in case, positions past 4 GiB.
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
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

TEST(WindowsFiles, RefusesWhatIsNotAFileBeforeReadingIt) {
    TempDir dir;
    fs::create_directory(dir / "ABCDEkey.db");
    // A pipe that is there to be opened, and a device.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\rinkwright-" + std::to_wstring(GetCurrentProcessId());
    // One instance of the pipe for each time it is opened below.
    std::vector<HANDLE> pipes;
    for (int i = 0; i < 3; ++i) {
        pipes.push_back(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 3,
                                         512, 512, 0, nullptr));
        ASSERT_NE(pipes.back(), INVALID_HANDLE_VALUE);
    }
    DiskFiles files;
    struct Case {
        fs::path path;
        const char* why;
    };
    for (const Case& c : {Case{dir / "ABCDEkey.db", "(it is a directory)"},
                          Case{fs::path(pipeName), "(it is not a file)"},
                          Case{fs::path(L"NUL"), "(it is not a file)"}}) {
        SCOPED_TRACE(c.path.string());
        for (const OpenMode mode : {OpenMode::Read, OpenMode::Update}) {
            const auto opened = files.Open(c.path, mode);
            ASSERT_FALSE(opened.ok());
            EXPECT_NE(opened.error().message.find(
                          std::string("cannot be opened for ") +
                          (mode == OpenMode::Read ? "reading " : "writing ") + c.why),
                      std::string::npos)
                << opened.error().message;
        }
        EXPECT_FALSE(files.Exists(c.path));
    }
    for (const HANDLE pipe : pipes) {
        CloseHandle(pipe);
    }
    // The set names the directory in its message and takes no working copy of it.
    const SetFiles set(files, Utf8FromPath(dir / "ABCDE"));
    EXPECT_FALSE(set.ReadAll(SetFile::Key).ok());
    EXPECT_FALSE(set.TakeWorkingCopy(SetFile::Key).ok());
    EXPECT_FALSE(fs::exists(dir / "ABCDEkey.tmp"));
}

TEST(WindowsFiles, TheSetsLockKeepsItsOwnFilesReadableAndWritable) {
    // Windows locks byte ranges for every other handle, even of the same program: a lock
    // on the key file's bytes would make the set's own reads and writes of it fail.
    TempDir dir;
    DiskFiles files;
    ASSERT_TRUE(files.WriteAll(dir / "ABCDEkey.db", Bytes{1, 2, 3, 4}).ok());
    const SetFiles set(files, Utf8FromPath(dir / "ABCDE"));
    ASSERT_TRUE(set.Prepare().ok());
    const SetFiles again(files, Utf8FromPath(dir / "ABCDE"));
    EXPECT_TRUE(again.Prepare().ok()); // the same program may open the set again
    ASSERT_TRUE(set.Write(SetFile::Key, 2, Bytes{9}).ok());
    auto read = files.ReadAll(dir / "ABCDEkey.db");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, (Bytes{1, 9, 3, 4}));
    EXPECT_TRUE(files.WriteAt(dir / "ABCDEkey.db", 4, Bytes{7}).ok());
    auto viaAgain = again.ReadAll(SetFile::Key);
    ASSERT_TRUE(viaAgain.ok()) << viaAgain.error().message;
    EXPECT_EQ(*viaAgain, (Bytes{1, 9, 3, 7}));
}

// Run by the test below as another process: opens the set named in its environment and
// expects to be refused ("held") or to write into it ("free").
TEST(WindowsFiles, DISABLED_AnotherProgramOpensTheSet) {
    const char* set = std::getenv("RINKWRIGHT_TEST_SET");
    const char* expect = std::getenv("RINKWRIGHT_TEST_EXPECT");
    ASSERT_TRUE(set != nullptr && expect != nullptr);
    DiskFiles files;
    const SetFiles other(files, set);
    const Status st = other.Prepare();
    if (std::string(expect) == "held") {
        ASSERT_FALSE(st.ok());
        EXPECT_NE(st.error().message.find("in use by another program"), std::string::npos)
            << st.error().message;
        EXPECT_FALSE(other.Write(SetFile::Key, 1, Bytes{9}).ok());
    } else {
        ASSERT_TRUE(st.ok()) << st.error().message;
        EXPECT_TRUE(other.Write(SetFile::Key, 1, Bytes{9}).ok());
    }
}

int RunAnotherProgram(const std::string& set, const char* expect) {
    _putenv_s("RINKWRIGHT_TEST_SET", set.c_str());
    _putenv_s("RINKWRIGHT_TEST_EXPECT", expect);
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    std::wstring command = L"\"" + self +
                           L"\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=WindowsFiles.DISABLED_AnotherProgramOpensTheSet";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

TEST(WindowsFiles, ASecondProgramIsRefusedWhileTheSetIsOpen) {
    TempDir dir;
    DiskFiles files;
    ASSERT_TRUE(files.WriteAll(dir / "ABCDEkey.db", Bytes{1, 2, 3, 4}).ok());
    const std::string path = Utf8FromPath(dir / "ABCDE");
    {
        const SetFiles set(files, path);
        ASSERT_TRUE(set.Prepare().ok());
        EXPECT_EQ(RunAnotherProgram(path, "held"), 0);
        EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db"), (Bytes{1, 2, 3, 4}));
    }
    // Closed here: the other program gets the set.
    EXPECT_EQ(RunAnotherProgram(path, "free"), 0);
    EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db"), (Bytes{9, 2, 3, 4}));
}

TEST(WindowsFiles, AFileHeldOpenByTheSetCanBeRemoved) {
    TempDir dir;
    DiskFiles files;
    ASSERT_TRUE(files.WriteAll(dir / "ABCDEkey.db", Bytes{1}).ok());
    ASSERT_TRUE(files.WriteAll(dir / "ABCDEtem.db", Bytes{1, 2}).ok());
    const SetFiles set(files, Utf8FromPath(dir / "ABCDE"));
    ASSERT_TRUE(set.ReadAll(SetFile::Team).ok()); // now held open
    const Status removed = files.Remove(dir / "ABCDEtem.db");
    EXPECT_TRUE(removed.ok()) << removed.error().message;
    // Windows keeps the name until the last handle closes; the set lets go on Reload().
    set.Reload();
    EXPECT_FALSE(files.Exists(dir / "ABCDEtem.db"));
    EXPECT_TRUE(files.Remove(dir / "ABCDEtem.db").ok()); // not there: nothing to do
}

} // namespace
} // namespace rinkwright
