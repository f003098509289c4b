/*
 * Treats the files of one database, which share a directory and a name prefix, as a single unit.
 * Reads go through View, which first has Prepare take the lock and settle a leftover journal, then
 * loads the file into its buffer in State. Changes gather in those buffers under a SetTransaction,
 * with nested ones joined by a depth count; the outermost Commit writes a journal, applies the
 * changes to the files and removes the journal. Separate helpers replace whole files through
 * staged copies and find the spelling a name has on disk.
 */
#include "rinkwright/frame/records/set_files.h"

#include "rinkwright/frame/records/file_errors.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/record_index.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace rinkwright {
namespace fs = std::filesystem;
using file_errors::FileError;

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Digits and punctuation count as neither case, so "KEY.DB" passes, "Key.db" does not, and text
// without letters does not either.
bool IsUpperCaseText(std::string_view s) {
    const bool hasUpper =
        std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool hasLower =
        std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return hasUpper && !hasLower;
}

// An exact match wins over one that differs in case, which matters where the file system lets both
// names exist. An empty string means that nothing matched.
std::string FindIgnoringCase(const std::vector<std::string>& entries, std::string_view name) {
    for (const std::string& e : entries) {
        if (e == name) {
            return e;
        }
    }
    for (const std::string& e : entries) {
        if (SameIgnoringCase(e, name)) {
            return e;
        }
    }
    return {};
}

Error ShortFile(const fs::path& path, std::uint64_t position, std::size_t count,
                std::uint64_t size) {
    return FileError(path, "expected " + std::to_string(count) + " bytes at position " +
                               std::to_string(position) + ", but the file has only " +
                               std::to_string(size) + " bytes");
}

} // namespace

// The text between the set's prefix and the extension; changing one would keep the files of
// existing sets from being found. A value outside the enumerators gives an empty view.
std::string_view SetFileSuffix(SetFile file) {
    switch (file) {
    case SetFile::Key:
        return "key";
    case SetFile::Pointer:
        return "pnt";
    case SetFile::Attribute:
        return "att";
    case SetFile::Season:
        return "sea";
    case SetFile::Career:
        return "car";
    case SetFile::TeamHistory:
        return "crt";
    case SetFile::LatestGames:
        return "cur";
    case SetFile::Team:
        return "tem";
    case SetFile::Farm:
        return "frm";
    case SetFile::Settings:
        return "set";
    case SetFile::Schedule:
        return "sch";
    }
    return {};
}

bool HasWorkingCopy(SetFile file) {
    return std::find(kWorkingCopyOrder.begin(), kWorkingCopyOrder.end(), file) !=
           kWorkingCopyOrder.end();
}

std::string SetFileName(SetFile file, Copy copy) {
    return std::string(SetFileSuffix(file)) + (copy == Copy::Set ? ".db" : ".tmp");
}

std::string_view DefaultSetNameOf(SetFile file) {
    for (const auto& entry : kDefaultSetNames) {
        if (entry.file == file) {
            return entry.name;
        }
    }
    return {};
}

// --- FileAccess, built on the virtual calls ----------------------------------------------

Result<Bytes> FileAccess::ReadAll(const fs::path& path) const {
    auto file = Open(path, OpenMode::Read);
    if (!file) {
        return file.error();
    }
    auto size = (*file)->Size();
    if (!size) {
        return size.error();
    }
    Bytes bytes(static_cast<std::size_t>(*size));
    if (auto st = (*file)->ReadAt(0, bytes); !st) {
        return st.error();
    }
    return bytes;
}

// Positions given to FileAccess count from 1, while the OpenFile calls take offsets from 0.
Result<Bytes> FileAccess::ReadAt(const fs::path& path, std::uint64_t position,
                                 std::size_t count) const {
    auto file = Open(path, OpenMode::Read);
    if (!file) {
        return file.error();
    }
    auto size = (*file)->Size();
    if (!size) {
        return size.error();
    }
    // The order of the tests keeps the subtraction from wrapping: position - 1 is known to be at
    // most the size before it is taken from it. In a 100-byte file, position 91 allows 10 bytes
    // and refuses 11.
    if (position < 1 || position - 1 > *size || count > *size - (position - 1)) {
        return ShortFile(path, position, count, *size);
    }
    Bytes bytes(count);
    if (auto st = (*file)->ReadAt(position - 1, bytes); !st) {
        return st.error();
    }
    return bytes;
}

