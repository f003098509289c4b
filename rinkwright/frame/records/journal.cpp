/*
 * Encodes a list of pending file changes as a checksummed journal, and later decodes, checks and
 * carries out such a journal. Bytes pass from the frame check to the decoder for their layout, and
 * both decoders end in the same rule check. The resulting entries hold places, not paths; paths
 * are worked out from the caller's set and the journal's default-set folder. SettleJournal runs
 * the whole course: it discards a damaged journal, sets aside a refused one, asks before touching
 * a default set, applies the entries and removes the journal last. That order matters, because
 * until the changes are synced the journal is what lets them be repeated.
 */
#include "rinkwright/frame/records/journal.h"

#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/file_access.h"
#include "rinkwright/frame/records/name_matching.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/whole_files.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace rinkwright {
namespace fs = std::filesystem;

namespace {

// Each layout has its own 4-byte mark at the front, and DecodeJournal picks the decoder by it.
// EncodeJournal writes the current one.
constexpr std::string_view kMagic = "RWJ2";
constexpr std::string_view kFirstMagic = "RWJ1";
constexpr std::string_view kEnd = "RWJE";
constexpr std::size_t kTrailer = 12; // checksum and end mark

// 64-bit FNV-1a: xor the byte in, then multiply, letting the product wrap modulo 2^64. The order
// and both constants are part of the stored format; changing them would make existing journals
// read as damaged.
std::uint64_t Fnv1a(ByteView bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001b3ULL;
    }
    return h;
}

