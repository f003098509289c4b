/*
 * Generates one demo league, damages copies of its files as a fuzz input directs, and serves a set
 * from a map in memory. Open hands out handles that edit the map in place. Writes, cuts, renames,
 * removals and creation call Writing before they touch any bytes, so a watched file's starting
 * bytes are saved first, and they note the name in touched. Restore uses those names to undo just
 * what one input did. A run therefore goes FreshLeagueFiles, Watch if wanted, the calls under
 * test, then PutBackLeagueFiles.
 */
#include "rinkwright/fuzz/fuzz_support.h"

#include "rinkwright/tools/demo_league.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rinkwright::fuzz {

const std::map<SetFile, Bytes>& League() {
    // Generated on the first call and kept for the whole process. The seed is fixed because a
    // saved input must meet the same bytes when it is replayed.
    static const auto league = [] {
        DemoLeagueOptions options;
        options.prefix = kSetPrefix;
        options.seed = 7;
        options.gamesPlayed = 20;
        options.humanTeams = {2, 17};
        auto generated = GenerateDemoLeague(options);
        if (!generated) {
            Broken("the demo league: " + generated.error().message);
        }
        return std::move(generated).value();
    }();
    return league;
}

void Damage(FuzzedDataProvider& input, Bytes& file) {
    // Inputs stay small; growth beyond this shows nothing a smaller one would not.
    constexpr std::size_t kMostGrowth = 1 << 16;
    // An exhausted input yields the lowest value of each range, so an empty input picks case 0
    // with length 0 and leaves an empty file.
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        // With an empty file, size() - 1 would wrap to the largest size_t and the resize could ask
        // for that much.
        if (!file.empty()) {
            file.resize(input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1));
        }
        break;
    case 1: {
        // ConsumeBytes gives what is left when the input is shorter than the number drawn, so the
        // real growth may be smaller.
        const auto bytes = input.ConsumeBytes<std::uint8_t>(
            input.ConsumeIntegralInRange<std::size_t>(0, kMostGrowth));
        file.insert(file.end(), bytes.begin(), bytes.end());
        break;
    }
    case 2: {
        // Taken one after the other: the order of a call's arguments is the compiler's
        // choice, and an input must mean the same to every build that replays it.
        const auto growth = input.ConsumeIntegralInRange<std::size_t>(1, kMostGrowth);
        const auto fill = input.ConsumeIntegral<std::uint8_t>();
        // Three bytes of input, two for the length and one for the fill, are enough to add up to
        // 65536 bytes.
        file.resize(file.size() + growth, fill);
        break;
    }
    default:
        file = input.ConsumeBytes<std::uint8_t>(
            input.ConsumeIntegralInRange<std::size_t>(0, kMostGrowth));
        break;
    }
    const int patches = input.ConsumeIntegralInRange(0, 8);
    // Patches go on top of whichever case ran. They never change the length, and an emptied file
    // takes none because it has no valid position.
    for (int i = 0; i < patches && !file.empty(); ++i) {
        const auto at = input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1);
        const auto bytes =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(1, 8));
        // A patch is clipped at the end of the file: five bytes placed at size - 2 overwrite two.
        for (std::size_t k = 0; k < bytes.size() && at + k < file.size(); ++k) {
            file[at + k] = bytes[k];
        }
    }
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

// The program builds every path as directory / name, so the generic spelling is the key;
// it is also the cheap one, which matters: a path is looked up for every record read.
std::string MemoryFiles::Key(const std::filesystem::path& path) {
    return path.generic_string();
}

// Keys sharing a prefix are neighbours in the sorted map, so the scan starts at lower_bound and
// stops at the first other key. The added slash keeps "/setup/x" out of a listing of "/set", and
// "/set/a/b" is skipped because its rest still holds a slash. An unknown directory gives an empty
// list.
std::vector<std::string> MemoryFiles::List(const std::filesystem::path& directory) const {
    std::vector<std::string> names;
    const std::string dir = Key(directory) + "/";
    for (auto it = files.lower_bound(dir); it != files.end() && it->first.starts_with(dir); ++it) {
        const std::string rest = it->first.substr(dir.size());
        if (rest.find('/') == std::string::npos) {
            names.push_back(rest);
        }
    }
    return names;
}