Status FileAccess::WriteAt(const fs::path& path, std::uint64_t position, ByteView bytes) {
    auto file = Open(path, OpenMode::Update);
    if (!file) {
        return file.error();
    }
    auto size = (*file)->Size();
    if (!size) {
        return size.error();
    }
    if (position < 1 || position - 1 > *size) {
        return FileError(path, "cannot write at position " + std::to_string(position) +
                                   ", past the end of the file (" + std::to_string(*size) +
                                   " bytes)");
    }
    return (*file)->WriteAt(position - 1, bytes);
}

// Going through a staging file means the target keeps its old content until the rename, so a
// failed write does not leave it half written.
Status FileAccess::WriteAll(const fs::path& path, ByteView bytes) {
    return ReplaceWholeFiles(*this, {WholeFile{path, Bytes(bytes.begin(), bytes.end())}});
}

Status FileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    auto bytes = ReadAll(from);
    if (!bytes) {
        return Fail(bytes.error().message + "; it cannot be copied to " + Utf8FromPath(to));
    }
    return WriteAll(to, *bytes);
}

Status FileAccess::CreateText(const fs::path& path, std::string_view text) {
    return WriteAll(path,
                    ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// --- DiskFiles ---------------------------------------------------------------------------

std::vector<std::string> DiskFiles::List(const fs::path& directory) const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec);
    // A failure ends the loop and leaves the names gathered so far, possibly none, without telling
    // the caller. MatchCase therefore tries the exact name as well.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(Utf8FromPath(it->path().filename()));
    }
    return names;
}

// --- whole files -------------------------------------------------------------------------

fs::path StagingPath(const fs::path& target) {
    // The staging file sits beside its target, so the later rename stays in one directory:
    // "key.db" is staged as "key.db.new".
    return target.parent_path() / PathFromUtf8(Utf8FromPath(target.filename()) + ".new");
}

// Writes and syncs the new contents under their staging names, leaving the targets alone. The
// first failure removes the staging files made so far, including the one that failed, so a caller
// need not clean up.
Status StageWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const fs::path staging = StagingPath(wanted[i].target);
        Status st = Ok();
        if (auto file = files.Open(staging, OpenMode::Create); !file) {
            st = file.error();
        } else if (st = (*file)->WriteAt(0, wanted[i].bytes); st) {
            st = (*file)->Sync();
        }
        if (!st) {
            for (std::size_t j = 0; j <= i; ++j) {
                (void)files.Remove(StagingPath(wanted[j].target));
            }
            return st;
        }
    }
    return Ok();
}

// All contents are staged before the first rename, so a failed write costs no target its old
// content. The renames then go one by one: if the third of five fails, the first two targets
// already hold their new content and the staging files of the last three are removed.
Status ReplaceWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted) {
    if (auto st = StageWholeFiles(files, wanted); !st) {
        return st;
    }
    std::set<fs::path> directories;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (auto st = files.Rename(StagingPath(wanted[i].target), wanted[i].target); !st) {
            for (std::size_t j = i; j < wanted.size(); ++j) {
                (void)files.Remove(StagingPath(wanted[j].target));
            }
            return st;
        }
        directories.insert(wanted[i].target.parent_path());
    }
    for (const fs::path& d : directories) {
        if (auto st = files.SyncDirectory(d); !st) {
            return st;
        }
    }
    return Ok();
}

// --- names -------------------------------------------------------------------------------

fs::path MatchCaseIn(const std::vector<std::string>& entries, const fs::path& directory,
                     std::string_view name, std::size_t prefixLength,
                     const std::vector<std::string>& siblings) {
    if (std::string found = FindIgnoringCase(entries, name); !found.empty()) {
        return directory / PathFromUtf8(found);
    }
    // A name not on disk copies the spelling of the first sibling that is: the prefix is taken as
    // written there, and the rest is capitalised if the sibling's rest is. With prefix length 5,
    // "hockysea.db" beside "HOCKYKEY.DB" becomes "HOCKYSEA.DB", and beside "Hockykey.db" it
    // becomes "Hockysea.db".
    for (const std::string& sibling : siblings) {
        const std::string found = FindIgnoringCase(entries, sibling);
        if (found.empty() || found.size() < prefixLength) {
            continue;
        }
        std::string spelled(found.substr(0, std::min(prefixLength, name.size())));
        std::string rest(name.substr(std::min(prefixLength, name.size())));
        if (IsUpperCaseText(std::string_view(found).substr(prefixLength))) {
            std::transform(rest.begin(), rest.end(), rest.begin(), Upper);
        }
        return directory / PathFromUtf8(spelled + rest);
    }
    return directory / PathFromUtf8(name);
}