// Appends the low `bytes` bytes of the value, least significant first, whatever the machine's own
// byte order: 0x1234 in 2 bytes becomes 34 12. Cursor::N reads the same order back.
void PutN(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutText(Bytes& out, std::string_view text) {
    PutN(out, text.size(), 2);
    out.insert(out.end(), text.begin(), text.end());
}

// Reads forward through a byte view without owning it, so the bytes must outlive the cursor and
// the views Take hands out. A failed call may have consumed a length already; the decoders give up
// at the first failure.
class Cursor {
public:
    explicit Cursor(ByteView b) : b_(b) {}
    bool Take(std::size_t n, ByteView& out) {
        // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + n could for a
        // huge length read from the file.
        if (n > b_.size() - at_) {
            return false;
        }
        out = b_.subspan(at_, n);
        at_ += n;
        return true;
    }
    bool N(int bytes, std::uint64_t& value) {
        ByteView v;
        if (!Take(static_cast<std::size_t>(bytes), v)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            // The byte is widened before the shift, since shifting a promoted int by 32 or more is
            // undefined. The bytes 34 12 give 0x34 | 0x1200, which is 0x1234.
            value |= std::uint64_t{v[static_cast<std::size_t>(i)]} << (8 * i);
        }
        return true;
    }
    bool Text(std::string& text) {
        std::uint64_t n = 0;
        ByteView v;
        if (!N(2, n) || !Take(static_cast<std::size_t>(n), v)) {
            return false;
        }
        text.assign(v.begin(), v.end());
        return true;
    }
    bool AtEnd() const { return at_ == b_.size(); }

private:
    ByteView b_;
    std::size_t at_ = 0;
};

// The verdict for bytes whose frame or checksum fails. SettleJournal deletes such a journal, but
// keeps a refused one under another name.
DecodedJournal Damaged() {
    return {DecodedJournal::Verdict::Damaged, {}, {}};
}

DecodedJournal Refused(std::string reason) {
    return {DecodedJournal::Verdict::Refused, {}, std::move(reason)};
}

// The body of a journal whose frame and checksum hold, or nothing.
std::optional<ByteView> Body(ByteView bytes, std::string_view magic) {
    // The size test must come first, as both comparisons read 4 bytes from an end of the view.
    // With a 4-byte mark the shortest accepted input is 16 bytes.
    if (bytes.size() < magic.size() + kTrailer ||
        !std::equal(magic.begin(), magic.end(), bytes.begin()) ||
        !std::equal(kEnd.begin(), kEnd.end(), bytes.end() - 4)) {
        return std::nullopt;
    }
    // The checksum covers the opening mark as well as the entries, so the mark is cut off only
    // after the sums agree.
    const ByteView body = bytes.first(bytes.size() - kTrailer);
    Cursor trailer(bytes.subspan(bytes.size() - kTrailer, 8));
    std::uint64_t sum = 0;
    if (!trailer.N(8, sum) || sum != Fnv1a(body)) {
        return std::nullopt;
    }
    return body.subspan(magic.size());
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Why `entry` may not stand in a journal, or nothing.
std::optional<std::string> Misplaced(const JournalEntry& entry) {
    const JournalPlace& p = entry.place;
    // Area and index come straight from bytes on disk. The switch has no default, so an area
    // outside the three known ones drops through to the last return and is refused.
    switch (p.area) {
    case JournalPlace::Area::SetFile:
    case JournalPlace::Area::WorkingCopy:
        // This must precede the cast to SetFile below; the index may be anything up to 255.
        if (p.index >= kSetFileCount) {
            return "an entry names file " + std::to_string(p.index) + ", which a set does not have";
        }
        if (p.area == JournalPlace::Area::WorkingCopy &&
            !HasWorkingCopy(static_cast<SetFile>(p.index))) {
            return "an entry names a working copy the set does not keep";
        }
        if (entry.kind == JournalEntry::Kind::Rename) {
            return "an entry renames over one of the set's files";
        }
        return std::nullopt;
    case JournalPlace::Area::DefaultSet:
        // DefaultSetFile indexes the name table without a check of its own and relies on this one.
        if (p.index >= kDefaultSetNames.size()) {
            return "an entry names default-set file " + std::to_string(p.index) +
                   ", which a default set does not have";
        }
        // Default-set files are replaced whole, by renaming a staged file over them, so Write and
        // Size entries are refused here just as Rename is refused for the set's own files.
        if (entry.kind != JournalEntry::Kind::Rename) {
            return "an entry writes into the default set in place";
        }
        return std::nullopt;
    }
    return "an entry names place " + std::to_string(static_cast<int>(p.area)) +
           ", which is none of the set's";
}

// The rules common to both layouts. One bad entry refuses the whole journal, and a folder must be
// named exactly when some entry renames: neither may occur without the other.
DecodedJournal Checked(Journal journal) {
    const bool renames =
        std::any_of(journal.entries.begin(), journal.entries.end(),
                    [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Rename; });
    for (const JournalEntry& e : journal.entries) {
        if (auto why = Misplaced(e)) {
            return Refused(*why);
        }
    }
    if (renames && journal.defaultSetFolder.empty()) {
        return Refused("it replaces default-set files without naming their folder");
    }
    if (!renames && !journal.defaultSetFolder.empty()) {
        return Refused("it names a default set's folder, " +
                       Quoted(Utf8FromPath(journal.defaultSetFolder)) + ", that it does not use");
    }
    // A relative folder would lead to a different place depending on the directory the program
    // happens to run in.
    if (!journal.defaultSetFolder.empty() && !journal.defaultSetFolder.is_absolute()) {
        return Refused("it names the default set's folder as " +
                       Quoted(Utf8FromPath(journal.defaultSetFolder)) +
                       ", which is not a full path");
    }
    return {DecodedJournal::Verdict::Whole, std::move(journal), {}};
}

DecodedJournal DecodeCurrent(ByteView body) {
    Cursor in(body);
    Journal journal;
    std::string folder;
    std::uint64_t count = 0;
    if (!in.Text(folder) || !in.N(4, count)) {
        return Refused("its entries cannot be read");
    }
    journal.defaultSetFolder = PathFromUtf8(folder);
    // The count is not used to reserve memory. One that is too large simply ends in a failed read
    // when the bytes run out.
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEntry e;
        std::uint64_t kind = 0;
        std::uint64_t area = 0;
        std::uint64_t index = 0;
        if (!in.N(1, kind) || !in.N(1, area) || !in.N(1, index)) {
            return Refused("its entries cannot be read");
        }
        e.kind = static_cast<JournalEntry::Kind>(kind);
        e.place = {static_cast<JournalPlace::Area>(area), static_cast<std::uint8_t>(index)};
        std::uint64_t n = 0;
        ByteView data;
        switch (e.kind) {
        case JournalEntry::Kind::Write:
            // The conditions run left to right, so n is read before Take uses it. Take also limits
            // n to the bytes left in the body, so a false length cannot cause a large allocation.
            if (!in.N(8, e.offset) || !in.N(4, n) || !in.Take(static_cast<std::size_t>(n), data)) {
                return Refused("its entries cannot be read");
            }
            e.bytes.assign(data.begin(), data.end());
            break;
        case JournalEntry::Kind::Size:
            if (!in.N(8, e.offset)) {
                return Refused("its entries cannot be read");
            }
            break;
        case JournalEntry::Kind::Rename:
            break;
        default:
            return Refused("an entry is of kind " + std::to_string(kind) + ", which is unknown");
        }
        journal.entries.push_back(std::move(e));
    }
    // Bytes left over mean the count and the entries disagree, so what was read is not accepted
    // either.
    if (!in.AtEnd()) {
        return Refused("its entries cannot be read");
    }
    return Checked(std::move(journal));
}

// The first layout named the set's files by their names on disk and the default set's by
// full paths. Only names that are those places are taken.
std::optional<JournalPlace> SetPlaceNamed(std::string_view name, std::string_view prefix) {
    for (SetFile f : kAllSetFiles) {
        for (Copy c : {Copy::Set, Copy::Working}) {
            // Working-copy names are compared only for files that keep one. The prefix is part of
            // the comparison, so another set's file in the same directory does not match.
            if ((c == Copy::Set || HasWorkingCopy(f)) &&
                SameIgnoringCase(name, std::string(prefix) + SetFileName(f, c))) {
                return JournalPlace{c == Copy::Set ? JournalPlace::Area::SetFile
                                                   : JournalPlace::Area::WorkingCopy,
                                    static_cast<std::uint8_t>(f)};
            }
        }
    }
    return std::nullopt;
}

// Turns the first layout's names and paths into the same places the current layout stores, so that
// checking and applying need no knowledge of it.
DecodedJournal DecodeFirst(ByteView body, std::string_view prefix) {
    Cursor in(body);
    Journal journal;
    std::uint64_t count = 0;
    if (!in.N(4, count)) {
        return Refused("its entries cannot be read");
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEntry e;
        std::uint64_t kind = 0;
        std::string path;
        if (!in.N(1, kind) || !in.Text(path) || path.empty()) {
            return Refused("its entries cannot be read");
        }
        e.kind = static_cast<JournalEntry::Kind>(kind);
        std::uint64_t n = 0;
        ByteView data;
        std::string target;
        switch (e.kind) {
        case JournalEntry::Kind::Write:
            if (!in.N(8, e.offset) || !in.N(4, n) || !in.Take(static_cast<std::size_t>(n), data)) {
                return Refused("its entries cannot be read");
            }
            e.bytes.assign(data.begin(), data.end());
            break;
        case JournalEntry::Kind::Size:
            if (!in.N(8, e.offset)) {
                return Refused("its entries cannot be read");
            }
            break;
        case JournalEntry::Kind::Rename:
            if (!in.Text(target) || target.empty()) {
                return Refused("its entries cannot be read");
            }
            break;
        default:
            return Refused("an entry is of kind " + std::to_string(kind) + ", which is unknown");
        }
        if (e.kind != JournalEntry::Kind::Rename) {
            // A separator or a colon could lead to another directory or drive, so a name
            // containing one is refused before any comparison with the set's names.
            const bool bare = path.find_first_of("/\\:") == std::string::npos;
            const auto place = bare ? SetPlaceNamed(path, prefix) : std::nullopt;
            if (!place) {
                return Refused("it names " + Quoted(path) +
                               ", which is not one of the set's files");
            }
            e.place = *place;
        } else {
            const fs::path to = PathFromUtf8(target);
            const fs::path from = PathFromUtf8(path);
            const std::string name = Utf8FromPath(to.filename());
            // Only the last part of the target is looked up, without regard to case. The folder is
            // held to its own conditions below.
            const auto known = std::find_if(
                kDefaultSetNames.begin(), kDefaultSetNames.end(),
                [&](const DefaultSetName& d) { return SameIgnoringCase(d.name, name); });
            // Apply works out the staged path from the target, so a journal whose source differs
            // from StagingPath(to) would rename something other than what it says. The first
            // rename fixes the folder and later ones must share it.
            if (!to.is_absolute() || known == kDefaultSetNames.end() || from != StagingPath(to) ||
                (!journal.defaultSetFolder.empty() &&
                 journal.defaultSetFolder != to.parent_path())) {
                return Refused("it renames " + Quoted(path) + " to " + Quoted(target) +
                               ", which is not a file of one default set");
            }
            journal.defaultSetFolder = to.parent_path();
            // The place is the name's position in kDefaultSetNames, so a match on the third name
            // gives index 2. The order of that table is therefore part of the stored format.
            e.place = {JournalPlace::Area::DefaultSet,
                       static_cast<std::uint8_t>(known - kDefaultSetNames.begin())};
        }
        journal.entries.push_back(std::move(e));
    }
    if (!in.AtEnd()) {
        return Refused("its entries cannot be read");
    }
    return Checked(std::move(journal));
}

fs::path DefaultSetFile(const FileAccess& files, const fs::path& folder, std::uint8_t index) {
    // Joining with an empty path leaves a separator at the end, so the folder is handed over as a
    // prefix to which a file name can be added directly.
    return DefaultSetPath(files, Utf8FromPath(folder / ""), kDefaultSetNames[index].name);
}

// Makes no range check: the place must already have passed Misplaced, which the decoders see to. A
// journal built in memory has to keep the same rules.
fs::path PathOf(const FileAccess& files, const SetFilePath& setPath, const Journal& journal,
                const JournalPlace& place) {
    switch (place.area) {
    case JournalPlace::Area::SetFile:
        return setPath(static_cast<SetFile>(place.index), Copy::Set);
    case JournalPlace::Area::WorkingCopy:
        return setPath(static_cast<SetFile>(place.index), Copy::Working);
    case JournalPlace::Area::DefaultSet:
        break;
    }
    return DefaultSetFile(files, journal.defaultSetFolder, place.index);
}

std::string NameOf(const fs::path& path) {
    return Utf8FromPath(path.filename());
}

// Why the journal may not be replayed over these files, or nothing: every file it writes
// is a regular file of the set's (no link that leads elsewhere), each write starts inside
// what the file and the journal's earlier writes hold (a journal cannot make a file grow
// by more than it carries), and the folder it renames into holds a default set.
std::optional<std::string> Unsafe(const FileAccess& files, const SetFilePath& setPath,
                                  const Journal& journal) {
    // How far each file will extend at this point of the journal, starting from its size on disk.
    // For a 100-byte file, a write of 20 bytes at 100 raises the reach to 120; a following write
    // may start at 120 but not at 121.
    std::map<fs::path, std::uint64_t> reach;
    bool renames = false;
    for (const JournalEntry& e : journal.entries) {
        if (e.kind == JournalEntry::Kind::Rename) {
            renames = true;
            continue;
        }
        const fs::path p = PathOf(files, setPath, journal, e.place);
        auto it = reach.find(p);
        // A file is examined at its first entry; later entries for the same path use the recorded
        // reach.
        if (it == reach.end()) {
            if (files.IsLink(p)) {
                return NameOf(p) + " is a link to another file";
            }
            if (!files.Exists(p)) {
                return NameOf(p) + " is not there";
            }
            auto opened = files.Open(p, OpenMode::Read);
            // A failure to open is carried into the same Result as the size, so the one test below
            // covers both.
            auto size = opened ? (*opened)->Size() : Result<std::uint64_t>(opened.error());
            if (!size) {
                return size.error().message;
            }
            it = reach.emplace(p, *size).first;
        }
        // Size entries meet the same limit, so they cannot stretch a file beyond its reach.
        if (e.offset > it->second) {
            return "it writes " + NameOf(p) + " at " + std::to_string(e.offset) +
                   ", past the end of the file";
        }
        if (e.kind == JournalEntry::Kind::Write) {
            it->second = std::max<std::uint64_t>(it->second, e.offset + e.bytes.size());
        }
    }
    if (!renames) {
        return std::nullopt;
    }
    // Every file of the default set is looked for, not just those the journal renames. A staged
    // file counts as well, because a run that stopped midway may have left some targets not yet in
    // place.
    for (std::uint8_t i = 0; i < kDefaultSetNames.size(); ++i) {
        const fs::path target = DefaultSetFile(files, journal.defaultSetFolder, i);
        if (!files.Exists(target) && !files.Exists(StagingPath(target))) {
            return "it replaces the default set in " +
                   Quoted(Utf8FromPath(journal.defaultSetFolder)) + ", which holds none (" +
                   std::string(kDefaultSetNames[i].name) + " is not there)";
        }
    }
    return std::nullopt;
}

// Carries out the entries in order, and can be run again after stopping partway: writes go to
// fixed offsets, and a rename already done is skipped. It checks nothing beforehand, so callers
// run Unsafe first.
Status Apply(FileAccess& files, const SetFilePath& setPath, const Journal& journal) {
    std::map<fs::path, std::unique_ptr<OpenFile>> open;
    std::set<fs::path> directories;
    for (const JournalEntry& e : journal.entries) {
        const fs::path p = PathOf(files, setPath, journal, e.place);
        if (e.kind == JournalEntry::Kind::Rename) {
            const fs::path staged = StagingPath(p);
            // A missing staged file is taken as a rename done by an earlier run. Failing here
            // instead would keep an interrupted journal from ever being completed.
            if (files.Exists(staged)) {
                if (auto st = files.Rename(staged, p); !st) {
                    return st;
                }
                // Collected in a set so that a directory receiving several renames is synced once,
                // after the last of them.
                directories.insert(p.parent_path());
            }
            continue;
        }
        auto it = open.find(p);
        // Each file is opened once and its handle kept until the end, so all of its writes are
        // covered by a single sync.
        if (it == open.end()) {
            auto opened = files.Open(p, OpenMode::Update);
            if (!opened) {
                return opened.error();
            }
            it = open.emplace(p, std::move(*opened)).first;
        }
        // For a Size entry the offset field holds the new length of the file.
        const Status st = e.kind == JournalEntry::Kind::Write
                              ? it->second->WriteAt(e.offset, e.bytes)
                              : it->second->Truncate(e.offset);
        if (!st) {
            return st;
        }
    }
    // Success must mean the data and the renames are durable, because SettleJournal deletes the
    // journal right after it.
    for (auto& [path, h] : open) {
        if (auto st = h->Sync(); !st) {
            return st;
        }
    }
    for (const fs::path& d : directories) {
        if (auto st = files.SyncDirectory(d); !st) {
            return st;
        }
    }
    return Ok();
}

} // namespace

