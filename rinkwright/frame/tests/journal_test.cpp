// The set's commit path: the journal's bytes, what a cut-off journal comes to, the lock,
// and files that are not files.
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/records/whole_files.h"
#include "rinkwright/testing/crafted_journal.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rinkwright {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Builds one write entry, two bytes at offset 2 of the key file, and one Size entry for the
// pointer file. The empty first member means no default-set folder.
Journal TwoFiles() {
    JournalEntry write;
    write.place = {JournalPlace::Area::SetFile, static_cast<std::uint8_t>(SetFile::Key)};
    write.offset = 2;
    write.bytes = {0xAA, 0xBB};
    JournalEntry size;
    size.kind = JournalEntry::Kind::Size;
    size.place = {JournalPlace::Area::SetFile, static_cast<std::uint8_t>(SetFile::Pointer)};
    // In a Size entry the offset carries the new file length, so a four-byte pointer file comes
    // out one byte long.
    size.offset = 1;
    return {{}, {write, size}};
}

TEST(Journal, IsLaidOutWithItsChecksumAndEndMark) {
    const Bytes bytes = EncodeJournal({{}, {TwoFiles().entries[0]}});
    // "RWJ2", no default-set folder, one entry: kind 1 into set file 0 (the key file),
    // offset 2, two bytes; FNV-1a; "RWJE". No file name anywhere.
    const Bytes head = {'R', 'W', 'J', '2', 0, 0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The head is 13 bytes, so the eight-byte offset starts at index 13, the four-byte length at
    // 21 and the data at 25. Numbers are stored low byte first, so one byte is enough to check a
    // 2.
    EXPECT_EQ(bytes[head.size()], 2);     // offset
    EXPECT_EQ(bytes[head.size() + 8], 2); // length
    EXPECT_EQ(bytes[head.size() + 12], 0xAA);
    EXPECT_EQ(bytes.size(), head.size() + 8 + 4 + 2 + 8 + 4);
    EXPECT_TRUE(std::equal(bytes.end() - 4, bytes.end(), Bytes{'R', 'W', 'J', 'E'}.begin()));
}

TEST(Journal, EveryCutOffOrDamagedJournalIsDropped) {
    const Bytes whole = EncodeJournal(TwoFiles());
    const DecodedJournal decoded = DecodeJournal(whole, "ABCDE");
    ASSERT_EQ(decoded.verdict, DecodedJournal::Verdict::Whole);
    ASSERT_EQ(decoded.journal.entries.size(), 2u);
    EXPECT_EQ(decoded.journal.entries[0].bytes, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(decoded.journal.entries[1].kind, JournalEntry::Kind::Size);
    // Starts at length 0, so an empty journal counts as damaged too, and stops one short of the
    // whole length.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(DecodeJournal(ByteView(whole).first(length), "ABCDE").verdict,
                  DecodedJournal::Verdict::Damaged)
            << length;
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        Bytes damaged = whole;
        // Flips the lowest bit of one byte per round, so the head, the entries, the checksum and
        // the end mark are all hit in turn.
        damaged[at] ^= 0x01;
        EXPECT_EQ(DecodeJournal(damaged, "ABCDE").verdict, DecodedJournal::Verdict::Damaged) << at;
    }
}