bool MemoryFiles::Exists(const std::filesystem::path& path) const {
    return files.count(Key(path)) != 0;
}

namespace {

// One file of the map, kept open by name: a rename or removal while it is open is seen at
// its next call, as the targets never do either.
class MemoryOpenFile final : public OpenFile {
public:
    // Borrows the owner's map and name set, so a handle must not outlive its MemoryFiles.
    MemoryOpenFile(const MemoryFiles& owner, std::string key)
        : owner_(owner), files_(owner.files), touched_(owner.touched), key_(std::move(key)) {}

    Result<std::uint64_t> Size() const override {
        const Bytes* bytes = Find();
        if (bytes == nullptr) {
            return Fail(key_ + " is gone");
        }
        return std::uint64_t{bytes->size()};
    }
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        const Bytes* bytes = Find();
        // Checking the offset first keeps the subtraction from wrapping. A read is all or nothing:
        // with 10 bytes, 3 at offset 8 fail because 2 remain, while 2 succeed.
        if (bytes == nullptr || offset > bytes->size() || bytes->size() - offset < into.size()) {
            return Fail(key_ + ": expected " + std::to_string(into.size()) + " bytes at offset " +
                        std::to_string(offset));
        }
        std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(offset), into.size(),
                    into.begin());
        return Ok();
    }
    Status WriteAt(std::uint64_t offset, ByteView bytes) override {
        // Must come before the bytes change, since it copies them if they are watched. It counts a
        // change even when the write is then refused.
        owner_.Writing(key_);
        Bytes* file = Find();
        // Writing at exactly the end appends; starting beyond it is refused, so a write leaves no
        // gap.
        if (file == nullptr || offset > file->size()) {
            return Fail(key_ + ": cannot write at offset " + std::to_string(offset));
        }
        touched_.insert(key_);
        const auto at = static_cast<std::size_t>(offset);
        // Ten bytes written to at offset 8 with five more become 13; a write inside the file
        // leaves its length alone.
        if (file->size() < at + bytes.size()) {
            file->resize(at + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), file->begin() + static_cast<std::ptrdiff_t>(at));
        return Ok();
    }
    Status Truncate(std::uint64_t size) override {
        owner_.Writing(key_);
        Bytes* file = Find();
        if (file == nullptr) {
            return Fail(key_ + " is gone");
        }
        touched_.insert(key_);
        // A size above the present one grows the file with zeros.
        file->resize(static_cast<std::size_t>(size));
        return Ok();
    }
    Status Sync() override { return Ok(); }

private:
    // Looked up anew on each call, so no pointer is held across an erase; null means the name has
    // left the map.
    Bytes* Find() const {
        const auto it = files_.find(key_);
        return it == files_.end() ? nullptr : &it->second;
    }

    const MemoryFiles& owner_;
    std::map<std::string, Bytes>& files_;
    std::set<std::string>& touched_;
    std::string key_;
};

class MemoryLock final : public FileLock {};

} // namespace

Result<std::unique_ptr<OpenFile>> MemoryFiles::Open(const std::filesystem::path& path,
                                                    OpenMode mode) const {
    const std::string key = Key(path);
    if (mode == OpenMode::Create) {
        // The old contents are saved here, before clear() drops them.
        Writing(key);
        touched.insert(key);
        files[key].clear();
    } else if (files.count(key) == 0) {
        return Fail(path.filename().string() + " cannot be opened for reading");
    }
    return std::unique_ptr<OpenFile>(std::make_unique<MemoryOpenFile>(*this, key));
}

Status MemoryFiles::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Both names are reported, as the destination may lose its old bytes too.
    Writing(Key(from));
    Writing(Key(to));
    const auto it = files.find(Key(from));
    if (it == files.end()) {
        return Fail(from.filename().string() + " cannot be renamed: it is not there");
    }
    touched.insert(it->first);
    touched.insert(Key(to));
    // Taking the bytes out and erasing before the insert lets a file renamed onto itself keep its
    // contents.
    Bytes bytes = std::move(it->second);
    files.erase(it);
    files[Key(to)] = std::move(bytes);
    return Ok();
}

// Removing a name that is not there also succeeds.
Status MemoryFiles::Remove(const std::filesystem::path& path) {
    Writing(Key(path));
    touched.insert(Key(path));
    files.erase(Key(path));
    return Ok();
}

