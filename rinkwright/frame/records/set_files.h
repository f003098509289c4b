#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

// The files of a database set. Each is named DatabasePath + suffix + ".db", its working
// copy (where it has one) DatabasePath + suffix + ".tmp".
enum class SetFile {
    Key,
    Pointer,
    Attribute,
    Season,
    Career,
    TeamHistory,
    LatestGames,
    Team,
    Farm,
    Settings,
    Schedule,
};
inline constexpr std::size_t kSetFileCount = 11;

enum class Copy { Set, Working };

inline constexpr std::array kAllSetFiles = {
    SetFile::Key,    SetFile::Pointer,     SetFile::Attribute,   SetFile::Season,
    SetFile::Career, SetFile::TeamHistory, SetFile::LatestGames, SetFile::Team,
    SetFile::Farm,   SetFile::Settings,    SetFile::Schedule};

// The files that get working copies, in the order they are copied and restored.
inline constexpr std::array kWorkingCopyOrder = {
    SetFile::Attribute, SetFile::Career, SetFile::Farm, SetFile::Key,
    SetFile::Pointer,   SetFile::Season, SetFile::Team};

std::string_view SetFileSuffix(SetFile file); // "key", "pnt", ...
bool HasWorkingCopy(SetFile file);
// "key.db" or "key.tmp", as the lower-case canonical spelling.
std::string SetFileName(SetFile file, Copy copy = Copy::Set);

// The write-ahead journal of a set's operations: DatabasePath + this name, spelled in the
// case of the set's own files. It exists only while an operation is being committed.
inline constexpr std::string_view kJournalName = "wal.jnl";

// The game's default set: files without a prefix, named after their set file.
struct DefaultSetName {
    SetFile file;
    std::string_view name;
};
inline constexpr std::array<DefaultSetName, 9> kDefaultSetNames = {{
    {SetFile::Attribute, "att.db"},
    {SetFile::Career, "stats95.db"},
    {SetFile::TeamHistory, "carteams.db"},
    {SetFile::Farm, "farm.db"},
    {SetFile::Key, "key.db"},
    {SetFile::Pointer, "pointer.db"},
    {SetFile::Schedule, "schedule.db"},
    {SetFile::Season, "season.db"},
    {SetFile::Team, "teams.db"},
}};
std::string_view DefaultSetNameOf(SetFile file); // empty for a file the default set lacks

// One open file. Offsets here are 0-based; every call either does all it was asked or
// fails with the system's reason.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual Result<std::uint64_t> Size() const = 0;
    // Fills `into` from `offset`; fails unless every byte is there.
    virtual Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const = 0;
    virtual Status WriteAt(std::uint64_t offset, ByteView bytes) = 0;
    virtual Status Truncate(std::uint64_t size) = 0;
    // Flushes the file's data to the disk.
    virtual Status Sync() = 0;
};

// An advisory lock held for as long as the object lives.
class FileLock {
public:
    virtual ~FileLock() = default;
};

enum class OpenMode {
    Read,   // an existing regular file
    Update, // an existing regular file, for reading and writing
    Create, // created, or emptied when it is there
};

// The file-system services the program needs, behind an interface so that a test can make
// any one of them fail. The virtual calls are the whole of what reaches the system; the
// rest are built on them. Positions of the convenience calls are 1-based (position p is
// offset p - 1).
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // The names of the entries of a directory (empty when it cannot be read).
    virtual std::vector<std::string> List(const std::filesystem::path& directory) const = 0;
    // True for a regular file only.
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    // Anything that is not a regular file (a directory, a pipe, a device) is refused as a
    // file that cannot be read, before a byte is read from it.
    virtual Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                                   OpenMode mode) const = 0;
    // Replaces `to` in one step.
    virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removing a file that is not there succeeds.
    virtual Status Remove(const std::filesystem::path& path) = 0;
    // Makes the entries of a directory (new, renamed and removed files) durable.
    virtual Status SyncDirectory(const std::filesystem::path& directory) = 0;
    // An exclusive advisory lock on an existing file, taken without waiting. Within one
    // process the same file can be locked again; another process is refused.
    virtual Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) = 0;

    Result<Bytes> ReadAll(const std::filesystem::path& path) const;
    // Fails unless all `count` bytes are there.
    Result<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t position,
                         std::size_t count) const;
    // Writes into an existing file; a write may extend it but never start past its end.
    Status WriteAt(const std::filesystem::path& path, std::uint64_t position, ByteView bytes);
    // Creates or replaces a file with exactly these bytes; the old file stays whole until
    // the new one is complete on disk.
    Status WriteAll(const std::filesystem::path& path, ByteView bytes);
    Status CopyOver(const std::filesystem::path& from, const std::filesystem::path& to);
    Status CreateText(const std::filesystem::path& path, std::string_view text);
};

// The real file system (POSIX).
class DiskFiles final : public FileAccess {
public:
    std::vector<std::string> List(const std::filesystem::path& directory) const override;
    bool Exists(const std::filesystem::path& path) const override;
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) const override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status SyncDirectory(const std::filesystem::path& directory) override;
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) override;
};

// Whole files replaced together: each is written to a scratch file beside its target and
// flushed before any target is touched, so a failure while writing leaves every target as
// it was. Then the scratch files are renamed over the targets.
struct WholeFile {
    std::filesystem::path target;
    Bytes bytes;
};
// The scratch name a whole-file copy is written under before it replaces `target`.
std::filesystem::path StagingPath(const std::filesystem::path& target);
// Writes and flushes every staging file; on a failure removes those written and says why.
Status StageWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted);
Status ReplaceWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted);

