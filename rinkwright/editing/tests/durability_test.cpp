// A save, a sort and "Use as default" on a generated league, interrupted at every change
// they make to the disk: by killing the process that writes (a real child process,
// SIGKILL, half of the interrupted write on disk), and by a full or failing disk at that
// change. Whatever happens, the next opening finds every team loadable and every file of
// the set, its working copies and the default set either as before the operation or as
// after it, whole.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/frame/records/default_set_copy.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/testing/fault_files.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <system_error>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rinkwright {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFiles;
using testing::ReadBytes;
using testing::TempDir;
using ui::testing::ScriptedDialogs;

constexpr const char* kPrefix = "DEMO1";

// Every file under the set's and the default set's folders, by relative name. Staging
// files a killed copy left before its journal was written are not part of either set.
using Snapshot = std::map<std::string, Bytes>;
Snapshot Take(const fs::path& root) {
    Snapshot s;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() != ".new") {
            s[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
        }
    }
    return s;
}

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

std::string SetPath(const fs::path& root) {
    return (root / "set" / kPrefix).string();
}

// One operation, run on the league under `root` through `files`. False when it reported
// a failure; what the user was told is added to `told`.
struct Operation {
    const char* name;
    std::function<bool(FileAccess&, const fs::path&, std::uint32_t, std::vector<std::string>&)> run;
};

int TeamOf(std::uint32_t seed) {
    return static_cast<int>(seed * 7 % 26);
}

bool Told(const ScriptedDialogs& dialogs, std::vector<std::string>& told) {
    for (const auto& r : dialogs.Records()) {
        if (r.style == ui::MessageStyle::OkStop) {
            told.push_back(r.text);
        }
    }
    return told.empty();
}

bool RunSave(FileAccess& files, const fs::path& root, std::uint32_t seed,
             std::vector<std::string>& told) {
    const SetFiles set(files, SetPath(root));
    const int team = TeamOf(seed);
    LoadedTeam loaded;
    if (auto st = LoadTeam(set, team, loaded); !st) {
        told.push_back(st.error().message);
        return false;
    }
    std::mt19937 rng(seed);
    for (int i = 0; i < 6; ++i) {
        const int line = 1 + static_cast<int>(rng() % 20);
        PlayerRow& row = loaded.table[loaded.squad[line]];
        row.fields[field::kWeight] = 150 + static_cast<int>(rng() % 100);
        row.fields[field::kFirstSeason] += 1 + static_cast<int>(rng() % 5);
        row.fields[field::kFirstCareer + 1] += 1;
        row.texts[text::kLastName] = SetText::FromBytes("Edited" + std::to_string(rng() % 100));
    }
    std::swap(loaded.farm[1], loaded.farm[2]);
    ScriptedDialogs dialogs;
    const bool written = SaveTeam(set, team, loaded, {}, dialogs).written;
    return Told(dialogs, told) && written;
}

bool RunSort(FileAccess& files, const fs::path& root, std::uint32_t seed,
             std::vector<std::string>& told) {
    const SetFiles set(files, SetPath(root));
    const int team = TeamOf(seed);
    LoadedTeam loaded;
    if (auto st = LoadTeam(set, team, loaded); !st) {
        told.push_back(st.error().message);
        return false;
    }
    ScriptedDialogs dialogs;
    const bool saved = SortByPosition(set, team, loaded, {}, dialogs).saved;
    return Told(dialogs, told) && saved;
}

bool RunUseAsDefault(FileAccess& files, const fs::path& root, std::uint32_t seed,
                     std::vector<std::string>& told) {
    const SetFiles set(files, SetPath(root));
    const Status st = CopySetIntoDefault(set, (root / "default").string() + "/", seed % 2 == 1);
    if (!st) {
        told.push_back(st.error().message);
    }
    return st.ok();
}

const Operation kOperations[] = {
    {"save", RunSave}, {"sort", RunSort}, {"use as default", RunUseAsDefault}};

// A league whose team for the seed is out of position order (so that the sort has work),
// with its working copies taken and a default set beside it.
void WritePristine(const fs::path& root, std::uint32_t seed) {
    DiskFiles disk;
    DemoLeagueOptions options;
    options.prefix = kPrefix;
    options.seed = seed;
    options.gamesPlayed = 12;
    fs::create_directories(root / "set");
    fs::create_directories(root / "default");
    ASSERT_TRUE(WriteDemoLeague(disk, root / "set", options, root / "default").ok());
    const SetFiles set(disk, SetPath(root));
    LoadedTeam loaded;
    ASSERT_TRUE(LoadTeam(set, TeamOf(seed), loaded).ok());
    std::swap(loaded.squad[1], loaded.squad[19]);
    std::swap(loaded.squad[2], loaded.squad[12]);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(SaveTeam(set, TeamOf(seed), loaded, {}, dialogs).written);
    ASSERT_TRUE(set.TakeWorkingCopies(kWorkingCopyOrder).ok());
}