TEST(Journal, AWholeJournalIsCompletedAndACutOneDropped) {
    struct Case {
        const char* what;
        Bytes journal;
        bool completes;
    };
    Bytes cut = EncodeJournal(TwoFiles());
    // Takes three of the four end mark letters and leaves the entries and the checksum complete,
    // so the missing mark alone must get the journal dropped.
    cut.resize(cut.size() - 3);
    const std::vector<Case> cases = {
        {"whole", EncodeJournal(TwoFiles()), true},
        {"cut off", cut, false},
        // An earlier version's journal names the files as they are spelled on disk.
        {"first layout",
         testing::FirstLayoutJournal({{1, "ABCDEKEY.DB", "", {1, 2, 0xAA, 0xBB, 5}}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The first-layout case names this file ABCDEKEY.DB, so it completes only if journal names
        // are matched to the disk regardless of case.
        WriteBytes(dir / "ABCDEkey.db", {1, 2, 3, 4, 5});
        WriteBytes(dir / "ABCDEpnt.db", {9, 9, 9, 9});
        WriteBytes(dir / "ABCDEwal.jnl", c.journal);
        DiskFiles files;
        const SetFiles set(files, (dir / "ABCDE").string());
        // Prepare settles a leftover journal: a whole one is applied, a cut one is ignored, and
        // the journal file is gone afterwards either way.
        ASSERT_TRUE(set.Prepare().ok());
        EXPECT_FALSE(fs::exists(dir / "ABCDEwal.jnl"));
        EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db"),
                  c.completes ? (Bytes{1, 2, 0xAA, 0xBB, 5}) : (Bytes{1, 2, 3, 4, 5}));
        // The journal's fourth byte tells the layouts apart. The '2' journal carries the Size
        // entry that cuts this file to 1 byte; the first-layout one touches the key file alone, so
        // 4 bytes remain.
        EXPECT_EQ(ReadBytes(dir / "ABCDEpnt.db").size(),
                  c.completes && c.journal[3] == '2' ? 1u : 4u);
        EXPECT_TRUE(set.TakeNotices().empty());
    }
}

TEST(SetTransaction, WritesLandAtCommitOnlyAndOnlyWhereTheyChangeSomething) {
    TempDir dir;
    WriteBytes(dir / "ABCDEKEY.DB", Bytes(100, 7));
    WriteBytes(dir / "ABCDETEM.DB", Bytes(10, 0));
    DiskFiles files;
    const SetFiles set(files, (dir / "ABCDE").string());
    {
        SetTransaction tx = set.Begin();
        // Positions count from one, so the four bytes cover indexes 10 to 13. The file is all
        // sevens, and index 12 is the one that changes.
        ASSERT_TRUE(tx.Write(SetFile::Key, 11, Bytes{7, 7, 1, 7}).ok());
        ASSERT_TRUE(tx.Write(SetFile::Team, 11, Bytes{5}).ok());  // at the end: grows the file
        EXPECT_FALSE(tx.Write(SetFile::Team, 13, Bytes{5}).ok()); // would leave a hole
        EXPECT_EQ((*set.View(SetFile::Key))[12], 1);              // the operation sees it
        EXPECT_EQ(ReadBytes(dir / "ABCDEKEY.DB")[12], 7);         // the disk does not yet
        EXPECT_FALSE(tx.Commit().ok()); // the refused write spoils the whole operation
    }
    EXPECT_EQ(ReadBytes(dir / "ABCDEKEY.DB"), Bytes(100, 7));
    EXPECT_EQ(ReadBytes(dir / "ABCDETEM.DB").size(), 10u);
    {
        SetTransaction tx = set.Begin();
        ASSERT_TRUE(tx.Write(SetFile::Key, 11, Bytes{7, 7, 1, 7}).ok());
        SetTransaction joined = set.Begin(); // as a save inside a sort
        ASSERT_TRUE(joined.Write(SetFile::Team, 11, Bytes{5}).ok());
        // Committing the joined transaction does not reach the disk: the team file keeps its 10
        // bytes until the outer Commit lands both writes.
        ASSERT_TRUE(joined.Commit().ok());
        EXPECT_EQ(ReadBytes(dir / "ABCDETEM.DB").size(), 10u);
        ASSERT_TRUE(tx.Commit().ok());
    }
    Bytes key(100, 7);
    key[12] = 1;
    EXPECT_EQ(ReadBytes(dir / "ABCDEKEY.DB"), key);
    EXPECT_EQ(ReadBytes(dir / "ABCDETEM.DB").size(), 11u);
    EXPECT_FALSE(fs::exists(dir / "ABCDEWAL.JNL"));
    EXPECT_EQ(set.OwnPath(kJournalName).filename(), "ABCDEWAL.JNL"); // the set's own case
}

// fork() and mkfifo(): Windows has its own cases in windows_files_test.cpp.
#ifndef _WIN32
TEST(SetFiles, ASecondProgramIsRefusedWhileTheSetIsOpen) {
    TempDir dir;
    WriteBytes(dir / "ABCDEkey.db", {1, 2, 3, 4});
    DiskFiles files;
    const SetFiles set(files, (dir / "ABCDE").string());
    // This set stays in scope to the end of the test, so the lock is still held when the child
    // process tries.
    ASSERT_TRUE(set.Prepare().ok());
    // The same run may open the set again (a window reopened); another process may not.
    const SetFiles again(files, (dir / "ABCDE").string());
    EXPECT_TRUE(again.Prepare().ok());
    auto otherProcess = [&] {
        const pid_t child = fork();
        if (child == 0) {
            DiskFiles own;
            const SetFiles other(own, (dir / "ABCDE").string());
            const Status st = other.Prepare();
            const bool refused =
                !st && st.error().message.find("in use by another program") != std::string::npos;
            const bool written = other.Write(SetFile::Key, 1, Bytes{9}).ok();
            // 0 means refused with the expected message and no write, 1 means Prepare succeeded, 2
            // covers the other failures. _exit is used because the child is a copy of the test
            // runner and must not run its exit handlers or destructors.
            _exit(refused && !written ? 0 : st ? 1 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(otherProcess(), 0);
    EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db"), (Bytes{1, 2, 3, 4}));
}

TEST(DiskFiles, RefusesWhatIsNotAFileBeforeReadingIt) {
    TempDir dir;
    fs::create_directory(dir / "ABCDEkey.db");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "ABCDEtem.db").c_str(), 0600), 0);
    DiskFiles files;
    const SetFiles set(files, (dir / "ABCDE").string());
    struct Case {
        SetFile file;
        const char* why;
    };
    for (const Case c :
         {Case{SetFile::Key, "(it is a directory)"}, Case{SetFile::Team, "(it is not a file)"}}) {
        const auto read = set.ReadAll(c.file);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().message.find("cannot be opened for reading " + std::string(c.why)),
                  std::string::npos)
            << read.error().message;
        EXPECT_FALSE(files.ReadAll(set.Path(c.file)).ok());
        EXPECT_FALSE(set.TakeWorkingCopy(c.file).ok());
    }
    EXPECT_FALSE(fs::exists(dir / "ABCDEtem.tmp"));
}
#endif

TEST(WholeFiles, AFailedCopyLeavesEveryTargetAsItWas) {
    TempDir dir;
    WriteBytes(dir / "a", {1});
    WriteBytes(dir / "b", {2});
    fs::create_directory(dir / "b.new"); // the second staging file cannot be made
    DiskFiles files;
    const Status st =
        ReplaceWholeFiles(files, {{dir / "a", Bytes{10, 10}}, {dir / "b", Bytes{20, 20}}});
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(ReadBytes(dir / "a"), Bytes{1});
    EXPECT_EQ(ReadBytes(dir / "b"), Bytes{2});
    // The first staging file was made before the second one failed, so the failed call has to
    // clear it away.
    EXPECT_FALSE(fs::exists(dir / "a.new"));
    fs::remove(dir / "b.new");
    // With the obstacle gone the same targets are replaced. Empty contents are valid: b is
    // emptied, not skipped.
    ASSERT_TRUE(ReplaceWholeFiles(files, {{dir / "a", Bytes{10, 10}}, {dir / "b", Bytes{}}}).ok());
    EXPECT_EQ(ReadBytes(dir / "a"), (Bytes{10, 10}));
    EXPECT_EQ(ReadBytes(dir / "b"), Bytes{});
}

} // namespace
} // namespace rinkwright