fs::path MatchCase(const FileAccess& files, const fs::path& directory, std::string_view name,
                   std::size_t prefixLength, const std::vector<std::string>& siblings) {
    // The listing first: on a file system that ignores case the name as given exists too,
    // but the spelling wanted is the one on disk.
    const std::vector<std::string> entries = files.List(directory);
    if (std::string found = FindIgnoringCase(entries, name); !found.empty()) {
        return directory / PathFromUtf8(found);
    }
    const fs::path exact = directory / PathFromUtf8(name);
    if (files.Exists(exact)) {
        return exact; // in a folder that cannot be listed
    }
    return MatchCaseIn(entries, directory, name, prefixLength, siblings);
}

// Keeps the folder and the first five bytes of the file name: "/db/hockykey.db" is 15 bytes with
// an 11-byte name, so 15 - 11 + 5 = 9 are kept, "/db/hocky". A shorter name is kept whole.
std::string DatabasePathOf(const fs::path& keyFile) {
    const std::string full = Utf8FromPath(keyFile);
    const std::string own = Utf8FromPath(keyFile.filename());
    const std::size_t keep = full.size() - own.size() + std::min<std::size_t>(5, own.size());
    return full.substr(0, keep);
}

fs::path DefaultSetPath(const FileAccess& files, std::string_view typedPath,
                        std::string_view name) {
    // The two texts are joined without a separator, so a typed folder has to end in one; otherwise
    // its last part becomes the start of the file name.
    const fs::path joined = PathFromUtf8(std::string(typedPath) + std::string(name));
    std::vector<std::string> siblings;
    for (const auto& entry : kDefaultSetNames) {
        siblings.emplace_back(entry.name);
    }
    return MatchCase(files, joined.parent_path(), Utf8FromPath(joined.filename()), 0, siblings);
}

// --- SetFiles ----------------------------------------------------------------------------

struct SetFiles::State {
    FileAccess* files = nullptr;
    std::string databasePath;
    fs::path directory;
    std::string prefix;

    // Names, resolved against one listing of the directory.
    std::optional<std::vector<std::string>> listing;
    // Two places per file, the set's own path at 2 * slot and the working copy's right after it,
    // filled on first use.
    std::array<std::optional<fs::path>, kSetFileCount * 2> paths;
    std::map<std::string, fs::path, std::less<>> ownPaths;

    struct Held {
        std::unique_ptr<OpenFile> handle;
        Bytes content;
        bool inOperation = false; // `content` is the running operation's view of the file
        // Set when the whole content was replaced, so that Commit also sets the file's length,
        // which may be shorter than before.
        bool resized = false;
        // The ranges are half-open and neither overlap nor touch; MarkDirty keeps them so.
        std::map<std::uint64_t, std::uint64_t> dirty; // offset -> end of each changed range
    };
    std::array<Held, kSetFileCount> held;

    // Taken on the key file by the first Prepare that finds one, and held until this state is
    // destroyed.
    std::unique_ptr<FileLock> lock;
    bool prepared = false;
    bool journalPending = false; // a journal was left behind and must be settled first

    // The number of transactions open now. Only the one that brings it back to 0 commits or
    // discards.
    int depth = 0;
    // The first failure of the running operation; it stops further writes and makes the outermost
    // Commit refuse.
    std::optional<Error> failed;
    std::vector<std::pair<fs::path, fs::path>> renames;

    RecordIndex index;

    static std::size_t Slot(SetFile f) { return static_cast<std::size_t>(f); }
    Held& Of(SetFile f) { return held[Slot(f)]; }

    const std::vector<std::string>& Listing() {
        if (!listing) {
            listing = files->List(directory);
        }
        return *listing;
    }

    std::vector<std::string> Siblings() const {
        std::vector<std::string> siblings;
        siblings.reserve(kAllSetFiles.size());
        for (SetFile f : kAllSetFiles) {
            siblings.push_back(prefix + SetFileName(f, Copy::Set));
        }
        return siblings;
    }

