/*
 * Finds, opens, locks and loads the files of one set, for the set itself and for its transactions.
 * Names are matched against a cached directory listing, handles are opened through those names,
 * and contents are read through the handles. When names may be stale, the caches are dropped and
 * refilled on next use. Prepare takes the lock and settles a leftover journal, so it has to come
 * before the contents are relied on.
 */
#include "rinkwright/frame/records/set_state.h"

#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/name_matching.h"

namespace rinkwright {
namespace fs = std::filesystem;

const std::vector<std::string>& SetState::Listing() {
    if (!listing) {
        listing = files->List(directory);
    }
    return *listing;
}

std::vector<std::string> SetState::Siblings() const {
    std::vector<std::string> siblings;
    siblings.reserve(kAllSetFiles.size());
    for (SetFile f : kAllSetFiles) {
        siblings.push_back(prefix + SetFileName(f, Copy::Set));
    }
    return siblings;
}

const fs::path& SetState::PathOf(SetFile file, Copy copy) {
    // Each file has two slots, the set name first: 0 and 1 for Key, 20 and 21 for Schedule. The
    // returned reference points into the slot, so it must not be used once ForgetNames has run.
    auto& slot = paths[Slot(file) * 2 + (copy == Copy::Set ? 0 : 1)];
    if (!slot) {
        slot = MatchCaseIn(Listing(), directory, prefix + SetFileName(file, copy), prefix.size(),
                           Siblings());
    }
    return *slot;
}

const fs::path& SetState::Own(std::string_view suffix) {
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

void SetState::ForgetNames() {
    listing.reset();
    paths.fill(std::nullopt);
    ownPaths.clear();
}

// The file opened once; a name that no longer opens is looked up again.
Result<OpenFile*> SetState::Handle(SetFile file) {
    Held& h = Of(file);
    if (h.handle) {
        return h.handle.get();
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto opened = files->Open(PathOf(file, Copy::Set), OpenMode::Update)) {
            h.handle = std::move(*opened);
            h.writable = true;
            return h.handle.get();
        }
        // A file that cannot be opened for update can still be read; CheckWritable asks for write
        // access again at commit.
        if (auto opened = files->Open(PathOf(file, Copy::Set), OpenMode::Read)) {
            h.handle = std::move(*opened);
            h.writable = false;
            return h.handle.get();
        } else if (attempt == 1) {
            return opened.error();
        }
        ForgetNames();
    }
    return Fail("unreachable");
}

// The file as it is on disk now, or as the running operation has it.
Result<SetState::Held*> SetState::Current(SetFile file) {
    Held& h = Of(file);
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
    // The first read inside an operation pins the content, so later reads see the operation's own
    // writes rather than a fresh load from disk.
    if (depth > 0) {
        h.inOperation = true;
    }
    return &h;
}

Status SetState::Prepare() {
    // A commit that fails after its journal is written sets journalPending, which sends an already
    // prepared set through settling again under the lock it holds.
    if (prepared && !journalPending) {
        return Ok();
    }
    if (!lock) {
        const fs::path key = PathOf(SetFile::Key, Copy::Set);
        if (!files->Exists(key)) {
            ForgetNames();
            if (!files->Exists(PathOf(SetFile::Key, Copy::Set))) {
                // prepared stays false here, so the next call looks for the key file again and can
                // still take the lock.
                return Ok(); // nothing to protect: reading will say what is missing
            }
        }
        auto taken = files->Lock(PathOf(SetFile::Key, Copy::Set));
        if (!taken) {
            return taken.error();
        }
        lock = std::move(*taken);
    }
    auto settled = SettleJournal(
        *files, Own(kJournalName), prefix,
        [this](SetFile file, Copy copy) { return PathOf(file, copy); }, confirmDefaultSet);
    if (!settled) {
        // Makes the next call try again; the lock taken above is kept.
        journalPending = true;
        return settled.error();
    }
    if (settled->outcome != JournalOutcome::None) {
        // Its files were written underneath us, or the journal moved aside.
        for (Held& h : held) {
            h.handle.reset();
        }
        ForgetNames();
    }
    if (!settled->notice.empty()) {
        notices.push_back(settled->notice);
    }
    journalPending = false;
    prepared = true;
    return Ok();
}

} // namespace rinkwright
