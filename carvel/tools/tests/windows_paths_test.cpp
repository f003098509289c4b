// File names as Windows spells them, through the readers and writers and through
// carvel-cli.exe started with a UTF-16 command line: characters outside the ANSI code
// page, backslashes, drive letters, offsets past 4 GiB and names that differ in case.
#include "carvel/images/ico_file.h"
#include "carvel/io/byte_source.h"
#include "carvel/io/file_io.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

namespace carvel {
namespace {

namespace fs = std::filesystem;

// Turns each message from a reader or writer into a test failure without ending the test, so a
// call that succeeds but still reports something does not pass.
class NoMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        ADD_FAILURE() << caption << ": " << text;
    }
};

// "图标" and "测试": outside every single-byte code page.
const std::string kChinese = "\xE5\x9B\xBE\xE6\xA0\x87";
// Three UTF-8 bytes per character: E6 B5 8B is U+6D4B and E8 AF 95 is U+8BD5, the wide spelling
// the directory check below expects on disk.
const std::string kChinese2 = "\xE6\xB5\x8B\xE8\xAF\x95";

// The larger image comes first, and the expected output of the list command depends on this order.
Bytes TwoImageIco() {
    return test::MakeIcoFile({test::MakeIconImageBlock(32, 32, 0xFF00FF00u),
                              test::MakeIconImageBlock(16, 16, 0xFF0000FFu)});
}

// The native spelling of a directory: backslashes, drive letter, as UTF-8.
std::string Native(const fs::path& path) {
    // make_preferred changes a path in place, so it works on the temporary that lexically_normal
    // returns and leaves the argument alone.
    return Utf8FromPath(path.lexically_normal().make_preferred());
}

TEST(WindowsPaths, IconFilesRoundTripUnderNamesOutsideTheCodePage) {
    test::TempDir dir;
    const Bytes ico = TwoImageIco();
    const fs::path folder = dir.Path() / PathFromUtf8(kChinese);
    fs::create_directories(folder);
    const std::string source = Native(folder) + "\\" + kChinese2 + ".ico";
    // Guards the premise of the test: with a relative temporary directory, no spelling below would
    // carry a drive letter.
    ASSERT_NE(source.find(":\\"), std::string::npos) << "a drive letter: " << source;
    test::WriteWholeFile(PathFromUtf8(source), ico);

    // Backslashes, forward slashes and a mix name the same file.
    std::string forward = source;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    NoMessages messages;
    for (const std::string& spelling : {source, forward}) {
        const auto set = ReadIcoFile(spelling, messages);
        ASSERT_NE(set, nullptr) << spelling;
        EXPECT_EQ(set->images.size(), 2u);
    }

    const auto set = ReadIcoFile(source, messages);
    ASSERT_NE(set, nullptr);
    const std::string copy = Native(folder) + "\\" + kChinese2 + "-copy.ico";
    ASSERT_TRUE(WriteIcoFile(*set, copy, messages));
    // The name on disk is the UTF-16 spelling of the UTF-8 text, not its bytes read
    // through the ANSI code page.
    std::set<std::wstring> names;
    // Directory order is unspecified, hence a set to compare against.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().wstring());
    }
    // Equality of the whole set also fails on a stray extra file left in the folder, not just on a
    // misspelt name.
    EXPECT_EQ(names, (std::set<std::wstring>{L"\u6D4B\u8BD5.ico", L"\u6D4B\u8BD5-copy.ico"}));
    EXPECT_EQ(SerializeIco(*ReadIcoFile(copy, messages)), SerializeIco(*set));
}

