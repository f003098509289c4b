// Whole-file writes: the bytes arrive exactly, links are replaced and never followed, and
// a failure leaves the old file and no temporary file behind.
#include "carvel/io/file_output.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace carvel {
namespace {

namespace fs = std::filesystem;

// Nine bytes, more than the four-byte file-size limit one test sets: cut to four or fewer, that
// write would no longer fail.
const Bytes kNew = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const Bytes kOld = {0xAA, 0xBB};

// Every name in the folder: a failed or finished write leaves no temporary file.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorted, the names can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileOutput, WritesTheBytesWithTheUmasksMode) {
    test::TempDir dir;
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test early.
    const mode_t previous = umask(027);
    const auto written = WriteFileReplacing((dir / "a.ico").string(), kNew);
    umask(previous);
    // The streamed text is evaluated only when the assertion fails; error() on a result that is
    // ok() would throw.
    ASSERT_TRUE(written.ok()) << written.error().detail;
    EXPECT_EQ(written->bytes, kNew.size());
    EXPECT_EQ(test::ReadWholeFile(dir / "a.ico"), kNew);
    struct stat st {};
    ASSERT_EQ(stat((dir / "a.ico").c_str(), &st), 0);
    // 0666 with the bits of 027 cleared: the group loses write, others lose everything, which
    // leaves 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.ico"});
}

TEST(FileOutput, ReplacesAFileAndALinkWithoutFollowingTheLink) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(dir / "plain.ico", kOld);
    test::WriteWholeFile(outside / "victim", kOld);
    fs::create_symlink(outside / "victim", dir / "link.ico");
    // The target does not exist, so a writer that followed this link would create it in the other
    // folder.
    fs::create_symlink(outside / "nothing-yet", dir / "dangling.ico");

    for (const char* name : {"plain.ico", "link.ico", "dangling.ico"}) {
        const auto written = WriteFileReplacing((dir / name).string(), kNew);
        ASSERT_TRUE(written.ok()) << name << ": " << written.error().detail;
        // Reading back is not enough: a write through the link would also read back as kNew. The
        // name itself must have stopped being a link.
        EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(test::ReadWholeFile(dir / name), kNew) << name;
    }
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kOld);
    EXPECT_FALSE(fs::exists(outside / "nothing-yet"));
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"dangling.ico", "link.ico", "plain.ico"}));
}

TEST(FileOutput, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    test::WriteWholeFile(dir / "keep.ico", kOld);
    fs::create_directory(dir / "busy.ico");
    test::WriteWholeFile(dir / "busy.ico" / "inside", kOld);

    // A name taken by a folder that is not empty cannot be replaced.
    const auto onFolder = WriteFileReplacing((dir / "busy.ico").string(), kNew);
    ASSERT_FALSE(onFolder.ok());
    EXPECT_EQ(onFolder.error().code, WriteError::RenameFailed);
    EXPECT_FALSE(onFolder.error().message.empty());
    EXPECT_NE(onFolder.error().detail.find("busy.ico"), std::string::npos);

    // With no parent folder there is nowhere to create a file, so this fails at an earlier step
    // than the rename above.
    const auto noFolder = WriteFileReplacing((dir / "missing" / "x.ico").string(), kNew);
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().code, WriteError::CreateFailed);

    // A write that fails halfway (the file-size limit stands in for a full disk).
    const pid_t child = fork();
    // The limit and the ignored signal last as long as the process, so they are set in a child. It
    // leaves by _exit, which runs neither the destructors of its copies of the parent's objects
    // nor the exit handlers.
    if (child == 0) {
        // By default SIGXFSZ ends the process; ignored, it lets the write past the limit return an
        // error that the writer can report.
        signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit in bytes: four of the nine bytes of kNew fit, so the failure comes
        // after part of the content is written.
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto full = WriteFileReplacing((dir / "keep.ico").string(), kNew);
        // A failed expectation in the child would not reach the parent's test run, so the exit
        // status carries the verdict: 0 only for the expected error.
        _exit(!full.ok() && full.error().code == WriteError::WriteFailed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child ended by a signal is ruled
    // out first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(test::ReadWholeFile(dir / "keep.ico"), kOld);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"busy.ico", "keep.ico"}));
}

TEST(FileOutput, ANewFileNeverTakesANameThatIsThere) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(dir / "taken.ico", kOld);
    // A link to nothing still takes the name, though a check that follows links, as fs::exists
    // does, would call it free.
    fs::create_symlink(outside / "nowhere", dir / "dangling.ico");

    for (const char* name : {"taken.ico", "dangling.ico"}) {
        const auto written = WriteNewFile((dir / name).string(), kNew);
        ASSERT_FALSE(written.ok()) << name;
        EXPECT_EQ(written.error().code, WriteError::Exists) << name;
    }
    EXPECT_EQ(test::ReadWholeFile(dir / "taken.ico"), kOld);
    // Creating the file through the link would have made this one.
    EXPECT_FALSE(fs::exists(outside / "nowhere"));

    const auto fresh = WriteNewFile((dir / "fresh.ico").string(), kNew);
    ASSERT_TRUE(fresh.ok()) << fresh.error().detail;
    EXPECT_EQ(test::ReadWholeFile(dir / "fresh.ico"), kNew);
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"dangling.ico", "fresh.ico", "taken.ico"}));
}

