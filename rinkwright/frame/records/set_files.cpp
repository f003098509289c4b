/*
 * Lets callers read, write, index and back up one database set, over a shared state that holds the
 * names, open files and lock. A read goes through View, which settles the lock and journal and
 * then fetches the file's current bytes; ReadAll, Read and Index build on it. Changes go through a
 * transaction from Begin, which Write and the restore methods open for themselves. A transaction
 * points into the same state, so it must not outlive the set.
 */
#include "rinkwright/frame/records/set_files.h"

#include "rinkwright/frame/records/file_errors.h"
#include "rinkwright/frame/records/name_matching.h"
#include "rinkwright/frame/records/record_index.h"
#include "rinkwright/frame/records/set_state.h"
#include "rinkwright/frame/records/whole_files.h"

#include <system_error>
#include <utility>

namespace rinkwright {
namespace fs = std::filesystem;
using file_errors::FileError;
using file_errors::ShortFile;

// Only splits the path: "/data/ABCDE" becomes the directory "/data" and the prefix "ABCDE". The
// set keeps a plain pointer to the FileAccess object, which must therefore outlive it.
SetFiles::SetFiles(FileAccess& files, std::string databasePath)
    : state_(std::make_unique<SetState>()) {
    state_->files = &files;
    state_->databasePath = std::move(databasePath);
    const fs::path p = PathFromUtf8(state_->databasePath);
    state_->directory = p.parent_path();
    state_->prefix = Utf8FromPath(p.filename());
}

// Defined here because the header only declares SetState, and unique_ptr needs the full type to
// delete it.
SetFiles::~SetFiles() = default;

const std::string& SetFiles::DatabasePath() const {
    return state_->databasePath;
}

FileAccess& SetFiles::Files() const {
    return *state_->files;
}

Status SetFiles::Prepare() const {
    return state_->Prepare();
}

void SetFiles::ConfirmDefaultSetWith(ConfirmDefaultSet confirm) const {
    state_->confirmDefaultSet = std::move(confirm);
}

std::vector<std::string> SetFiles::TakeNotices() const {
    return std::exchange(state_->notices, {});
}

fs::path SetFiles::Path(SetFile file, Copy copy) const {
    return state_->PathOf(file, copy);
}

fs::path SetFiles::OwnPath(std::string_view suffix) const {
    return state_->Own(suffix);
}

bool SetFiles::Owns(const fs::path& path) const {
    std::vector<fs::path> own;
    for (SetFile f : kAllSetFiles) {
        own.push_back(Path(f));
        if (HasWorkingCopy(f)) {
            own.push_back(Path(f, Copy::Working));
        }
    }
    own.push_back(OwnPath(kJournalName));
    std::error_code ec;
    // A failure here is kept in ec and switches off only the comparison by name; the comparison on
    // disk still runs.
    const fs::path wanted = fs::absolute(path, ec).lexically_normal();
    for (const fs::path& mine : own) {
        // The same file under another name (a link, "..", a folder reached twice).
        if (std::error_code same; fs::equivalent(path, mine, same)) {
            return true;
        }
        // A name not on disk yet: the set would take it for its own.
        std::error_code absolute;
        const fs::path normal = fs::absolute(mine, absolute).lexically_normal();
        if (!ec && !absolute && normal.parent_path() == wanted.parent_path() &&
            SameIgnoringCase(normal.filename().string(), wanted.filename().string())) {
            return true;
        }
    }
    return false;
}

std::string SetFiles::DisplayName(SetFile file, Copy copy) const {
    return Utf8FromPath(Path(file, copy).filename());
}

void SetFiles::Reload() const {
    // A running operation still needs its handles and held contents to commit, so the call does
    // nothing then.
    if (state_->depth > 0) {
        return;
    }
    for (SetState::Held& h : state_->held) {
        h.handle.reset();
    }
    state_->ForgetNames();
}

Result<ByteView> SetFiles::View(SetFile file) const {
    if (auto st = state_->Prepare(); !st) {
        return st.error();
    }
    auto current = state_->Current(file);
    if (!current) {
        return current.error();
    }
    return ByteView((*current)->content);
}

Result<Bytes> SetFiles::ReadAll(SetFile file) const {
    auto view = View(file);
    if (!view) {
        return view.error();
    }
    return Bytes(view->begin(), view->end());
}

Result<Bytes> SetFiles::Read(SetFile file, std::uint64_t position, std::size_t count) const {
    auto view = View(file);
    if (!view) {
        return view.error();
    }
    // Subtracting instead of adding keeps huge values from wrapping: in a file of 10 bytes,
    // position 8 with count 3 fits since 10 - 7 = 3, while count 4 is refused. Position 11 with
    // count 0 yields an empty result.
    if (position < 1 || position - 1 > view->size() || count > view->size() - (position - 1)) {
        return ShortFile(Path(file), position, count, view->size());
    }
    const auto from = view->begin() + static_cast<std::ptrdiff_t>(position - 1);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(count));
}