// Writes the mark, the folder as length-prefixed text, a 4-byte entry count, the entries, the
// checksum and the end mark. A journal with no folder and no entries takes 4 + 2 + 4 + 8 + 4 = 22
// bytes. DecodeCurrent must read the fields in this same order and width.
Bytes EncodeJournal(const Journal& journal) {
    Bytes out(kMagic.begin(), kMagic.end());
    PutText(out, journal.defaultSetFolder.empty() ? std::string()
                                                  : Utf8FromPath(journal.defaultSetFolder));
    PutN(out, journal.entries.size(), 4);
    for (const JournalEntry& e : journal.entries) {
        out.push_back(static_cast<std::uint8_t>(e.kind));
        out.push_back(static_cast<std::uint8_t>(e.place.area));
        out.push_back(e.place.index);
        switch (e.kind) {
        case JournalEntry::Kind::Write:
            PutN(out, e.offset, 8);
            PutN(out, e.bytes.size(), 4);
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
            break;
        case JournalEntry::Kind::Size:
            PutN(out, e.offset, 8);
            break;
        // A rename carries no data: its place gives the target, and the staged path follows from
        // that.
        case JournalEntry::Kind::Rename:
            break;
        }
    }
    // The sum is computed before PutN appends to the buffer, so it covers everything up to here
    // and not itself.
    PutN(out, Fnv1a(out), 8);
    out.insert(out.end(), kEnd.begin(), kEnd.end());
    return out;
}