TEST(FileOutput, AFolderTakesPlainNamesOnlyAndReplacesLinksInIt) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(outside / "victim", kOld);
    fs::create_symlink(outside / "victim", dir / "1.ico");

    OutputFolder folder(dir.Path().string());
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(folder.Write("1.ico", kNew).ok());
    ASSERT_TRUE(folder.Write("2.ico", kOld).ok());
    // None of these names a file directly in the folder: an empty name, the two dot entries, and
    // two paths with a separator.
    for (const char* bad : {"", ".", "..", "../escape.ico", "sub/x.ico"}) {
        const auto refused = folder.Write(bad, kNew);
        ASSERT_FALSE(refused.ok()) << bad;
        EXPECT_EQ(refused.error().code, WriteError::CreateFailed) << bad;
    }

    EXPECT_FALSE(fs::is_symlink(dir / "1.ico"));
    EXPECT_EQ(test::ReadWholeFile(dir / "1.ico"), kNew);
    EXPECT_EQ(test::ReadWholeFile(dir / "2.ico"), kOld);
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kOld);
    // Where "../escape.ico" would have landed had it been joined to the folder's path.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.ico"));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"1.ico", "2.ico"}));

    // A path that leads to a plain file does not open as a folder.
    EXPECT_FALSE(OutputFolder((dir / "1.ico").string()).ok());
}

// `bytes` handed over in pieces of `size` bytes; the call after `failAfter` pieces (when
// given) fails.
FilePieces InPieces(const Bytes& bytes, std::size_t size, int failAfter = -1) {
    // The closure keeps its place between calls: `at` is the next byte to hand over, `given` the
    // number of calls so far. It holds `bytes` by reference, so the vector must outlive it.
    return [&bytes, size, failAfter, at = std::size_t{0},
            given = 0](std::span<const std::uint8_t>& piece) mutable {
        // The count is compared before it grows: with failAfter 1 the first call gives a piece and
        // the second fails. The default of -1 is never met, as the count starts at 0.
        if (given++ == failAfter) {
            return false;
        }
        // The last piece is shorter, and after it every piece is empty, which is the only sign of
        // the end: 200,001 bytes in pieces of 70,001 come as 70,001, 70,001, 59,999 and then 0.
        const std::size_t n = std::min(size, bytes.size() - at);
        piece = std::span<const std::uint8_t>(bytes).subspan(at, n);
        at += n;
        return true;
    };
}

// A pattern with no period near the comparison's chunk size, so that a chunk compared
// against the wrong place of the old file would differ.
Bytes Pattern(std::size_t size, std::uint8_t seed = 0) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // i * 131 alone repeats every 256 bytes; i / 251 breaks that. At 65,536 bytes further on
        // the product gives the same byte, but the quotient has grown by 261 or 262, so the sum
        // differs by 5 or 6.
        bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 251 + seed) & 0xFF);
    }
    return bytes;
}

struct stat StatOf(const fs::path& path) {
    struct stat st {};
    // lstat describes a link itself, not what it leads to. EXPECT, because ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(FileOutput, AFileThatHoldsTheSameBytesIsLeftUntouched) {
    test::TempDir dir;
    const Bytes bytes = Pattern(200'001);
    test::WriteWholeFile(dir / "same.ico", bytes);
    test::WriteWholeFile(dir / "empty.ico", {});
    // A read-only file with an old time: neither its mode nor its time may change.
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    for (const char* name : {"same.ico", "empty.ico"}) {
        // A time far in the past, so that any rewrite would show as a newer one.
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), old, 0), 0);
        ASSERT_EQ(chmod((dir / name).c_str(), 0444), 0);
    }
    const struct stat before = StatOf(dir / "same.ico");

    OutputFolder folder(dir.Path().string());
    // Odd piece sizes, so that pieces and compared chunks never line up.
    for (std::size_t size : {std::size_t{7}, std::size_t{70'001}, bytes.size()}) {
        const auto written = folder.Write("same.ico", InPieces(bytes, size));
        ASSERT_TRUE(written.ok()) << written.error().detail;
        EXPECT_TRUE(written->unchanged) << size;
        // The size of the content is reported even though nothing had to be written.
        EXPECT_EQ(written->bytes, bytes.size());
    }
    const Bytes none;
    // With no byte to compare, an empty file given empty content must still count as unchanged.
    const auto empty = folder.Write("empty.ico", none);
    ASSERT_TRUE(empty.ok()) << empty.error().detail;
    EXPECT_TRUE(empty->unchanged);

    const struct stat after = StatOf(dir / "same.ico");
    // A replacement moved over the name would bring another inode, even with equal bytes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1'000'000'000);
    EXPECT_EQ(after.st_mode & 0777, 0444u);
    EXPECT_EQ(StatOf(dir / "empty.ico").st_mtim.tv_sec, 1'000'000'000);
    EXPECT_EQ(test::ReadWholeFile(dir / "same.ico"), bytes);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"empty.ico", "same.ico"}));
}