Status SetFiles::Write(SetFile file, std::uint64_t position, ByteView bytes) const {
    SetTransaction tx = Begin();
    // Returning early destroys the uncommitted transaction, which drops the write, or marks the
    // outer operation as failed if this one joined it.
    if (auto st = tx.Write(file, position, bytes); !st) {
        return st;
    }
    return tx.Commit();
}

Result<const RecordIndex*> SetFiles::Index() const {
    auto key = View(SetFile::Key);
    if (!key) {
        return key.error();
    }
    state_->index.Update(*key);
    return &state_->index;
}

// Only the outermost operation clears leftovers and prepares the set. Begin cannot return an
// error, so a failed Prepare is kept in the state and comes back from the transaction's Write,
// Replace or Commit.
SetTransaction SetFiles::Begin() const {
    if (state_->depth == 0) {
        state_->Discard();
        if (auto st = state_->Prepare(); !st) {
            state_->failed = st.error();
        }
    }
    ++state_->depth;
    return SetTransaction(state_.get());
}

Status SetFiles::TakeWorkingCopy(SetFile file) const {
    return TakeWorkingCopies(std::span<const SetFile>(&file, 1));
}

Status SetFiles::TakeWorkingCopies(std::span<const SetFile> which) const {
    if (auto st = state_->Prepare(); !st) {
        return st;
    }
    // The contents are all read and copied before the first file is replaced, so an unreadable set
    // file leaves the working copies untouched. During an operation the copies hold its
    // uncommitted bytes.
    std::vector<WholeFile> copies;
    for (SetFile f : which) {
        auto view = View(f);
        if (!view) {
            return view.error();
        }
        copies.push_back({Path(f, Copy::Working), Bytes(view->begin(), view->end())});
    }
    return ReplaceWholeFiles(Files(), copies);
}

Status SetFiles::RestoreWorkingCopy(SetFile file) const {
    return RestoreWorkingCopies(std::span<const SetFile>(&file, 1));
}

Status SetFiles::RestoreWorkingCopies(std::span<const SetFile> which,
                                      std::optional<SetFile>* unreadable) const {
    // The copies are read before the operation begins, so a missing one ends the call with the set
    // unchanged and no operation marked as failed.
    std::vector<Bytes> copies;
    for (SetFile f : which) {
        auto bytes = Files().ReadAll(Path(f, Copy::Working));
        if (!bytes) {
            if (unreadable != nullptr) {
                *unreadable = f;
            }
            return bytes.error();
        }
        copies.push_back(std::move(*bytes));
    }
    SetTransaction tx = Begin();
    for (std::size_t i = 0; i < which.size(); ++i) {
        if (auto st = tx.Replace(which[i], copies[i]); !st) {
            return st;
        }
    }
    return tx.Commit();
}

Status SetFiles::RemoveWorkingCopy(SetFile file) const {
    const fs::path copy = Path(file, Copy::Working);
    if (!Files().Exists(copy)) {
        return Ok();
    }
    return Files().Remove(copy);
}

} // namespace rinkwright