// Opens the set as the next start would and loads every team.
void ExpectOpensWhole(const fs::path& root) {
    DiskFiles disk;
    const SetFiles set(disk, SetPath(root));
    // An unfinished "Use as default" is completed once the user confirms its folder.
    set.ConfirmDefaultSetWith([&](const fs::path& folder) {
        return fs::equivalent(folder, root / "default") ? DefaultSetAnswer::Complete
                                                        : DefaultSetAnswer::Wait;
    });
    ASSERT_TRUE(set.Prepare().ok());
    for (int team = 0; team < team_layout::kTeams; ++team) {
        LoadedTeam loaded;
        const Status st = LoadTeam(set, team, loaded);
        EXPECT_TRUE(st.ok()) << "team " << team << ": " << (st ? "" : st.error().message);
    }
    EXPECT_FALSE(fs::exists(set.OwnPath(kJournalName)));
}

struct States {
    Snapshot before, after;
};

class Interrupted : public ::testing::TestWithParam<std::tuple<int, std::uint32_t>> {
protected:
    void SetUp() override {
        op = &kOperations[std::get<0>(GetParam())];
        seed = std::get<1>(GetParam());
        pristine = dir / "pristine";
        work = dir / "work";
        WritePristine(pristine, seed);
        states.before = Take(pristine);
        CopyTree(pristine, work);
        DiskFiles disk;
        std::vector<std::string> told;
        ASSERT_TRUE(op->run(disk, work, seed, told)) << (told.empty() ? "" : told.front());
        states.after = Take(work);
        ASSERT_NE(states.before, states.after) << "the operation changes nothing";
    }

    // Names the files that are neither as before nor as after.
    std::string Mixed(const Snapshot& now) const {
        if (now == states.before || now == states.after) {
            return {};
        }
        std::string names;
        for (const auto& [name, bytes] : now) {
            const auto b = states.before.find(name);
            const auto a = states.after.find(name);
            if ((b == states.before.end() || b->second != bytes) &&
                (a == states.after.end() || a->second != bytes)) {
                names += " " + name;
            }
        }
        return names.empty() ? " (a mix of whole files before and after)" : names;
    }

    TempDir dir;
    const Operation* op = nullptr;
    std::uint32_t seed = 0;
    fs::path pristine, work;
    States states;
};

// A child process killed half-way needs fork(); Windows has the full-disk half only.
#ifndef _WIN32
TEST_P(Interrupted, AKilledWriterLeavesTheStateBeforeOrAfter) {
    int killPoints = 0;
    for (int at = 1;; ++at) {
        CopyTree(pristine, work);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            DiskFiles disk;
            FaultyFiles faulty(disk);
            faulty.KillAt(at);
            faulty.SkipFlushes();
            std::vector<std::string> told;
            _exit(op->run(faulty, work, seed, told) ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            // Past the last change: the operation ran to its end.
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(Take(work), states.after);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++killPoints;
        SCOPED_TRACE("killed at change " + std::to_string(at));
        ExpectOpensWhole(work);
        EXPECT_EQ(Mixed(Take(work)), "");
    }
    EXPECT_GT(killPoints, 5);
    std::cout << op->name << ", seed " << seed << ": " << killPoints << " kill points\n";
}
#endif

TEST_P(Interrupted, AFullOrFailingDiskIsToldAndLeavesWholeFiles) {
    for (const int error : {ENOSPC, EIO}) {
        const std::string reason = std::generic_category().message(error);
        int faults = 0;
        for (int at = 1;; ++at) {
            CopyTree(pristine, work);
            DiskFiles disk;
            FaultyFiles faulty(disk);
            faulty.FailAt(at, error);
            faulty.SkipFlushes();
            std::vector<std::string> told;
            const bool ok = op->run(faulty, work, seed, told);
            if (!faulty.Fired()) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(Take(work), states.after);
                break;
            }
            ++faults;
            SCOPED_TRACE(reason + " at change " + std::to_string(at));
            if (!ok) {
                ASSERT_FALSE(told.empty());
                EXPECT_NE(told.front().find(reason), std::string::npos) << told.front();
            }
            // Without a journal left behind the files are already whole; with one, the
            // next opening completes the operation.
            const bool journal = fs::exists(SetFiles(disk, SetPath(work)).OwnPath(kJournalName));
            if (!journal) {
                EXPECT_EQ(Mixed(Take(work)), "");
            }
            if (ok) {
                EXPECT_EQ(Take(work), states.after);
            }
            ExpectOpensWhole(work);
            EXPECT_EQ(Mixed(Take(work)), "");
        }
        EXPECT_GT(faults, 5);
    }
}

std::string CaseName(const std::tuple<int, std::uint32_t>& c) {
    constexpr std::array<const char*, 3> kNames = {"Save", "Sort", "UseAsDefault"};
    return std::string(kNames[static_cast<std::size_t>(std::get<0>(c))]) + "Seed" +
           std::to_string(std::get<1>(c));
}

INSTANTIATE_TEST_SUITE_P(EveryChange, Interrupted,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(1u, 2u)),
                         [](const auto& param) { return CaseName(param.param); });

} // namespace
} // namespace rinkwright