TEST(FileOutput, AFileThatDiffersAnywhereIsReplacedWhole) {
    const Bytes big = Pattern(200'001);
    const auto changedAt = [&big](std::size_t at) {
        Bytes b = big;
        // Flips one bit and keeps the length, so only comparing the content can find the
        // difference.
        b[at] ^= 0x01;
        return b;
    };
    Bytes longer = big;
    longer.push_back(9);
    struct Case {
        const char* what;
        Bytes old;
        Bytes wanted;
        std::size_t piece;
    };
    // The first four cases keep the length and change one byte. In the last four one side is the
    // beginning of the other, so the bytes they share are all equal and only the length tells them
    // apart.
    const Case cases[] = {
        {"the first byte", changedAt(0), big, 7'000},
        {"a byte in the second chunk", changedAt(65'536 + 3), big, 7'000},
        {"the last byte", changedAt(big.size() - 1), big, 7'000},
        {"the last byte, one piece", changedAt(big.size() - 1), big, big.size()},
        {"the old file longer", longer, big, 65'536},
        {"the old file a part of the new", Bytes(big.begin(), big.begin() + 100'000), big, 9'999},
        {"the old file empty", Bytes{}, big, 50'000},
        {"the new file empty", big, Bytes{}, 1},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        test::WriteWholeFile(dir / "x.ico", c.old);
        // Taken before the write. A new file made beside the old one exists at the same time as
        // it, so the two cannot share an inode number.
        const auto inode = StatOf(dir / "x.ico").st_ino;
        OutputFolder folder(dir.Path().string());
        const auto written = folder.Write("x.ico", InPieces(c.wanted, c.piece));
        ASSERT_TRUE(written.ok()) << c.what << ": " << written.error().detail;
        EXPECT_FALSE(written->unchanged) << c.what;
        EXPECT_EQ(written->bytes, c.wanted.size()) << c.what;
        // The pieces come once and cannot be asked for again, so the stretch found equal before
        // the difference must still reach the new file.
        EXPECT_EQ(test::ReadWholeFile(dir / "x.ico"), c.wanted) << c.what;
        EXPECT_NE(StatOf(dir / "x.ico").st_ino, inode) << c.what << ": written in place";
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"x.ico"}) << c.what;
    }
}

TEST(FileOutput, ALinkOrAPipeIsReplacedEvenWhenWhatItLeadsToHoldsTheSameBytes) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(outside / "victim", kNew);
    fs::create_symlink(outside / "victim", dir / "link.ico");
    // Opening a pipe for reading normally waits for a writer, and here none ever comes.
    ASSERT_EQ(mkfifo((dir / "pipe.ico").c_str(), 0600), 0);

    OutputFolder folder(dir.Path().string());
    for (const char* name : {"link.ico", "pipe.ico"}) {
        const auto written = folder.Write(name, kNew); // a pipe must not keep it waiting
        ASSERT_TRUE(written.ok()) << name << ": " << written.error().detail;
        EXPECT_FALSE(written->unchanged) << name;
        // StatOf does not follow links, so a link left in place would fail here even though it
        // leads to a regular file.
        EXPECT_TRUE(S_ISREG(StatOf(dir / name).st_mode)) << name;
        EXPECT_EQ(test::ReadWholeFile(dir / name), kNew) << name;
    }
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kNew);
}

TEST(FileOutput, PiecesThatFailWhileComparedLeaveTheOldFile) {
    const Bytes big = Pattern(100'000);
    Bytes differsLate = big;
    differsLate[90'000] ^= 0xFF;
    // Fails before any difference is seen, and after one was.
    for (int failAfter : {1, 12}) {
        test::TempDir dir;
        test::WriteWholeFile(dir / "x.ico", differsLate);
        OutputFolder folder(dir.Path().string());
        const auto written = folder.Write("x.ico", InPieces(big, 7'000, failAfter));
        ASSERT_FALSE(written.ok()) << failAfter;
        // A source that gives up is reported as a failed write, although the system refused
        // nothing.
        EXPECT_EQ(written.error().code, WriteError::WriteFailed) << failAfter;
        EXPECT_EQ(test::ReadWholeFile(dir / "x.ico"), differsLate) << failAfter;
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"x.ico"}) << failAfter;
    }
}

} // namespace
} // namespace carvel
