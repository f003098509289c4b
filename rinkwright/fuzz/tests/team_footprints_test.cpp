// The editing path target loads no team whose footprint is as it was: a footprint that
// misses a byte a load depends on would let a save that breaks another team pass unseen,
// and one that always says "changed" would bring back the loads it is there to spare.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/fuzz/team_footprints.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace rinkwright::fuzz {
namespace {

using namespace team_layout;

Bytes& Of(MemoryFiles& files, SetFile kind) {
    return files.files.at(SetKey(kind));
}

// Writes `bytes` at `offset` of the set's file of `kind` as the program would.
void WriteAt(MemoryFiles& files, SetFile kind, std::size_t offset, Bytes bytes) {
    auto open = files.Open(SetKey(kind), OpenMode::Update);
    ASSERT_TRUE(open);
    ASSERT_TRUE(open.value()->WriteAt(offset, bytes));
}

Pointer SquadPointer(const MemoryFiles& files, int team, int line) {
    auto squad = ReadSquadPointers(ByteReader(files.files.at(SetKey(SetFile::Team)), "tem"), team);
    EXPECT_TRUE(squad);
    return (*squad)[static_cast<std::size_t>(line - 1)];
}

// The first squad line of `team` that holds a player.
int FirstPlayerLine(const MemoryFiles& files, int team) {
    for (int line = 1; line <= kSquadLines; ++line) {
        if (!SquadPointer(files, team, line).IsEmptyWhenLoading()) {
            return line;
        }
    }
    ADD_FAILURE() << "team " << team << " has no player";
    return 1;
}

std::size_t KeyRecordOf(const MemoryFiles& files, int team) {
    return SquadPointer(files, team, FirstPlayerLine(files, team)).Offset();
}

// An offset short of where a pointer counts as empty, and past the end of every file.
const Bytes kFarOff{0xF0, 0xFF, 0x06, 0x00};

// Cuts the last byte off the set's file of `kind`.
std::function<void(MemoryFiles&)> CutShort(SetFile kind) {
    return [kind](MemoryFiles& f) {
        auto open = f.Open(SetKey(kind), OpenMode::Update);
        ASSERT_TRUE(open);
        ASSERT_TRUE(open.value()->Truncate(Of(f, kind).size() - 1));
    };
}

struct Case {
    const char* what;
    std::function<void(MemoryFiles&)> before; // the damage the set starts with
    std::function<void(MemoryFiles&)> change; // what happens to it once watched
    std::set<int> changed;                    // the teams no longer known to hold
    std::set<int> broken;                     // the teams that loaded and no longer do
};

TEST(TeamFootprints, KnowsATeamHoldsOnlyWhileWhatItsLoadDependsOnIsAsItWas) {
    std::set<int> all;
    for (int t = 0; t < kTeams; ++t) {
        all.insert(t);
    }
    const auto none = [](MemoryFiles&) {};
    const Case cases[] = {
        {"nothing", none, none, {}, {}},
        {"a squad pointer led past the key file",
         none,
         [](MemoryFiles& f) {
             WriteAt(f, SetFile::Team, SquadPointerPosition(3, FirstPlayerLine(f, 3)) - 1, kFarOff);
         },
         {3},
         {3}},
        {"a farm pointer led past the key file",
         none,
         [](MemoryFiles& f) {
             WriteAt(f, SetFile::Farm, farm_layout::SlotPosition(4, 1) - 1, kFarOff);
         },
         {4},
         {4}},
        {"the attribute pointer of a player's key record led past its file",
         none,
         [](MemoryFiles& f) {
             WriteAt(f, SetFile::Key, KeyRecordOf(f, 5) + key_layout::kAttributePointerByte - 1,
                     kFarOff);
         },
         {5},
         {5}},
        {"a player's name rewritten",
         none,
         [](MemoryFiles& f) {
             WriteAt(f, SetFile::Key, KeyRecordOf(f, 7) + key_layout::kFirstNameByte - 1,
                     Bytes{'Z', 'e', 'd'});
         },
         {7},
         {}},
        {"a squad pointer written back as it was",
         none,
         [](MemoryFiles& f) {
             const std::size_t at = SquadPointerPosition(8, 1) - 1;
             WriteAt(f, SetFile::Team, at,
                     Bytes(Of(f, SetFile::Team).begin() + static_cast<std::ptrdiff_t>(at),
                           Of(f, SetFile::Team).begin() + static_cast<std::ptrdiff_t>(at + 4)));
         },
         {},
         {}},
        {"statistics and attributes rewritten",
         none,
         [](MemoryFiles& f) {
             WriteAt(f, SetFile::Attribute, 0, Bytes(64, 0x11));
             WriteAt(f, SetFile::Season, 0, Bytes(64, 0x22));
             WriteAt(f, SetFile::Career, 0, Bytes(64, 0x33));
         },
         {},
         {}},
        {"the key file staged anew and renamed over itself, unchanged",
         none,
         [](MemoryFiles& f) {
             const Bytes same = Of(f, SetFile::Key);
             auto open = f.Open("/set/staged", OpenMode::Create);
             ASSERT_TRUE(open);
             ASSERT_TRUE(open.value()->WriteAt(0, same));
             ASSERT_TRUE(f.Rename("/set/staged", SetKey(SetFile::Key)));
         },
         {},
         {}},
        {"the key file cut short", none, CutShort(SetFile::Key), all, {}},
        {"the season file cut short", none, CutShort(SetFile::Season), all, {}},
        {"a team that did not load at the start, changed further",
         [](MemoryFiles& f) {
             const std::size_t at = SquadPointerPosition(9, 1) - 1;
             std::copy(kFarOff.begin(), kFarOff.end(),
                       Of(f, SetFile::Team).begin() + static_cast<std::ptrdiff_t>(at));
         },
         [](MemoryFiles& f) { WriteAt(f, SetFile::Team, SquadPointerPosition(9, 2) - 1, kFarOff); },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        PutSet(files, League());
        c.before(files);
        const SetFiles startSet(files, SetDatabasePath());
        std::array<bool, kTeams> loadedAtStart{};
        for (int t = 0; t < kTeams; ++t) {
            LoadedTeam loaded;
            loadedAtStart[static_cast<std::size_t>(t)] = LoadTeam(startSet, t, loaded).ok();
        }
        files.Watch();
        TeamFootprints footprints(files);
        c.change(files);
        const SetFiles set(files, SetDatabasePath());
        for (int t = 0; t < kTeams; ++t) {
            SCOPED_TRACE("team " + std::to_string(t));
            LoadedTeam loaded;
            const bool loads = LoadTeam(set, t, loaded).ok();
            const auto views = ViewTeamFiles(set);
            ASSERT_TRUE(views);
            const bool holds = footprints.Holds(t, *views);
            EXPECT_EQ(holds, c.changed.count(t) == 0);
            EXPECT_EQ(loadedAtStart[static_cast<std::size_t>(t)] && !loads, c.broken.count(t) != 0);
            // What the shortcut stands for: a team it passes loads if it loaded.
            if (holds) {
                EXPECT_TRUE(loads || !loadedAtStart[static_cast<std::size_t>(t)]);
            }
        }
    }
}

} // namespace
} // namespace rinkwright::fuzz
