// The league run on a set on disk is one operation: whichever change to the disk fails,
// the set afterwards (once the next use has settled the journal) holds every team as it was
// before the run or every team as the run left it, never a mix.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/testing/fault_files.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rinkwright {
namespace {

using SetBytes = std::map<SetFile, Bytes>;

SetBytes Generated() {
    DemoLeagueOptions o;
    o.seed = 11;
    o.gamesPlayed = 30;
    o.humanTeams = {3};
    auto set = GenerateDemoLeague(o);
    EXPECT_TRUE(set.ok());
    return set.ok() ? *set : SetBytes{};
}

void WriteSet(const testing::TempDir& dir, const SetBytes& set) {
    for (const auto& [file, bytes] : set) {
        testing::WriteBytes(dir / ("LEAGU" + SetFileName(file)), bytes);
    }
}

SetBytes ReadSet(const testing::TempDir& dir, const SetBytes& like) {
    SetBytes now;
    for (const auto& [file, bytes] : like) {
        now[file] = testing::ReadBytes(dir / ("LEAGU" + SetFileName(file)));
    }
    return now;
}

struct RunOnDisk {
    ui::testing::ScriptedDialogs dialogs;
    ui::MersenneRandom random;
    ui::testing::FixedClock clock{777};
    Reseeder reseeder{random, clock};
    InjurySettings settings;
    InjuryLists lists;

    SetLeagueRun On(FileAccess& files, const testing::TempDir& dir) {
        SetFiles set(files, (dir / "LEAGU").string());
        auto human = ReadPlayerOperatedTeams(set);
        EXPECT_TRUE(human.ok());
        return LeagueRunOnSet(set, human.ok() ? *human : PlayerOperatedTeams{}, settings, lists,
                              SelectionWeights::Defaults(), dialogs, reseeder);
    }
};

// Counts the journals written: one per committed operation.
class JournalCount final : public FileAccess {
public:
    explicit JournalCount(FileAccess& inner) : inner_(inner) {}
    int journals = 0;

    std::vector<std::string> List(const std::filesystem::path& d) const override {
        return inner_.List(d);
    }
    bool Exists(const std::filesystem::path& p) const override { return inner_.Exists(p); }
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& p,
                                           OpenMode mode) const override {
        if (mode == OpenMode::Create && p.filename().string().ends_with(kJournalName)) {
            ++const_cast<JournalCount*>(this)->journals;
        }
        return inner_.Open(p, mode);
    }
    Status Rename(const std::filesystem::path& f, const std::filesystem::path& t) override {
        return inner_.Rename(f, t);
    }
    Status Remove(const std::filesystem::path& p) override { return inner_.Remove(p); }
    Status SyncDirectory(const std::filesystem::path& d) override {
        return inner_.SyncDirectory(d);
    }
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& p) override {
        return inner_.Lock(p);
    }

private:
    FileAccess& inner_;
};

TEST(LeagueRunOnSet, EveryTeamLandsInOneCommit) {
    const SetBytes before = Generated();
    testing::TempDir dir;
    WriteSet(dir, before);
    DiskFiles disk;
    JournalCount counting(disk);
    RunOnDisk run;
    const SetLeagueRun done = run.On(counting, dir);
    ASSERT_TRUE(done.committed.ok()) << done.committed.error().message;
    ASSERT_EQ(done.report.teams.size(), 26u);
    for (const TeamRun& t : done.report.teams) {
        EXPECT_TRUE(t.saved) << "team " << t.team << ": " << t.note;
    }
    EXPECT_FALSE(run.lists.latest.empty());
    EXPECT_NE(ReadSet(dir, before).at(SetFile::Team), before.at(SetFile::Team));
    EXPECT_FALSE(std::filesystem::exists(dir / ("LEAGU" + std::string(kJournalName))));
    EXPECT_EQ(counting.journals, 1);
}

TEST(LeagueRunOnSet, AFailureAnywhereLeavesTheSetBeforeOrAfterTheWholeRun) {
    const SetBytes before = Generated();
    SetBytes after;
    int changes = 0;
    {
        testing::TempDir dir;
        WriteSet(dir, before);
        DiskFiles disk;
        testing::FaultyFiles counting(disk);
        RunOnDisk run;
        ASSERT_TRUE(run.On(counting, dir).committed.ok());
        changes = counting.Changes();
        after = ReadSet(dir, before);
    }
    ASSERT_GT(changes, 10);
    // The journal's own writes first, then a spread over the files' writes, then the last
    // steps (the files flushed, the journal removed).
    std::vector<int> points = {1, 2, 3, 4, 5};
    for (int at = 6; at < changes - 5; at += changes / 16) {
        points.push_back(at);
    }
    for (int at = changes - 5; at <= changes; ++at) {
        points.push_back(at);
    }
    int toldBefore = 0;
    for (int at : points) {
        testing::TempDir dir;
        WriteSet(dir, before);
        DiskFiles disk;
        testing::FaultyFiles faulty(disk);
        faulty.FailAt(at, EIO);
        RunOnDisk run;
        const SetLeagueRun done = run.On(faulty, dir);
        if (!done.committed) {
            // The lists would name injuries the files do not have.
            EXPECT_TRUE(run.lists.latest.empty()) << "change " << at;
            EXPECT_TRUE(run.lists.all.empty()) << "change " << at;
        }
        // The next program to open the set settles what the journal holds.
        {
            SetFiles settle(disk, (dir / "LEAGU").string());
            ASSERT_TRUE(settle.Prepare().ok()) << "change " << at;
        }
        const SetBytes now = ReadSet(dir, before);
        EXPECT_TRUE(now == before || now == after) << "a mix of both after failing change " << at;
        toldBefore += !done.committed && now == before ? 1 : 0;
        if (at <= 3) {
            // Nothing journalled yet: the run is told as failed and is not in the files.
            EXPECT_FALSE(done.committed.ok()) << "change " << at;
            EXPECT_EQ(now, before) << "change " << at;
        }
    }
    EXPECT_GT(toldBefore, 0);
}

} // namespace
} // namespace rinkwright