// The game wrote its sets on a file system that ignores case, so ABCDEKEY.DB and
// abcdekey.db are the same set. Finds `name` in `directory` regardless of case; a name
// that is not there yet is spelled like the first of `siblings` that is (same case for the
// part after `prefixLength` characters, the sibling's own spelling of the prefix), or as
// given when none is.
std::filesystem::path MatchCase(const FileAccess& files, const std::filesystem::path& directory,
                                std::string_view name, std::size_t prefixLength,
                                const std::vector<std::string>& siblings);
// The same against a listing of the directory taken beforehand.
std::filesystem::path MatchCaseIn(const std::vector<std::string>& entries,
                                  const std::filesystem::path& directory, std::string_view name,
                                  std::size_t prefixLength,
                                  const std::vector<std::string>& siblings);

// DatabasePath of a chosen key file: its directory plus the first five characters of
// its own name.
std::string DatabasePathOf(const std::filesystem::path& keyFile);

class RecordIndex;
class SetTransaction;

// One open database set: DatabasePath (directory + five-character prefix) and the files
// named from it. The set keeps each file open once, its real names resolved once, and the
// record index of its key file up to date; it holds the set's lock from Prepare() on.
// Const means "the same set": reading and writing the files are const operations.
class SetFiles {
public:
    SetFiles(FileAccess& files, std::string databasePath);
    ~SetFiles();
    SetFiles(const SetFiles&) = delete;
    SetFiles& operator=(const SetFiles&) = delete;

    const std::string& DatabasePath() const;
    FileAccess& Files() const;

    // Takes the set's lock (on its key file) and completes or discards an operation an
    // earlier run left in the journal. Refused while another program has the set open.
    // Every write and read runs it first if nobody has.
    Status Prepare() const;

    // The path of a set file as it exists on disk, or as a new file would be spelled.
    std::filesystem::path Path(SetFile file, Copy copy = Copy::Set) const;
    // A file of the set's own that is not one of the game's, e.g. the journal.
    std::filesystem::path OwnPath(std::string_view suffix) const;
    // Whether `path` names one of the set's own files (a file of the game's, a working
    // copy, the journal) however it is spelled: relative, through a link, or in another
    // case, as the set itself finds its files regardless of case. What the program writes
    // for the user (a report) must never land on one of them.
    bool Owns(const std::filesystem::path& path) const;
    // The file name for messages: prefix + suffix, e.g. "ABCDEkey.db".
    std::string DisplayName(SetFile file, Copy copy = Copy::Set) const;
    // Forgets the resolved names and the open files, after files were put in by others.
    void Reload() const;

    // The bytes of a set file as they are now, including the writes of an operation that
    // is running. A view stays valid until that file is read or written again.
    Result<ByteView> View(SetFile file) const;
    Result<Bytes> ReadAll(SetFile file) const;
    Result<Bytes> Read(SetFile file, std::uint64_t position, std::size_t count) const;
    // One write, committed on its own.
    Status Write(SetFile file, std::uint64_t position, ByteView bytes) const;

    // Where the records of the three player files start, by the key file as it is now.
    Result<const RecordIndex*> Index() const;

    // Starts an operation; its writes land together at Commit() or not at all. An
    // operation started while another runs joins it and lands with it.
    SetTransaction Begin() const;

    // Set file over its working copy (Open), working copy over set file (Undo), removal of
    // the working copy (Quit; a missing one is skipped).
    Status TakeWorkingCopy(SetFile file) const;
    Status TakeWorkingCopies(std::span<const SetFile> files) const;
    Status RestoreWorkingCopy(SetFile file) const;
    // All of them in one operation: either every file is restored or none is. A working
    // copy that cannot be read is named in `unreadable`.
    Status RestoreWorkingCopies(std::span<const SetFile> files,
                                std::optional<SetFile>* unreadable = nullptr) const;
    Status RemoveWorkingCopy(SetFile file) const;

    struct State;

private:
    friend class SetTransaction;
    std::unique_ptr<State> state_;
};

// The writes of one operation. Dropped without Commit(), it leaves the files as they were.
class SetTransaction {
public:
    SetTransaction(SetTransaction&& other) noexcept;
    SetTransaction& operator=(SetTransaction&&) = delete;
    ~SetTransaction();

    // A positioned write (1-based); it may extend the file but not start past its end.
    // Only the bytes that differ from the file are written.
    Status Write(SetFile file, std::uint64_t position, ByteView bytes);
    // The whole file becomes `bytes`, written in full.
    Status Replace(SetFile file, ByteView bytes);
    // Renames a flushed staging file over its target as part of the operation.
    void RenameInto(const std::filesystem::path& staged, const std::filesystem::path& target);

    // Journals the writes, flushes the journal, makes the writes, flushes the files and
    // removes the journal. For an operation that joined another this only hands its writes
    // on. Fails without changing any file when the writes could not be journalled.
    Status Commit();

private:
    friend class SetFiles;
    explicit SetTransaction(SetFiles::State* state);
    SetFiles::State* state_;
    bool open_ = true;
};

// The default set at a typed path. The answer is used as typed with the file names
// appended directly, as the prompts ask for a path ending in a separator; names are
// matched regardless of case, like the set's own.
std::filesystem::path DefaultSetPath(const FileAccess& files, std::string_view typedPath,
                                     std::string_view name);

} // namespace rinkwright