TEST(WindowsPaths, ReadsAtOffsetsPastFourGibibytes) {
    test::TempDir dir;
    const fs::path path = dir.Path() / "large.bin";
    // 4294967296 + 4096 + 7 = 4294971399, whose low 32 bits are 4103. The 7 keeps the offset off a
    // page boundary.
    constexpr std::uint64_t kFar = (std::uint64_t{1} << 32) + 4096 + 7;
    {
        std::FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        // Seeking past the end and then writing extends the file, and the gap reads back as zeros.
        // The 64-bit seek is needed because long, the offset type of fseek, has 32 bits on
        // Windows.
        ASSERT_EQ(_fseeki64(file, static_cast<__int64>(kFar), SEEK_SET), 0);
        const unsigned char tail[] = {0xA5, 0x5A, 0xC3};
        ASSERT_EQ(std::fwrite(tail, 1, sizeof tail, file), sizeof tail);
        // Buffered bytes may reach the disk only here, so a full disk can show up as a failed
        // close.
        ASSERT_EQ(std::fclose(file), 0);
    }
    auto source = OpenFileSource(Utf8FromPath(path), FileMapping::None);
    ASSERT_NE(source, nullptr);
    // 4294971402 in full; a size cut to 32 bits would come out as 4106.
    EXPECT_EQ(source->Size(), kFar + 3);
    std::uint8_t bytes[4] = {};
    EXPECT_FALSE(source->ReadAt(kFar, bytes)) << "four bytes where the file holds three";
    EXPECT_TRUE(source->ReadAt(kFar, std::span(bytes).first(3)));
    EXPECT_EQ(bytes[0], 0xA5);
    EXPECT_EQ(bytes[2], 0xC3);
    // The same low 32 bits, 4 GiB earlier: a zero of the sparse middle, not the tail.
    EXPECT_TRUE(source->ReadAt(kFar - (std::uint64_t{1} << 32), bytes));
    // Offset 4103. The buffer held 0xA5 from the read before, so a zero also proves that this read
    // filled it.
    EXPECT_EQ(bytes[0], 0);
    std::error_code ignored;
    // The error_code overload does not throw when removal fails, so cleanup cannot fail the test.
    fs::remove(path, ignored);
}

struct CliRun {
    // Stays at this value when the pipe or the process cannot be created, so a run that never
    // started cannot match the 0 that the tests expect.
    DWORD status = 0xFFFFFFFF;
    // Standard output and standard error together, with carriage returns removed.
    std::string out;
};

// Starts carvel-cli.exe with a UTF-16 command line and collects what it prints.
CliRun RunCli(const std::wstring& arguments) {
    CliRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return run;
    }
    // Both ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag the child takes all three standard handles from the structure, so input has
    // to be filled in as well.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line = L"\"" + PathFromUtf8(CARVEL_CLI).wstring() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    // With no application name, Windows takes the program from the first token of the line, hence
    // the quotes around its path. CreateProcessW may modify the buffer, so it gets a writable
    // string. Handle inheritance must be TRUE for the child to receive the pipe.
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // Must come before the read loop: while this process holds a write end, the pipe never reports
    // its end and ReadFile would block forever after the child exits.
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // Drained before waiting for the exit, since a child blocked on a full pipe would never
        // finish. ReadFile fails once the last write end is closed, which ends the loop.
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            run.out.append(buffer, got);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    // Lets expected texts use a bare \n whether or not the child writes \r\n.
    run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
    return run;
}

TEST(WindowsPaths, CliTakesFileNamesOutsideTheCodePageFromItsCommandLine) {
    test::TempDir dir;
    const fs::path folder = dir.Path() / PathFromUtf8(kChinese);
    fs::create_directories(folder);
    const fs::path ico = folder / PathFromUtf8(kChinese2 + ".ico");
    test::WriteWholeFile(ico, TwoImageIco());

    const CliRun listed = RunCli(L"list \"" + ico.wstring() + L"\"");
    EXPECT_EQ(listed.status, 0u) << listed.out;
    // An exact match: path in UTF-8, a tab, then width x height x depth per image. Anything on
    // standard error would break it too.
    EXPECT_EQ(listed.out, Utf8FromPath(ico) + "\t32x32x32 16x16x32\n");

    const fs::path out = folder / PathFromUtf8(kChinese2 + "-out.ico");
    const CliRun extracted =
        RunCli(L"extract \"" + ico.wstring() + L"\" -o \"" + out.wstring() + L"\"");
    EXPECT_EQ(extracted.status, 0u) << extracted.out;
    EXPECT_TRUE(fs::exists(out));

    // With --all, -o names a folder instead of a file. It does not exist beforehand, and the file
    // in it is named after the source icon.
    const CliRun extractedAll = RunCli(L"extract \"" + ico.wstring() + L"\" --all -o \"" +
                                       (folder / L"all").wstring() + L"\"");
    EXPECT_EQ(extractedAll.status, 0u) << extractedAll.out;
    EXPECT_TRUE(fs::exists(folder / L"all" / (PathFromUtf8(kChinese2).wstring() + L".ico")));
}

