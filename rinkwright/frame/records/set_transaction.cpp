/*
 * Collects the changes of an operation in memory and lands them through a journal. Nested
 * transactions share one state and a depth count; their writes alter the held contents and record
 * the changed ranges, and the outermost Commit carries them to disk. There the ranges become
 * journal entries, the journal is synced, the files are changed, and the journal is removed. The
 * first failure sticks to the whole operation, so the outermost Commit returns it instead of
 * writing.
 */
#include "rinkwright/frame/records/set_transaction.h"

#include "rinkwright/frame/records/file_errors.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/set_state.h"
#include "rinkwright/frame/records/whole_files.h"

#include <set>
#include <system_error>

namespace rinkwright {
namespace fs = std::filesystem;
using file_errors::FileError;

// The changed contents stay in memory but lose inOperation, so the next read loads the file from
// disk again. Handles, names and depth are left alone.
void SetState::Discard() {
    for (Held& h : held) {
        h.inOperation = false;
        h.resized = false;
        h.dirty.clear();
    }
    renames.clear();
    failed.reset();
}

// Ranges are half-open and kept at least one byte apart, so a new one is merged with those it
// overlaps or touches. Adding 4..10 to {0..4, 10..12} first joins 0..4, then absorbs 10..12 and
// leaves 0..12.
void SetState::MarkDirty(std::map<std::uint64_t, std::uint64_t>& dirty, std::uint64_t a,
                         std::uint64_t b) {
    auto it = dirty.upper_bound(a);
    if (it != dirty.begin()) {
        auto before = std::prev(it);
        if (before->second >= a) {
            a = before->first;
            b = std::max(b, before->second);
            it = dirty.erase(before);
        }
    }
    while (it != dirty.end() && it->first <= b) {
        b = std::max(b, it->second);
        it = dirty.erase(it);
    }
    dirty.emplace(a, b);
}

Status SetState::Write(SetFile file, std::uint64_t position, ByteView bytes) {
    auto current = Current(file);
    if (!current) {
        return current.error();
    }
    Held& h = **current;
    h.inOperation = true;
    const std::uint64_t size = h.content.size();
    // Position size + 1 is allowed so that a write can append. Testing for 0 first keeps position
    // - 1 from wrapping.
    if (position < 1 || position - 1 > size) {
        return FileError(PathOf(file, Copy::Set),
                         "cannot write at position " + std::to_string(position) +
                             ", past the end of the file (" + std::to_string(size) + " bytes)");
    }
    const std::size_t offset = static_cast<std::size_t>(position - 1);
    // The added tail is marked as a whole, since its fresh bytes may happen to equal the new ones
    // and the comparison below would skip them. Writing 4 bytes at position 99 of a 100-byte file
    // gives offset 98, size 102 and the range 100..102.
    if (offset + bytes.size() > h.content.size()) {
        h.content.resize(offset + bytes.size());
        MarkDirty(h.dirty, size, offset + bytes.size());
    }
    // Only the runs that differ are written; runs a few bytes apart go as one.
    constexpr std::size_t kJoin = 8;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (h.content[offset + i] == bytes[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        std::size_t lastDiff = i;
        // Differences at 0 and 8 are 8 apart and go in one run; with 0 and 9 the scan stops at 9
        // and the first run is byte 0 alone. Equal bytes after the last difference are left out.
        while (end < bytes.size() && end - lastDiff <= kJoin) {
            if (h.content[offset + end] != bytes[end]) {
                lastDiff = end;
            }
            ++end;
        }
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                  bytes.begin() + static_cast<std::ptrdiff_t>(lastDiff + 1),
                  h.content.begin() + static_cast<std::ptrdiff_t>(offset + i));
        MarkDirty(h.dirty, offset + i, offset + lastDiff + 1);
        i = lastDiff + 1;
    }
    return Ok();
}

Status SetState::Replace(SetFile file, ByteView bytes) {
    Held& h = Of(file);
    h.content.assign(bytes.begin(), bytes.end());
    h.inOperation = true;
    // The old content is not read. This flag makes Commit record the new length, and it alone
    // marks a file replaced by nothing as changed, since that leaves no dirty range.
    h.resized = true;
    h.dirty.clear();
    if (!h.content.empty()) {
        h.dirty.emplace(0, h.content.size());
    }
    return Ok();
}

Status SetState::Commit() {
    Journal planned;
    std::vector<SetFile> touched;
    for (SetFile f : kAllSetFiles) {
        Held& h = Of(f);
        if (h.dirty.empty() && !h.resized) {
            continue;
        }
        touched.push_back(f);
        const JournalPlace place{JournalPlace::Area::SetFile, static_cast<std::uint8_t>(f)};
        for (const auto& [a, b] : h.dirty) {
            JournalEntry e;
            e.kind = JournalEntry::Kind::Write;
            e.place = place;
            e.offset = a;
            e.bytes.assign(h.content.begin() + static_cast<std::ptrdiff_t>(a),
                           h.content.begin() + static_cast<std::ptrdiff_t>(b));
            planned.entries.push_back(std::move(e));
        }
        if (h.resized) {
            JournalEntry e;
            e.kind = JournalEntry::Kind::Size;
            e.place = place;
            e.offset = h.content.size();
            planned.entries.push_back(std::move(e));
        }
    }
    for (const DefaultSetRename& r : renames) {
        std::error_code ec;
        const fs::path folder = fs::absolute(r.target, ec).parent_path();
        // The journal holds a single default-set folder, and its rename entries carry just an
        // index, so targets in two folders could not be told apart.
        if (!planned.defaultSetFolder.empty() && folder != planned.defaultSetFolder) {
            Discard();
            return Fail("one operation can replace the files of one default set only");
        }
        planned.defaultSetFolder = folder;
        JournalEntry e;
        e.kind = JournalEntry::Kind::Rename;
        e.place = {JournalPlace::Area::DefaultSet, r.index};
        planned.entries.push_back(std::move(e));
    }
    // Writes that matched the existing bytes leave no entries, so such an operation succeeds
    // without a journal or write access.
    if (planned.entries.empty()) {
        Discard();
        return Ok();
    }
    if (auto st = CheckWritable(touched); !st) {
        Discard();
        return Fail(st.error().message + ". Nothing has been changed");
    }

    // Until the journal is on disk, nothing has changed.
    const fs::path journal = Own(kJournalName);
    const Bytes bytes = EncodeJournal(planned);
    Status st = Ok();
    if (auto file = files->Open(journal, OpenMode::Create); !file) {
        st = file.error();
    } else if (st = (*file)->WriteAt(0, bytes); st) {
        st = (*file)->Sync();
    }
    if (st) {
        // Makes the journal's directory entry durable; without it a crash during Apply could leave
        // half-changed files and no journal.
        st = files->SyncDirectory(directory);
    }
    if (!st) {
        (void)files->Remove(journal);
        Discard();
        return st;
    }

    // From here on the operation happens: if a write fails now, the journal stays and
    // the next start completes it.
    st = Apply(touched);
    // Entries hold absolute offsets, full bytes and final sizes, so repeating a write or resize
    // that already went through gives the same file.
    if (!st) {
        // One more try from the journal itself before giving up for this run.
        st = ReplayJournal(
            *files, [this](SetFile file, Copy copy) { return PathOf(file, copy); }, planned);
    }
    if (st) {
        st = files->Remove(journal);
    }
    Discard();
    // Also reached when only removing the journal failed. Setting journalPending and dropping the
    // handles makes the next Prepare settle the journal before the files are opened again.
    if (!st) {
        journalPending = true;
        for (Held& h : held) {
            h.handle.reset();
        }
        return Fail(st.error().message +
                    ". The change is kept in the database's journal and will be completed "
                    "when the database is opened again");
    }
    return Ok();
}

Status SetState::CheckWritable(const std::vector<SetFile>& touched) {
    for (SetFile f : touched) {
        Held& h = Of(f);
        if (h.writable) {
            continue;
        }
        auto opened = files->Open(PathOf(f, Copy::Set), OpenMode::Update);
        if (!opened) {
            return opened.error();
        }
        h.handle = std::move(*opened);
        h.writable = true;
    }
    std::set<fs::path> folders{directory};
    for (const DefaultSetRename& r : renames) {
        folders.insert(r.target.parent_path());
    }
    for (const fs::path& folder : folders) {
        if (auto st = files->CanChangeEntries(folder); !st) {
            return st;
        }
    }
    return Ok();
}

Status SetState::Apply(const std::vector<SetFile>& touched) {
    for (SetFile f : touched) {
        Held& h = Of(f);
        for (const auto& [a, b] : h.dirty) {
            if (auto st = h.handle->WriteAt(
                    a, ByteView(h.content.data() + a, static_cast<std::size_t>(b - a)));
                !st) {
                return st;
            }
        }
        // Truncating removes what the old file had beyond the new end: 100 bytes replaced by 60
        // are written as 0..60, then cut to 60.
        if (h.resized) {
            if (auto st = h.handle->Truncate(h.content.size()); !st) {
                return st;
            }
        }
    }
    std::set<fs::path> directories;
    for (const DefaultSetRename& r : renames) {
        if (auto st = files->Rename(StagingPath(r.target), r.target); !st) {
            return st;
        }
        directories.insert(r.target.parent_path());
    }
    // The syncs must finish before Apply returns, because Commit then removes the journal and a
    // lost write could no longer be repeated.
    for (SetFile f : touched) {
        if (auto st = Of(f).handle->Sync(); !st) {
            return st;
        }
    }
    for (const fs::path& d : directories) {
        if (auto st = files->SyncDirectory(d); !st) {
            return st;
        }
    }
    return Ok();
}

SetTransaction::SetTransaction(SetState* state) : state_(state) {}

SetTransaction::SetTransaction(SetTransaction&& other) noexcept
    : state_(other.state_), open_(other.open_) {
    // The moved-from object no longer counts, so the depth is lowered once for each Begin.
    other.open_ = false;
}

SetTransaction::~SetTransaction() {
    if (!open_) {
        return;
    }
    if (--state_->depth > 0) {
        // The operation this one joined cannot land without it.
        if (!state_->failed) {
            state_->failed = Fail("part of the change was abandoned");
        }
        return;
    }
    state_->Discard();
}

Status SetTransaction::Write(SetFile file, std::uint64_t position, ByteView bytes) {
    if (state_->failed) {
        return *state_->failed;
    }
    if (auto st = state_->Write(file, position, bytes); !st) {
        state_->failed = st.error();
        return st;
    }
    return Ok();
}

Status SetTransaction::Replace(SetFile file, ByteView bytes) {
    if (state_->failed) {
        return *state_->failed;
    }
    return state_->Replace(file, bytes);
}

// Only records the rename; Apply later moves the staging copy, which must exist by then, over the
// target.
void SetTransaction::ReplaceDefaultSetFile(const fs::path& target, std::size_t index) {
    state_->renames.push_back({target, static_cast<std::uint8_t>(index)});
}

Status SetTransaction::Commit() {
    if (!open_) {
        return Fail("the change was already committed");
    }
    // Cleared first so that the destructor does not lower the depth a second time.
    open_ = false;
    if (--state_->depth > 0) {
        // For a joined operation, success means only that nothing has failed so far; its writes
        // wait for the outermost Commit.
        if (state_->failed) {
            return *state_->failed;
        }
        return Ok();
    }
    if (state_->failed) {
        Error e = *state_->failed;
        state_->Discard();
        return e;
    }
    return state_->Commit();
}

} // namespace rinkwright
