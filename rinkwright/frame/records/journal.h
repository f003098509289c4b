#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_file_names.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The write-ahead journal of one operation on a set: every byte the operation will write,
// flushed to disk before the first of them reaches a set file. A journal that is whole
// (its checksum matches) is replayed, which is harmless when its writes had already
// landed; one that is not was cut off before the operation touched anything, and is
// dropped.
//
// A journal arrives with the set, and a set can come from anyone, so it names no paths:
// an entry names a file by its kind only (one of the set's files, one of its working
// copies, one of the default set's files) and the set resolves it in its own folder, in its
// own case. The one folder a journal can name is the default set's, which an unfinished
// "Use as default" replaces; that folder is only written after the user has confirmed it.
//
// Layout, little-endian:
//   "RWJ2", u16 length + the default set's folder (UTF-8, empty when the operation does
//   not touch it), u32 entry count,
//   per entry: u8 kind, u8 place, u8 index, then
//     write:  u64 offset (0-based), u32 length + bytes
//     size:   u64 new size of the file
//     rename: nothing more (the file's flushed staging copy replaces it)
//   u64 FNV-1a of everything before it, "RWJE".
// Places: 0 a set file and 1 its working copy (index: the SetFile), 2 a file of the default
// set (index into kDefaultSetNames). Writes and sizes go to the set's own files only,
// renames to the default set's only.
//
// Journals of the first layout ("RWJ1", bare file names and absolute rename paths) are
// still read, and taken only where every name they hold is one of those places.

namespace rinkwright {

class FileAccess;

struct JournalPlace {
    enum class Area : std::uint8_t { SetFile = 0, WorkingCopy = 1, DefaultSet = 2 };
    Area area = Area::SetFile;
    std::uint8_t index = 0; // a SetFile, or an index into kDefaultSetNames

    friend bool operator==(const JournalPlace&, const JournalPlace&) = default;
};

struct JournalEntry {
    enum class Kind : std::uint8_t { Write = 1, Size = 2, Rename = 3 };
    Kind kind = Kind::Write;
    JournalPlace place;
    std::uint64_t offset = 0; // write: where; size: the new size
    Bytes bytes;              // write only
};

struct Journal {
    std::filesystem::path defaultSetFolder; // empty unless an entry renames into the default set
    std::vector<JournalEntry> entries;
};

Bytes EncodeJournal(const Journal& journal);

struct DecodedJournal {
    enum class Verdict {
        Whole,   // `journal` holds it
        Damaged, // cut off or its checksum fails: the operation never began
        Refused, // whole, but it names something that is not one of the places
    };
    Verdict verdict = Verdict::Damaged;
    Journal journal;
    std::string reason; // why it was refused
};
// `setPrefix` is the set's own prefix, which the first layout's file names carry.
DecodedJournal DecodeJournal(ByteView bytes, std::string_view setPrefix);

// Where a journal's places are on disk: a set file or working copy, resolved in the set's
// own folder and case.
using SetFilePath = std::function<std::filesystem::path(SetFile, Copy)>;

// What the user says to an unfinished "Use as default" that would replace the default set
// in a folder.
enum class DefaultSetAnswer {
    Complete, // the folder is the user's default set: complete the copy
    SetAside, // leave the default set as it is and keep the journal aside
    Wait,     // not now: keep the journal, refuse to go on
};
using ConfirmDefaultSet = std::function<DefaultSetAnswer(const std::filesystem::path& folder)>;

// Checks every entry (each file it names is a regular file of the set, not a link; writes
// start inside what the file and the journal hold; a default set is in the folder named),
// then makes every entry's change again and flushes what it touched. Renames whose staging
// file is gone had already been made. Fails before changing anything when a check fails.
Status ReplayJournal(FileAccess& files, const SetFilePath& setPath, const Journal& journal);

// What finding a journal came to.
enum class JournalOutcome {
    None,      // there was none
    Completed, // replayed and removed
    Discarded, // cut off: removed
    SetAside,  // refused, or its default set declined: nothing applied, kept under AsideName
};

struct JournalSettlement {
    JournalOutcome outcome = JournalOutcome::None;
    std::string notice; // for the user, when it was set aside
};

// The name a journal that is not to be replayed is kept under: `journal` + ".refused",
// numbered when that is taken.
std::filesystem::path AsideName(const FileAccess& files, const std::filesystem::path& journal);

// Completes, drops or sets aside the journal at `journal`. Fails, keeping the journal, when
// its changes cannot be made now (the message says which file and what to do) or when the
// user's answer for its default set is to wait.
Result<JournalSettlement> SettleJournal(FileAccess& files, const std::filesystem::path& journal,
                                        std::string_view setPrefix, const SetFilePath& setPath,
                                        const ConfirmDefaultSet& confirm);

} // namespace rinkwright
