/*
 * Turns a list of file changes into one checksummed block of bytes and back, and carries such a
 * block out after an interruption. EncodeJournal and DecodeJournal mirror each other field by
 * field, so a change of layout has to be made in both. SettleJournal reads and decodes the
 * journal, hands its entries to ReplayJournal and removes the journal last. The whole block is
 * checked before the first entry is replayed, so a damaged journal changes no set file.
 */
#include "rinkwright/frame/records/journal.h"

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/set_files.h"

#include <map>
#include <memory>
#include <set>

namespace rinkwright {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "RWJ1";
constexpr std::string_view kEnd = "RWJE";

// FNV-1a, 64 bits: each byte is XORed in before the multiplication, and the product wraps modulo
// 2^64. Swapping the two steps would give other sums and make journals already on disk look
// damaged.
std::uint64_t Fnv1a(ByteView bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001b3ULL;
    }
    return h;
}

// Writes the low `bytes` bytes, lowest first, whatever the machine's own byte order: 300 in two
// bytes becomes 2C 01. Higher bits are dropped without an error, so the value has to fit the
// width.
void PutN(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutText(Bytes& out, std::string_view text) {
    PutN(out, text.size(), 2);
    out.insert(out.end(), text.begin(), text.end());
}

// Reads forward through a block. at_ never exceeds the size, so the subtraction in Take can't wrap
// round, whereas at_ + n could for a huge n. A failed Text may already have consumed its length,
// so callers give up at the first false.
class Cursor {
public:
    explicit Cursor(ByteView b) : b_(b) {}
    bool Take(std::size_t n, ByteView& out) {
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
    std::size_t at() const { return at_; }

private:
    ByteView b_;
    std::size_t at_ = 0;
};

Error Damaged() {
    return Fail("the journal is incomplete or damaged");
}

// A bare name such as "key.db" lands beside the journal. A path with a directory part is used as
// it stands, so a relative one isn't joined to the journal's directory.
fs::path Resolve(const fs::path& directory, const std::string& path) {
    const fs::path p = PathFromUtf8(path);
    return p.has_parent_path() ? p : directory / p;
}

} // namespace

Bytes EncodeJournal(const std::vector<JournalEntry>& entries) {
    Bytes out(kMagic.begin(), kMagic.end());
    PutN(out, entries.size(), 4);
    for (const JournalEntry& e : entries) {
        out.push_back(static_cast<std::uint8_t>(e.kind));
        PutText(out, e.path);
        switch (e.kind) {
        case JournalEntry::Kind::Write:
            PutN(out, e.offset, 8);
            PutN(out, e.bytes.size(), 4);
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
            break;
        case JournalEntry::Kind::Size:
            PutN(out, e.offset, 8);
            break;
        case JournalEntry::Kind::Rename:
            PutText(out, e.target);
            break;
        }
    }
    // The sum is computed before PutN appends to out, so it covers the magic, the count and the
    // entries but not itself.
    PutN(out, Fnv1a(out), 8);
    out.insert(out.end(), kEnd.begin(), kEnd.end());
    return out;
}

Result<std::vector<JournalEntry>> DecodeJournal(ByteView bytes) {
    constexpr std::size_t kTrailer = 12;
    // The least size is 20 bytes: magic 4, count 4, checksum 8, end mark 4. Testing it first keeps
    // the comparisons and the subtraction below inside the block.
    if (bytes.size() < kMagic.size() + 4 + kTrailer ||
        !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
        !std::equal(kEnd.begin(), kEnd.end(), bytes.end() - 4)) {
        return Damaged();
    }
    const ByteView body = bytes.first(bytes.size() - kTrailer);
    Cursor trailer(bytes.subspan(bytes.size() - kTrailer, 8));
    std::uint64_t sum = 0;
    if (!trailer.N(8, sum) || sum != Fnv1a(body)) {
        return Damaged();
    }
    Cursor in(body);
    ByteView skip;
    std::uint64_t count = 0;
    if (!in.Take(kMagic.size(), skip) || !in.N(4, count)) {
        return Damaged();
    }
    std::vector<JournalEntry> entries;
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEntry e;
        std::uint64_t kind = 0;
        if (!in.N(1, kind) || !in.Text(e.path) || e.path.empty()) {
            return Damaged();
        }
        e.kind = static_cast<JournalEntry::Kind>(kind);
        std::uint64_t n = 0;
        ByteView data;
        switch (e.kind) {
        case JournalEntry::Kind::Write:
            if (!in.N(8, e.offset) || !in.N(4, n) || !in.Take(static_cast<std::size_t>(n), data)) {
                return Damaged();
            }
            e.bytes.assign(data.begin(), data.end());
            break;
        case JournalEntry::Kind::Size:
            if (!in.N(8, e.offset)) {
                return Damaged();
            }
            break;
        case JournalEntry::Kind::Rename:
            if (!in.Text(e.target) || e.target.empty()) {
                return Damaged();
            }
            break;
        default:
            return Damaged();
        }
        entries.push_back(std::move(e));
    }
    // Bytes left over mean that the count and the entries disagree, which fails the journal even
    // though its checksum matched.
    if (in.at() != body.size()) {
        return Damaged();
    }
    return entries;
}

Status ReplayJournal(FileAccess& files, const fs::path& directory,
                     const std::vector<JournalEntry>& entries) {
    // One handle per resolved path, opened on first use, so that entries for the same file share
    // it and it is flushed once, after its last change.
    std::map<fs::path, std::unique_ptr<OpenFile>> open;
    std::set<fs::path> directories;
    auto handle = [&](const fs::path& p) -> Result<OpenFile*> {
        auto it = open.find(p);
        if (it == open.end()) {
            auto opened = files.Open(p, OpenMode::Update);
            if (!opened) {
                return opened.error();
            }
            it = open.emplace(p, std::move(*opened)).first;
        }
        return it->second.get();
    };
    for (const JournalEntry& e : entries) {
        const fs::path p = Resolve(directory, e.path);
        if (e.kind == JournalEntry::Kind::Rename) {
            if (files.Exists(p)) {
                const fs::path target = Resolve(directory, e.target);
                if (auto st = files.Rename(p, target); !st) {
                    return st;
                }
                directories.insert(target.parent_path());
            }
            continue;
        }
        auto h = handle(p);
        if (!h) {
            return h.error();
        }
        const Status st = e.kind == JournalEntry::Kind::Write ? (*h)->WriteAt(e.offset, e.bytes)
                                                              : (*h)->Truncate(e.offset);
        if (!st) {
            return st;
        }
    }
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

Result<JournalOutcome> SettleJournal(FileAccess& files, const fs::path& path) {
    if (!files.Exists(path)) {
        return JournalOutcome::None;
    }
    auto bytes = files.ReadAll(path);
    if (!bytes) {
        return bytes.error();
    }
    JournalOutcome outcome = JournalOutcome::Discarded;
    // A journal that fails to decode isn't an error here: the outcome stays Discarded and the file
    // is removed below. A failed replay returns before the removal, so the journal stays for the
    // next attempt, which starts again from the first entry.
    if (auto entries = DecodeJournal(*bytes)) {
        if (auto st = ReplayJournal(files, path.parent_path(), *entries); !st) {
            return st.error();
        }
        outcome = JournalOutcome::Completed;
    }
    if (auto st = files.Remove(path); !st) {
        return st.error();
    }
    return outcome;
}

} // namespace rinkwright
