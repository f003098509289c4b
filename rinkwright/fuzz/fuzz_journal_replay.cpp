// A journal found beside a set, as opening the set settles it: whatever the journal holds,
// nothing but the set's own files (its eleven, their working copies, the journal and the
// name a refused journal is kept under) is opened for writing, created, renamed or
// removed, and a default set's folder only when the user confirmed it. The first input
// byte chooses whether the journal's checksum is made to hold (so that the fuzzer reaches
// past it) and what the user answers for a default set.
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/fuzz/fuzz_target.h"

#include <map>
#include <set>
#include <string>

namespace rinkwright::fuzz {
namespace {

constexpr const char* kDefaultFolder = "/default";

// Passes every call on, and holds each one that could change a file to the names allowed.
class GuardedFiles final : public FileAccess {
public:
    GuardedFiles(MemoryFiles& inner, const std::set<std::string>& allowed)
        : inner_(inner), allowed_(allowed) {}

    std::vector<std::string> List(const std::filesystem::path& d) const override {
        return inner_.List(d);
    }
    bool Exists(const std::filesystem::path& p) const override { return inner_.Exists(p); }
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& p,
                                           OpenMode mode) const override {
        if (mode != OpenMode::Read) {
            Check(p, "opened for writing");
        }
        return inner_.Open(p, mode);
    }
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        Check(from, "renamed");
        Check(to, "renamed over");
        return inner_.Rename(from, to);
    }
    Status Remove(const std::filesystem::path& p) override {
        Check(p, "removed");
        return inner_.Remove(p);
    }
    Status SyncDirectory(const std::filesystem::path& d) override {
        return inner_.SyncDirectory(d);
    }
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& p) override {
        return inner_.Lock(p);
    }

private:
    void Check(const std::filesystem::path& p, const char* what) const {
        const std::string key = MemoryFiles::Key(p.lexically_normal());
        Require(allowed_.count(key) != 0 || key.starts_with(std::string(kSetDirectory) + "/" +
                                                            kSetPrefix + "wal.jnl.refused"),
                key + " was " + what + ", though it is none of the set's own");
    }

    MemoryFiles& inner_;
    const std::set<std::string>& allowed_;
};

std::string Key(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

struct World {
    MemoryFiles files;
    std::map<std::string, Bytes> pristine;
    std::set<std::string> ownNames;     // the set's own
    std::set<std::string> defaultNames; // the default set's, with their staging copies

    World() {
        const std::string set = std::string(kSetDirectory);
        for (SetFile f : kAllSetFiles) {
            pristine[Key(set, kSetPrefix + SetFileName(f))] =
                Bytes(48, static_cast<std::uint8_t>(f));
            ownNames.insert(Key(set, kSetPrefix + SetFileName(f)));
            if (HasWorkingCopy(f)) {
                ownNames.insert(Key(set, kSetPrefix + SetFileName(f, Copy::Working)));
            }
        }
        ownNames.insert(Key(set, std::string(kSetPrefix) + std::string(kJournalName)));
        pristine[Key(set, "OTHERkey.db")] = Bytes(8, 0xEE);
        pristine["/outside/victim.txt"] = Bytes(8, 0xAA);
        pristine["/outside/key.db"] = Bytes(8, 0xAB);
        pristine["/outside/key.db.new"] = Bytes(8, 0xAC);
        for (const DefaultSetName& d : kDefaultSetNames) {
            pristine[Key(kDefaultFolder, d.name)] = Bytes(8, 0xD0);
            pristine[Key(kDefaultFolder, std::string(d.name) + ".new")] = Bytes(8, 0xD1);
            defaultNames.insert(Key(kDefaultFolder, d.name));
            defaultNames.insert(Key(kDefaultFolder, std::string(d.name) + ".new"));
        }
        files.files = pristine;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void Seal(Bytes& journal) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : journal) {
        h = (h ^ b) * 0x100000001b3ULL;
    }
    for (int i = 0; i < 8; ++i) {
        journal.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    }
    journal.insert(journal.end(), {'R', 'W', 'J', 'E'});
}

} // namespace

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    world.files.Restore(world.pristine);
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    Bytes journal(data + (size > 0 ? 1 : 0), data + size);
    if ((mode & 1) != 0) {
        Seal(journal);
    }
    const std::string journalKey =
        Key(kSetDirectory, std::string(kSetPrefix) + std::string(kJournalName));
    world.files.Change(journalKey) = journal;

    const auto answer = static_cast<DefaultSetAnswer>((mode >> 1) % 3);
    bool confirmed = false;
    std::set<std::string> allowed = world.ownNames;
    if (answer == DefaultSetAnswer::Complete) {
        allowed.insert(world.defaultNames.begin(), world.defaultNames.end());
    }
    GuardedFiles guarded(world.files, allowed);
    Status st = Ok();
    {
        const SetFiles set(guarded, SetDatabasePath());
        set.ConfirmDefaultSetWith([&](const std::filesystem::path& folder) {
            // The one folder that holds a default set, however the journal spells it.
            Require((folder / "").lexically_normal() == std::filesystem::path(kDefaultFolder) / "",
                    "only a folder that holds a default set is asked about");
            confirmed = true;
            return answer;
        });
        st = set.Prepare();
        if (st) {
            Require(!world.files.Exists(journalKey), "a settled journal is gone");
            (void)set.TakeNotices();
        } else {
            Require(world.files.Exists(journalKey), "a journal that waits is kept");
        }
    }
    for (const std::string& key : world.files.touched) {
        Require(allowed.count(key) != 0 || key.starts_with(journalKey + ".refused"),
                key + " changed, though it is none of the set's own");
    }
    return {{"settle", st}};
}

} // namespace rinkwright::fuzz