// An unknown mark, a cut-off end or a wrong sum gives Damaged. Once the frame holds, faults in the
// contents give Refused with a reason. The prefix matters only to the first layout, which stored
// file names.
DecodedJournal DecodeJournal(ByteView bytes, std::string_view setPrefix) {
    if (auto body = Body(bytes, kMagic)) {
        return DecodeCurrent(*body);
    }
    if (auto body = Body(bytes, kFirstMagic)) {
        return DecodeFirst(*body, setPrefix);
    }
    return Damaged();
}

// Checks every entry before the first change, then applies them. It neither asks for confirmation
// nor removes the journal; both are left to the caller.
Status ReplayJournal(FileAccess& files, const SetFilePath& setPath, const Journal& journal) {
    if (auto why = Unsafe(files, setPath, journal)) {
        return Fail("the journal was not applied: " + *why);
    }
    return Apply(files, setPath, journal);
}

fs::path AsideName(const FileAccess& files, const fs::path& journal) {
    const std::string base = Utf8FromPath(journal.filename()) + ".refused";
    fs::path aside = journal.parent_path() / PathFromUtf8(base);
    // Rename replaces its target, so the name must be free or an earlier refused journal would be
    // lost. Links are tested separately because one that leads nowhere does not count as an
    // existing file. The names run .refused, .refused-2, .refused-3 and so on.
    for (int n = 2; files.Exists(aside) || files.IsLink(aside); ++n) {
        aside = journal.parent_path() / PathFromUtf8(base + "-" + std::to_string(n));
    }
    return aside;
}

