/*
 * Runs the set's file layer on real temporary folders, from plain disk access up to transactions
 * and leftover journals. SetFiles turns a typed prefix and a file kind into a path and does its
 * work through a FileAccess, which is either DiskFiles or the ReadOnlyFiles wrapper below that
 * turns chosen calls down. The tests then look at the folder directly, since what matters is which
 * bytes and names are on the disk after a success or a failure. Positions count from one
 * throughout, and a write may extend a file but not skip past its end.
 */
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/file_errors.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace rinkwright {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(SetFileNames, FollowTheSuffixesAndWorkingCopies) {
    EXPECT_EQ(SetFileName(SetFile::Pointer), "pnt.db");
    EXPECT_EQ(SetFileName(SetFile::Team, Copy::Working), "tem.tmp");
    int copies = 0;
    for (SetFile f : kAllSetFiles) {
        copies += HasWorkingCopy(f) ? 1 : 0;
    }
    // A change in which files get a working copy has to change this number as well.
    EXPECT_EQ(copies, 7);
    EXPECT_EQ(DefaultSetNameOf(SetFile::Career), "stats95.db");
    EXPECT_EQ(DefaultSetNameOf(SetFile::Settings), "");
    // Cuts the key file's suffix off and keeps the folder, which gives back the prefix that
    // SetFiles is built from.
    EXPECT_EQ(DatabasePathOf(std::filesystem::path("/x/y") / "ABCDEkey.db"),
              (std::filesystem::path("/x/y") / "ABCDE").string());
}

TEST(DiskFiles, ReadsAndWritesAtOneBasedPositions) {
    TempDir dir;
    const auto path = dir / "f.db";
    WriteBytes(path, {10, 11, 12, 13, 14});
    DiskFiles files;
    EXPECT_EQ(*files.ReadAt(path, 2, 3), (Bytes{11, 12, 13}));
    // Position 6 is just past the end of a five-byte file. Reading nothing there is allowed;
    // reading even one byte would not be.
    EXPECT_EQ(*files.ReadAt(path, 6, 0), Bytes{});
    // Positions 4 to 6 are asked for and the file ends at 5, so the read fails as a whole instead
    // of returning two bytes.
    const auto shortRead = files.ReadAt(path, 4, 3);
    ASSERT_FALSE(shortRead.ok());
    EXPECT_NE(shortRead.error().message.find(
                  "expected 3 bytes at position 4, but the file has only 5 bytes"),
              std::string::npos);
    // Positions start at one, so 0 is refused.
    EXPECT_FALSE(files.ReadAt(path, 0, 1).ok());

    ASSERT_TRUE(files.WriteAt(path, 5, Bytes{0xAA, 0xBB}).ok()); // may grow the file
    EXPECT_EQ(ReadBytes(path), (Bytes{10, 11, 12, 13, 0xAA, 0xBB}));
    // The file now has 6 bytes, so 7 is the last position where a write may start.
    EXPECT_FALSE(files.WriteAt(path, 8, Bytes{1}).ok()); // would leave a hole
    EXPECT_EQ(ReadBytes(path).size(), 6u);
    // WriteAt changes existing files only; a missing one is an error and is not created.
    EXPECT_FALSE(files.WriteAt(dir / "missing.db", 1, Bytes{1}).ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
}

TEST(DiskFiles, CopiesOverRemovesAndCreatesTextFiles) {
    TempDir dir;
    DiskFiles files;
    WriteBytes(dir / "a", {1, 2});
    WriteBytes(dir / "b", {9, 9, 9});
    // The target was longer than the source, so this also shows that no old third byte is left
    // behind.
    ASSERT_TRUE(files.CopyOver(dir / "a", dir / "b").ok());
    EXPECT_EQ(ReadBytes(dir / "b"), (Bytes{1, 2}));
    const auto failed = files.CopyOver(dir / "nothing", dir / "b");
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().message.find("nothing"), std::string::npos);
    ASSERT_TRUE(files.Remove(dir / "a").ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    // Removing a file that is already gone counts as success, so a cleanup can be repeated.
    EXPECT_TRUE(files.Remove(dir / "a").ok());
    ASSERT_TRUE(files.CreateText(dir / "r.txt", "one\r\ntwo\r\n").ok());
    // 3 + 2 + 3 + 2 = 10 bytes: the line ends are stored as given, with no second carriage return
    // added.
    EXPECT_EQ(ReadBytes(dir / "r.txt").size(), 10u);
}

// The game writes its sets in capitals on a system that ignores case; the same set must
// work whichever way its names are spelled.
TEST(SetFiles, FindsNamesRegardlessOfCaseAndSpellsNewFilesLikeTheSet) {
    struct Case {
        std::string onDisk;      // the key file as the set has it
        std::string typedPrefix; // the prefix as DatabasePath has it
        std::string workingCopy; // the key file's working copy as it will be created
    };
    const Case cases[] = {
        {"ABCDEkey.db", "ABCDE", "ABCDEkey.tmp"},
        {"ABCDEKEY.DB", "ABCDE", "ABCDEKEY.TMP"},
        {"ABCDEKEY.DB", "abcde", "ABCDEKEY.TMP"},
        {"abcdekey.db", "ABCDE", "abcdekey.tmp"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / c.onDisk, {1, 2, 3, 4});
        DiskFiles files;
        const SetFiles set(files, (dir / c.typedPrefix).string());
        // The path comes back as the disk spells it, even where the typed prefix differs in case.
        EXPECT_EQ(set.Path(SetFile::Key).filename(), c.onDisk);
        EXPECT_EQ(*set.Read(SetFile::Key, 2, 2), (Bytes{2, 3}));
        // The copy takes its spelling from the file found on disk, not from the prefix: abcde
        // typed over ABCDEKEY.DB gives ABCDEKEY.TMP.
        ASSERT_TRUE(set.TakeWorkingCopy(SetFile::Key).ok());
        EXPECT_TRUE(std::filesystem::exists(dir / c.workingCopy)) << c.workingCopy;
        // Changes the key file after the copy was taken, so the original bytes can come back only
        // from the working copy.
        ASSERT_TRUE(set.Write(SetFile::Key, 1, Bytes{7}).ok());
        ASSERT_TRUE(set.RestoreWorkingCopy(SetFile::Key).ok());
        EXPECT_EQ(ReadBytes(dir / c.onDisk), (Bytes{1, 2, 3, 4}));
        ASSERT_TRUE(set.RemoveWorkingCopy(SetFile::Key).ok());
        EXPECT_FALSE(std::filesystem::exists(dir / c.workingCopy));
        EXPECT_TRUE(set.RemoveWorkingCopy(SetFile::Key).ok()); // a missing copy is skipped
        // Only the set's own files were ever created.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(SetFiles, AMissingFileIsAnErrorNamingIt) {
    TempDir dir;
    DiskFiles files;
    const SetFiles set(files, (dir / "ABCDE").string());
    const auto r = set.ReadAll(SetFile::Farm);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("ABCDEfrm.db"), std::string::npos);
    EXPECT_FALSE(set.TakeWorkingCopy(SetFile::Farm).ok());
    // The source has to be found missing before the target is made, or an empty working copy would
    // stay behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "ABCDEfrm.tmp"));
}

// The disk as a user without write permission meets it: the named files cannot be opened
// for writing or created, the named folders not changed.
class ReadOnlyFiles final : public FileAccess {
public:
    // Keeps a reference only, so the wrapped access has to outlive this object.
    explicit ReadOnlyFiles(FileAccess& inner) : inner_(inner) {}
    // Paths are compared as spelled, without regard to the disk, so a test has to list a file
    // exactly as the set will ask for it.
    std::set<std::filesystem::path> files;
    std::set<std::filesystem::path> folders;

    std::vector<std::string> List(const std::filesystem::path& d) const override {
        return inner_.List(d);
    }
    bool Exists(const std::filesystem::path& p) const override { return inner_.Exists(p); }
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& p,
                                           OpenMode mode) const override {
        // Reading a listed file still works; the other open modes are refused before the real disk
        // is touched.
        if (mode != OpenMode::Read && files.count(p) != 0) {
            return file_errors::SystemError(p, "cannot be opened for writing", "Permission denied");
        }
        return inner_.Open(p, mode);
    }
    // Passed on even for listed paths, as are Remove, SyncDirectory and Lock. The refusals come
    // from Open and CanChangeEntries alone.
    Status Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return inner_.Rename(a, b);
    }
    Status Remove(const std::filesystem::path& p) override { return inner_.Remove(p); }
    Status SyncDirectory(const std::filesystem::path& d) override {
        return inner_.SyncDirectory(d);
    }
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& p) override {
        return inner_.Lock(p);
    }
    Status CanChangeEntries(const std::filesystem::path& d) const override {
        // Listed folders are refused in this query only; Open does not look at them. An operation
        // therefore has to ask here before it starts.
        if (folders.count(d) != 0) {
            return file_errors::SystemError(d, "cannot be changed", "Permission denied");
        }
        return Ok();
    }