// Icon names that differ only in case are one file name on Windows; each icon keeps a
// file of its own.
TEST(WindowsPaths, CliKeepsIconsWhoseNamesDifferOnlyInCaseApart) {
    test::TempDir dir;
    const Bytes block = test::MakeIconBlock(16, 16, 4, 0x11);
    // The final 1 is the id of the icon resource added below, so both groups share one image.
    const test::GroupEntrySpec entry{16, 16, 4, static_cast<std::uint32_t>(block.size()), 1};
    const fs::path dll = dir.Path() / "names.dll";
    // Type 14 is RT_GROUP_ICON and type 3 is RT_ICON.
    test::WriteWholeFile(dll, test::BuildPe({{14, u"ABC", 0, test::MakeGroupDirectory({entry})},
                                             {14, u"abc", 0, test::MakeGroupDirectory({entry})},
                                             {3, std::uint16_t{1}, 0, block}},
                                            true)
                                  .bytes);
    const fs::path out = dir.Path() / "out";
    const CliRun run =
        RunCli(L"extract \"" + dll.wstring() + L"\" --all -o \"" + out.wstring() + L"\"");
    EXPECT_EQ(run.status, 0u) << run.out;
    std::vector<std::wstring> names;
    for (const auto& file : fs::directory_iterator(out)) {
        names.push_back(file.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    // Had the second icon overwritten the first, one file would remain. Which names they get is
    // left open.
    EXPECT_EQ(names.size(), 2u);
}

// Group names that Windows takes for devices: each icon lands in a file of its own,
// none goes into a device.
TEST(WindowsPaths, CliExtractsIconsNamedLikeDevicesUnderNumberedNames) {
    test::TempDir dir;
    const Bytes block = test::MakeIconBlock(16, 16, 4, 0x11);
    const test::GroupEntrySpec entry{16, 16, 4, static_cast<std::uint32_t>(block.size()), 1};
    std::vector<test::PeResource> resources;
    // Mixed case because device names ignore it, and nul.ico because an extension does not stop a
    // name from meaning the device.
    for (const char16_t* name : {u"con", u"NUL", u"aux", u"COM1", u"lpt1", u"prn", u"nul.ico"}) {
        resources.push_back({14, std::u16string(name), 0, test::MakeGroupDirectory({entry})});
    }
    resources.push_back({3, std::uint16_t{1}, 0, block});
    const fs::path dll = dir.Path() / "devices.dll";
    test::WriteWholeFile(dll, test::BuildPe(resources, true).bytes);
    const fs::path out = dir.Path() / "out";
    const CliRun run =
        RunCli(L"extract \"" + dll.wstring() + L"\" --all -o \"" + out.wstring() + L"\"");
    EXPECT_EQ(run.status, 0u) << run.out;
    std::vector<std::wstring> names;
    for (const auto& file : fs::directory_iterator(out)) {
        names.push_back(file.path().filename().wstring());
        EXPECT_GT(fs::file_size(file.path()), 0u);
    }
    std::sort(names.begin(), names.end());
    // The number goes before the first dot, so nul.ico becomes nul-2.ico.ico: the part before the
    // dot is what must not be a device name. The sort is by code unit, which puts capitals first.
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"COM1-2.ico", L"NUL-2.ico", L"aux-2.ico", L"con-2.ico",
                                         L"lpt1-2.ico", L"nul-2.ico.ico", L"prn-2.ico"}));
}

} // namespace
} // namespace carvel
