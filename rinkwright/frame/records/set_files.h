#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/file_access.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_file_names.h"
#include "rinkwright/frame/records/set_transaction.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

class RecordIndex;
struct SetState;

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

    // How an unfinished "Use as default" found in the journal is answered; without an
    // answer it waits, and the set cannot be used until it is answered.
    void ConfirmDefaultSetWith(ConfirmDefaultSet confirm) const;
    // What the user should hear about the journal since the last call: a journal that was
    // refused or declined, and where it was kept.
    std::vector<std::string> TakeNotices() const;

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

private:
    std::unique_ptr<SetState> state_;
};

} // namespace rinkwright