Status MemoryFiles::SyncDirectory(const std::filesystem::path&) {
    return Ok();
}

Result<std::unique_ptr<FileLock>> MemoryFiles::Lock(const std::filesystem::path&) {
    return std::unique_ptr<FileLock>(std::make_unique<MemoryLock>());
}

// Creates an empty file when the key is new; Restore then erases it if the pristine set lacks it.
Bytes& MemoryFiles::Change(const std::string& key) {
    touched.insert(key);
    return files[key];
}

namespace {
std::string Folded(std::string key) {
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}
} // namespace

void MemoryFiles::Watch() {
    StopWatching();
    for (const auto& entry : files) {
        // Folding lets a write under another case find the watched file, whose real spelling is
        // the value.
        watched_[Folded(entry.first)] = entry.first;
    }
}

void MemoryFiles::StopWatching() {
    watched_.clear();
    saved_.clear();
    changes_ = 0;
}

void MemoryFiles::Writing(const std::string& key) const {
    const auto it = watched_.find(Folded(key));
    if (it == watched_.end()) {
        return;
    }
    // Each call counts, but only the first one for a file copies its bytes, so later changes
    // cannot replace the starting state.
    ++changes_;
    if (saved_.count(it->second) == 0) {
        saved_[it->second] = files.at(it->second);
    }
}

ByteView MemoryFiles::StartBytes(const std::string& key) const {
    const auto saved = saved_.find(key);
    // The key must be a watched one; at() throws for a name in neither map.
    return saved != saved_.end() ? ByteView(saved->second) : ByteView(files.at(key));
}

std::map<std::string, Bytes> MemoryFiles::StartFiles() const {
    std::map<std::string, Bytes> start;
    // Walks the watched names, not the present files, so files created since are left out and
    // removed ones come back from their saved copies.
    for (const auto& [folded, key] : watched_) {
        const auto saved = saved_.find(key);
        start[key] = saved != saved_.end() ? saved->second : files.at(key);
    }
    return start;
}

void MemoryFiles::Restore(const std::map<std::string, Bytes>& pristine) {
    StopWatching();
    // The cost follows the number of names touched, not the size of the league.
    for (const std::string& key : touched) {
        const auto it = pristine.find(key);
        if (it == pristine.end()) {
            files.erase(key);
        } else {
            files[key] = it->second;
        }
    }
    touched.clear();
    // Nothing reaches the map but through the calls above; a name made any other way
    // would carry one input's files into the next.
    Require(files.size() == pristine.size(), "the set in memory is back to its start");
}

bool& ExhaustiveChecks() {
    static bool exhaustive = false;
    return exhaustive;
}

std::string SetDatabasePath() {
    return std::string(kSetDirectory) + "/" + kSetPrefix;
}

std::string SetKey(SetFile kind) {
    return SetDatabasePath() + SetFileName(kind);
}

namespace {
const std::map<std::string, Bytes>& PristineLeagueFiles() {
    static const std::map<std::string, Bytes> pristine = [] {
        MemoryFiles start;
        PutSet(start, League());
        return start.files;
    }();
    return pristine;
}
MemoryFiles& LeagueFiles() {
    static MemoryFiles files;
    return files;
}
} // namespace

MemoryFiles& FreshLeagueFiles() {
    MemoryFiles& files = LeagueFiles();
    // The whole set is copied when the map is empty, as on the first call; otherwise Restore alone
    // does the work.
    if (files.files.empty()) {
        files.files = PristineLeagueFiles();
    }
    files.Restore(PristineLeagueFiles());
    return files;
}

// Needs an earlier FreshLeagueFiles() call, because Restore aborts if the map is still unfilled.
void PutBackLeagueFiles() {
    LeagueFiles().Restore(PristineLeagueFiles());
}

std::string PutSet(MemoryFiles& files, const std::map<SetFile, Bytes>& set) {
    const std::string databasePath = SetDatabasePath();
    for (const auto& [kind, bytes] : set) {
        // Written straight into the map without marking touched, so Restore takes these files as
        // part of the start.
        files.files[databasePath + SetFileName(kind)] = bytes;
    }
    return databasePath;
}

} // namespace rinkwright::fuzz