private:
    FileAccess& inner_;
};

TEST(SetTransaction, AFileThatCannotBeWrittenStopsTheOperationBeforeAnythingIsJournalled) {
    TempDir dir;
    WriteBytes(dir / "ABCDEkey.db", Bytes(8, 1));
    WriteBytes(dir / "ABCDEtem.db", Bytes(8, 2));
    DiskFiles disk;
    ReadOnlyFiles files(disk);
    const SetFiles set(files, (dir / "ABCDE").string());
    struct Case {
        const char* what;
        // Sets up the refusal on the shared files object, which the set already refers to, so it
        // takes effect without building a new set.
        std::function<void()> refuse;
        const char* says;
    };
    const Case cases[] = {
        {"a read-only file", [&] { files.files = {dir / "ABCDEtem.db"}; }, "ABCDEtem.db"},
        {"a folder that cannot be changed", [&] { files.folders = {dir.path()}; },
         "cannot be changed (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.refuse();
        SetTransaction tx = set.Begin();
        ASSERT_TRUE(tx.Write(SetFile::Key, 1, Bytes{9}).ok());
        // The key file could be written and the team file could not. Commit has to check both
        // before changing either, or the key file would already hold the 9.
        ASSERT_TRUE(tx.Write(SetFile::Team, 1, Bytes{9}).ok());
        const Status st = tx.Commit();
        ASSERT_FALSE(st.ok());
        EXPECT_NE(st.error().message.find(c.says), std::string::npos) << st.error().message;
        EXPECT_NE(st.error().message.find("Nothing has been changed"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db"), Bytes(8, 1));
        EXPECT_EQ(ReadBytes(dir / "ABCDEtem.db"), Bytes(8, 2));
        EXPECT_FALSE(std::filesystem::exists(dir / "ABCDEwal.jnl"));
        // Nothing is left pending: once writable, the next operation lands.
        files.files.clear();
        files.folders.clear();
        // The failed transaction is still in scope here, yet this write reaches the disk at once,
        // so it has not joined the old operation.
        ASSERT_TRUE(set.Write(SetFile::Key, 2, Bytes{7}).ok());
        EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db")[1], 7);
        // Puts back the 1 that the next case expects to find in all eight bytes.
        ASSERT_TRUE(set.Write(SetFile::Key, 2, Bytes{1}).ok());
    }
}

TEST(SetFiles, AJournalThatCannotBeCompletedNamesTheFileAndWhatToDo) {
    TempDir dir;
    WriteBytes(dir / "ABCDEkey.db", Bytes(8, 1));
    JournalEntry write;
    write.place = {JournalPlace::Area::SetFile, static_cast<std::uint8_t>(SetFile::Key)};
    // The offset is left at its default, and the 5 lands in the file's first byte once the journal
    // is applied.
    write.bytes = {5};
    const Bytes journal = EncodeJournal({{}, {write}});
    WriteBytes(dir / "ABCDEwal.jnl", journal);
    DiskFiles disk;
    ReadOnlyFiles files(disk);
    files.files = {dir / "ABCDEkey.db"};
    {
        const SetFiles set(files, (dir / "ABCDE").string());
        // Even a read has to complete the pending journal first, since the key file alone would
        // show the state before the commit. When that fails, the read fails too.
        const auto read = set.ReadAll(SetFile::Key);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().message.find("ABCDEkey.db: cannot be opened for writing "
                                            "(Permission denied)"),
                  std::string::npos)
            << read.error().message;
        EXPECT_NE(read.error().message.find("make the file writable"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir / "ABCDEwal.jnl"), journal); // kept for later
    }
    files.files.clear();
    // A new set on the same folder finds the kept journal and finishes it, now that the key file
    // can be opened for writing.
    const SetFiles set(files, (dir / "ABCDE").string());
    ASSERT_TRUE(set.Prepare().ok());
    EXPECT_EQ(ReadBytes(dir / "ABCDEkey.db")[0], 5);
}

TEST(DefaultSet, NamesAreAppendedAsTypedAndMatchedRegardlessOfCase) {
    TempDir dir;
    WriteBytes(dir / "FARM.DB", {1});
    DiskFiles files;
    // The prefix is joined to the name as plain text, so the separator has to be part of it.
    const std::string typed = dir.path().string() + "/";
    EXPECT_EQ(DefaultSetPath(files, typed, "farm.db").filename(), "FARM.DB");
    // No pointer.db exists in any spelling, so the new name follows the capitals of the FARM.DB
    // already in the folder.
    EXPECT_EQ(DefaultSetPath(files, typed, "pointer.db").filename(), "POINTER.DB");
}

} // namespace
} // namespace rinkwright