    // The returned reference lasts until ForgetNames empties the table, so a caller that may
    // trigger that has to copy the path, as Prepare does.
    const fs::path& PathOf(SetFile file, Copy copy) {
        auto& slot = paths[Slot(file) * 2 + (copy == Copy::Set ? 0 : 1)];
        if (!slot) {
            slot = MatchCaseIn(Listing(), directory, prefix + SetFileName(file, copy),
                               prefix.size(), Siblings());
        }
        return *slot;
    }

    const fs::path& Own(std::string_view suffix) {
        auto it = ownPaths.find(suffix);
        if (it == ownPaths.end()) {
            it = ownPaths
                     .emplace(std::string(suffix),
                              MatchCaseIn(Listing(), directory, prefix + std::string(suffix),
                                          prefix.size(), Siblings()))
                     .first;
        }
        return it->second;
    }

    void ForgetNames() {
        listing.reset();
        paths.fill(std::nullopt);
        ownPaths.clear();
    }

    // The file opened once; a name that no longer opens is looked up again.
    Result<OpenFile*> Handle(SetFile file) {
        Held& h = Of(file);
        if (h.handle) {
            return h.handle.get();
        }
        // The first pass may use a remembered spelling; if the file opens in neither mode, the
        // names are forgotten and the second pass lists the directory afresh. Opening for reading
        // alone is accepted so that a file closed to writing can still be viewed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (auto opened = files->Open(PathOf(file, Copy::Set), OpenMode::Update)) {
                h.handle = std::move(*opened);
                return h.handle.get();
            }
            if (auto opened = files->Open(PathOf(file, Copy::Set), OpenMode::Read)) {
                h.handle = std::move(*opened);
                return h.handle.get();
            } else if (attempt == 1) {
                return opened.error();
            }
            ForgetNames();
        }
        return Fail("unreachable");
    }

    // The file as it is on disk now, or as the running operation has it.
    Result<Held*> Current(SetFile file) {
        Held& h = Of(file);
        // A running operation's buffer may hold changes not yet on disk, so it must not be loaded
        // again. Without an operation the file is reloaded on each call, which picks up outside
        // changes but also overwrites the bytes behind earlier views.
        if (h.inOperation) {
            return &h;
        }
        auto handle = Handle(file);
        if (!handle) {
            return handle.error();
        }
        auto size = (*handle)->Size();
        if (!size) {
            return size.error();
        }
        h.content.resize(static_cast<std::size_t>(*size));
        if (auto st = (*handle)->ReadAt(0, h.content); !st) {
            // A file replaced behind our back: open it again next time.
            h.handle.reset();
            return st.error();
        }
        if (depth > 0) {
            h.inOperation = true;
        }
        return &h;
    }

    // Takes the lock, then settles a journal left behind by an unfinished change. Once both have
    // succeeded it returns at once, until a failed Commit sets journalPending. Without a key file
    // it reports success but leaves `prepared` false, so the next call looks again.
    Status Prepare() {
        if (prepared && !journalPending) {
            return Ok();
        }
        if (!lock) {
            const fs::path key = PathOf(SetFile::Key, Copy::Set);
            if (!files->Exists(key)) {
                ForgetNames();
                if (!files->Exists(PathOf(SetFile::Key, Copy::Set))) {
                    return Ok(); // nothing to protect: reading will say what is missing
                }
            }
            auto taken = files->Lock(PathOf(SetFile::Key, Copy::Set));
            if (!taken) {
                return taken.error();
            }
            lock = std::move(*taken);
        }
        auto settled = SettleJournal(*files, Own(kJournalName));
        if (!settled) {
            journalPending = true;
            return Fail("An unfinished change to the database could not be completed: " +
                        settled.error().message);
        }
        if (*settled != JournalOutcome::None) {
            // Its files were written underneath us.
            for (Held& h : held) {
                h.handle.reset();
            }
            ForgetNames();
        }
        journalPending = false;
        prepared = true;
        return Ok();
    }

    // Forgets the pending changes without touching the disk. Handles stay open, and buffers are
    // loaded again at their next use because inOperation is off.
    void Discard() {
        for (Held& h : held) {
            h.inOperation = false;
            h.resized = false;
            h.dirty.clear();
        }
        renames.clear();
        failed.reset();
    }

    // Adds the range [a, b) and merges it with those it overlaps or touches, so that a byte is
    // journalled and written once. With 10-20 present, adding 20-25 leaves 10-25, while adding
    // 5-12 leaves 5-20.
    static void MarkDirty(std::map<std::uint64_t, std::uint64_t>& dirty, std::uint64_t a,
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

    Status Write(SetFile file, std::uint64_t position, ByteView bytes) {
        auto current = Current(file);
        if (!current) {
            return current.error();
        }
        Held& h = **current;
        h.inOperation = true;
        const std::uint64_t size = h.content.size();
        if (position < 1 || position - 1 > size) {
            return FileError(PathOf(file, Copy::Set),
                             "cannot write at position " + std::to_string(position) +
                                 ", past the end of the file (" + std::to_string(size) + " bytes)");
        }
        const std::size_t offset = static_cast<std::size_t>(position - 1);
        // Growing fills the tail with zeros and marks it dirty as a whole. The comparison below
        // would miss new bytes that happen to be zero, and the file could come out short.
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
            // The run ends when the position looked at is more than eight past the last
            // difference: differences at 0 and 8 form one run of nine bytes, differences at 0 and
            // 9 form two runs.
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

    // The old content is neither read nor compared; the whole new content becomes one dirty range.
    // An empty replacement has no range, and `resized` alone makes Commit include the file and cut
    // it to nothing.
    Status Replace(SetFile file, ByteView bytes) {
        Held& h = Of(file);
        h.content.assign(bytes.begin(), bytes.end());
        h.inOperation = true;
        h.resized = true;
        h.dirty.clear();
        if (!h.content.empty()) {
            h.dirty.emplace(0, h.content.size());
        }
        return Ok();
    }

    // Turns the pending changes into journal entries, stores the journal, applies the changes and
    // then removes it. A failure before the journal is stored discards the operation; a later one
    // is retried from the entries and otherwise left to the journal.
    Status Commit() {
        std::vector<JournalEntry> entries;
        std::vector<SetFile> touched;
        for (SetFile f : kAllSetFiles) {
            Held& h = Of(f);
            if (h.dirty.empty() && !h.resized) {
                continue;
            }
            touched.push_back(f);
            // Set files are journalled by bare name, to be found in the set's directory; renames
            // use absolute paths and so do not depend on the current folder at replay.
            const std::string name = Utf8FromPath(PathOf(f, Copy::Set).filename());
            for (const auto& [a, b] : h.dirty) {
                JournalEntry e;
                e.kind = JournalEntry::Kind::Write;
                e.path = name;
                e.offset = a;
                e.bytes.assign(h.content.begin() + static_cast<std::ptrdiff_t>(a),
                               h.content.begin() + static_cast<std::ptrdiff_t>(b));
                entries.push_back(std::move(e));
            }
            if (h.resized) {
                JournalEntry e;
                e.kind = JournalEntry::Kind::Size;
                e.path = name;
                e.offset = h.content.size();
                entries.push_back(std::move(e));
            }
        }
        for (const auto& [from, to] : renames) {
            JournalEntry e;
            e.kind = JournalEntry::Kind::Rename;
            e.path = Utf8FromPath(fs::absolute(from));
            e.target = Utf8FromPath(fs::absolute(to));
            entries.push_back(std::move(e));
        }
        if (entries.empty()) {
            Discard();
            return Ok();
        }
        // Handles are opened before the journal exists: Apply uses them without checking, and a
        // file that cannot be opened must still leave the disk unchanged.
        for (SetFile f : touched) {
            if (auto handle = Handle(f); !handle) {
                Discard();
                return handle.error();
            }
        }

        // Until the journal is on disk, nothing has changed.
        const fs::path journal = Own(kJournalName);
        const Bytes bytes = EncodeJournal(entries);
        Status st = Ok();
        if (auto file = files->Open(journal, OpenMode::Create); !file) {
            st = file.error();
        } else if (st = (*file)->WriteAt(0, bytes); st) {
            st = (*file)->Sync();
        }
        // Syncing the file secures its bytes, syncing the directory secures its name. Both have to
        // come before the set's files change, or a crash could leave half-applied changes with no
        // journal to complete them.
        if (st) {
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
        if (!st) {
            // One more try from the journal itself before giving up for this run.
            st = ReplayJournal(*files, directory, entries);
        }
        // The journal goes only once the changes are in place. If it cannot be removed, that
        // counts as a failure too, and Prepare settles it later.
        if (st) {
            st = files->Remove(journal);
        }
        for (Held& h : held) {
            h.inOperation = false;
            h.resized = false;
            h.dirty.clear();
        }
        renames.clear();
        failed.reset();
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

    // Carries out the journalled changes through the open handles: writes and truncation file by
    // file, then renames, then syncs. Success is reported only after the syncs, because Commit
    // removes the journal next.
    Status Apply(const std::vector<SetFile>& touched) {
        for (SetFile f : touched) {
            Held& h = Of(f);
            for (const auto& [a, b] : h.dirty) {
                if (auto st = h.handle->WriteAt(
                        a, ByteView(h.content.data() + a, static_cast<std::size_t>(b - a)));
                    !st) {
                    return st;
                }
            }
            if (h.resized) {
                if (auto st = h.handle->Truncate(h.content.size()); !st) {
                    return st;
                }
            }
        }
        std::set<fs::path> directories;
        for (const auto& [from, to] : renames) {
            if (auto st = files->Rename(from, to); !st) {
                return st;
            }
            directories.insert(to.parent_path());
        }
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
};

SetFiles::SetFiles(FileAccess& files, std::string databasePath)
    : state_(std::make_unique<State>()) {
    state_->files = &files;
    state_->databasePath = std::move(databasePath);
    // "/db/hocky" splits into the directory "/db" and the prefix "hocky"; no file is opened yet.
    const fs::path p = PathFromUtf8(state_->databasePath);
    state_->directory = p.parent_path();
    state_->prefix = Utf8FromPath(p.filename());
}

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

// Does nothing during an operation, whose buffers and dirty ranges belong to the files now open.
// The lock is kept in either case.
void SetFiles::Reload() const {
    if (state_->depth > 0) {
        return;
    }
    for (State::Held& h : state_->held) {
        h.handle.reset();
    }
    state_->ForgetNames();
}

// The view points into the file's buffer: a later read of the same file outside an operation, or a
// write that grows it, may overwrite or move the bytes. ReadAll and Read return copies instead.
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
    if (position < 1 || position - 1 > view->size() || count > view->size() - (position - 1)) {
        return ShortFile(Path(file), position, count, view->size());
    }
    const auto from = view->begin() + static_cast<std::ptrdiff_t>(position - 1);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(count));
}

// Forms a transaction of its own when none is running; otherwise it joins the running one, and
// nothing reaches the disk until that one commits.
Status SetFiles::Write(SetFile file, std::uint64_t position, ByteView bytes) const {
    SetTransaction tx = Begin();
    if (auto st = tx.Write(file, position, bytes); !st) {
        return st;
    }
    return tx.Commit();
}

// Inside an operation the index follows the pending key content. One index object is updated on
// each call, so a pointer from an earlier call sees the new state too.
Result<const RecordIndex*> SetFiles::Index() const {
    auto key = View(SetFile::Key);
    if (!key) {
        return key.error();
    }
    state_->index.Update(*key);
    return &state_->index;
}

// A failed Prepare cannot be returned from here, so it is stored in `failed` and comes back from
// the first Write, Replace or Commit. Only the outermost call prepares; inner ones just raise the
// depth.
SetTransaction SetFiles::Begin() const {
    if (state_->depth == 0) {
        // Discard clears `failed`, so it has to run before Prepare may set it.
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
    // The files are all read before a working copy is replaced, so one that cannot be read leaves
    // the old working copies in place.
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
    // The working copies are all read before the transaction starts, so a missing one leaves the
    // set unchanged and is reported through `unreadable` if the caller asked. The set's files then
    // change as one journalled operation.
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

// --- SetTransaction ----------------------------------------------------------------------

SetTransaction::SetTransaction(SetFiles::State* state) : state_(state) {}

// The source gives up its open state, so its destructor does not lower the depth a second time.
SetTransaction::SetTransaction(SetTransaction&& other) noexcept
    : state_(other.state_), open_(other.open_) {
    other.open_ = false;
}

// Leaving scope without Commit abandons the change, so a caller can simply return after a failed
// write. At the outermost level the pending changes are dropped.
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
    // After one failure, later writes are refused with the same error, so the operation cannot go
    // on to commit with a gap in it.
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

// Only records the rename. It happens in Commit, after the writes to the set's files, so the
// staged file has to stay in place until then.
void SetTransaction::RenameInto(const fs::path& staged, const fs::path& target) {
    state_->renames.emplace_back(staged, target);
}

Status SetTransaction::Commit() {
    if (!open_) {
        return Fail("the change was already committed");
    }
    // Clearing open_ first keeps the destructor from lowering the depth again. An inner Commit
    // only lowers it and reports a failure already recorded; the outermost one writes to disk.
    open_ = false;
    if (--state_->depth > 0) {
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