Result<JournalSettlement> SettleJournal(FileAccess& files, const fs::path& journal,
                                        std::string_view setPrefix, const SetFilePath& setPath,
                                        const ConfirmDefaultSet& confirm) {
    if (!files.Exists(journal)) {
        return JournalSettlement{};
    }
    auto bytes = files.ReadAll(journal);
    if (!bytes) {
        return bytes.error();
    }
    const DecodedJournal decoded = DecodeJournal(*bytes, setPrefix);
    // No entries can be taken from such a journal, so the files are left as they are and only the
    // journal goes.
    if (decoded.verdict == DecodedJournal::Verdict::Damaged) {
        if (auto st = files.Remove(journal); !st) {
            return st.error();
        }
        return JournalSettlement{JournalOutcome::Discarded, {}};
    }
    // Moves the journal out of the way, so that the next call no longer finds it while its
    // contents remain available. If the rename fails, the caller gets that error instead of a
    // settlement.
    auto setAside = [&](const std::string& why) -> Result<JournalSettlement> {
        const fs::path aside = AsideName(files, journal);
        if (auto st = files.Rename(journal, aside); !st) {
            return st.error();
        }
        return JournalSettlement{
            JournalOutcome::SetAside,
            "The database's journal " + NameOf(journal) + " was not applied: " + why +
                ". Nothing has been changed; the journal has been kept as " + NameOf(aside) + "."};
    };
    if (decoded.verdict == DecodedJournal::Verdict::Refused) {
        return setAside(decoded.reason);
    }
    const Journal& whole = decoded.journal;
    // This comes before the question about the default set, so nobody is asked to confirm a
    // journal that would then be turned down.
    if (auto why = Unsafe(files, setPath, whole)) {
        return setAside(*why);
    }
    if (!whole.defaultSetFolder.empty()) {
        const std::string folder = Quoted(Utf8FromPath(whole.defaultSetFolder));
        // Without a confirm callback the answer counts as Wait, so a default set is not replaced
        // unasked.
        switch (confirm ? confirm(whole.defaultSetFolder) : DefaultSetAnswer::Wait) {
        case DefaultSetAnswer::Complete:
            break;
        case DefaultSetAnswer::SetAside:
            return setAside("the unfinished \"Use as default\" into " + folder +
                            " was not completed, and the default set there was left as it is");
        // The journal keeps its name here, so a later call finds it and asks again.
        case DefaultSetAnswer::Wait:
            return Fail("An unfinished \"Use as default\" of this database would replace the "
                        "default set in " +
                        folder + ", which has not been confirmed. Nothing has been changed.");
        }
    }
    // Some entries may already have been carried out when this fails. The journal stays in place,
    // and the next call starts again from its first entry.
    if (auto st = Apply(files, setPath, whole); !st) {
        return Fail(
            "An unfinished change to the database could not be completed: " + st.error().message +
            ". Nothing else can be done with the database until it is: make the file "
            "writable (or free space on its disk) and open the database again.");
    }
    // Removed only after Apply has synced everything; removing it earlier could leave half-made
    // changes with nothing to finish them from. If the removal fails the changes are already in
    // place, but the error is still reported.
    if (auto st = files.Remove(journal); !st) {
        return st.error();
    }
    return JournalSettlement{JournalOutcome::Completed, {}};
}

} // namespace rinkwright
