#pragma once

// What every fuzz target of the set shares: a generated league to damage, the damage
// itself (cuts, patches and growth), the set's files in memory, and the outcome a target
// reports for its replay tests.

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rinkwright::fuzz {

// Every file of a generated league with 20 games played and two human coaches; the same
// bytes in every run.
const std::map<SetFile, Bytes>& League();

// Damages `file` as the input says: cut short, overwritten in up to eight places, grown by
// bytes taken from the input or by a run of one byte value (a file may end far past its
// records), or replaced by the input's bytes outright.
void Damage(FuzzedDataProvider& input, Bytes& file);

// One step a target took and how it ended. A replay test of a crasher names the message
// its refusal must give; an invariant that breaks aborts, which the fuzzer reports.
struct Step {
    std::string what;
    Status status;
};
using Outcome = std::vector<Step>;

// Aborts with `what` on stderr: an invariant broke.
[[noreturn]] void Broken(const std::string& what);
inline void Require(bool holds, const std::string& what) {
    if (!holds) {
        Broken(what);
    }
}

// The file system in memory: what the program reads and writes, without a disk, so that
// a target runs many thousand times a second. Names are matched as given.
class MemoryFiles final : public FileAccess {
public:
    // Open() hands out files that write into this map, so it changes under a const layer
    // as a disk does.
    mutable std::map<std::string, Bytes> files;
    // Every name created, written, cut, renamed or removed since the last Restore(), so that
    // one set can serve every input of a run without being copied whole for each.
    mutable std::set<std::string> touched;
    // From now until the next Restore(), keeps the bytes every file there now had before
    // its first change (a write, cut, removal, a rename from or onto it, or a new file
    // whose name differs from its in case only), so that the files as they are now can be
    // had back later (StartFiles) without copying them all for every input.
    void Watch();
    void StopWatching();
    // Whether one of the watched files has changed; until then they and everything read
    // from them are as they were when Watch() was called.
    bool Written() const { return !saved_.empty(); }
    // Every change to a watched file, counted.
    std::uint64_t Changes() const { return changes_; }
    // The watched files as they were when Watch() was called.
    std::map<std::string, Bytes> StartFiles() const;
    // The bytes the watched file `key` had when Watch() was called: the file's own until
    // its first change, the copy kept of them after it, so ask again after a change.
    ByteView StartBytes(const std::string& key) const;

    static std::string Key(const std::filesystem::path& path);

    // The file of `key`, marked as changed: what a target changes by hand goes through here.
    Bytes& Change(const std::string& key);
    // Puts back, from `pristine`, every file changed since the last call and forgets what
    // was made since; afterwards the files are exactly `pristine`.
    void Restore(const std::map<std::string, Bytes>& pristine);

    std::vector<std::string> List(const std::filesystem::path& directory) const override;
    bool Exists(const std::filesystem::path& path) const override;
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) const override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status SyncDirectory(const std::filesystem::path& directory) override;
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) override;

    // Every change passes here first, with the key of the file it changes.
    void Writing(const std::string& key) const;

private:
    std::map<std::string, std::string> watched_; // ASCII case folded -> the key
    mutable std::map<std::string, Bytes> saved_; // key -> its bytes before its first change
    mutable std::uint64_t changes_ = 0;
};

// Whether a target checks everything it could take a shortcut past. The replay program
// (the tests over each corpus and its crashers) sets it, so that every shortcut a target
// takes while fuzzing is tried there against the full check it stands for.
bool& ExhaustiveChecks();

// The directory and prefix the targets put their set under.
inline constexpr const char* kSetDirectory = "/set";
inline constexpr const char* kSetPrefix = "FUZZ1";
// Puts `set` into `files` as the set's files; returns DatabasePath.
std::string PutSet(MemoryFiles& files, const std::map<SetFile, Bytes>& set);
// DatabasePath of the set PutSet puts in, and the key of one of its files.
std::string SetDatabasePath();
std::string SetKey(SetFile kind);

// The undamaged league in memory under kSetDirectory, shared by the inputs of a run: each
// call puts back what the previous input changed (see MemoryFiles::Restore), so a target
// that damages one file copies that file, not the league.
MemoryFiles& FreshLeagueFiles();
// Puts back now what the input changed in the files FreshLeagueFiles() gave: an input
// that leaves its working copies in memory for the next one to free looks to libFuzzer
// like a leak, which it then re-runs every such input to look for.
void PutBackLeagueFiles();

} // namespace rinkwright::fuzz
