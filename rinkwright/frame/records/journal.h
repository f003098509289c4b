#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The write-ahead journal of one operation on a set: every byte the operation will write,
// flushed to disk before the first of them reaches a set file. A journal that is whole
// (its checksum matches) is replayed, which is harmless when its writes had already
// landed; one that is not was cut off before the operation touched anything, and is
// dropped.
//
// Layout, little-endian:
//   "RWJ1", u32 entry count,
//   per entry: u8 kind, u16 length + path, then
//     write:  u64 offset (0-based), u32 length + bytes
//     size:   u64 new size of the file
//     rename: u16 length + target path (the entry's path is the flushed staging file)
//   u64 FNV-1a of everything before it, "RWJE".
// A path without a directory names a file beside the journal.

namespace rinkwright {

class FileAccess;

struct JournalEntry {
    enum class Kind : std::uint8_t { Write = 1, Size = 2, Rename = 3 };
    Kind kind = Kind::Write;
    std::string path;
    std::uint64_t offset = 0; // write: where; size: the new size
    Bytes bytes;              // write only
    std::string target;       // rename only
};

Bytes EncodeJournal(const std::vector<JournalEntry>& entries);
// Fails for a journal that was cut off or damaged.
Result<std::vector<JournalEntry>> DecodeJournal(ByteView bytes);

// Makes every entry's change again, flushes what it touched. Renames whose staging file is
// gone had already been made.
Status ReplayJournal(FileAccess& files, const std::filesystem::path& journalDirectory,
                     const std::vector<JournalEntry>& entries);

// What finding a journal came to.
enum class JournalOutcome { None, Completed, Discarded };

// Completes or drops the journal at `path`, then removes it.
Result<JournalOutcome> SettleJournal(FileAccess& files, const std::filesystem::path& path);

} // namespace rinkwright
