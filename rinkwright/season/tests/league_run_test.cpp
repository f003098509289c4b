/*
 * Runs the automatic roster pass over whole generated leagues and checks the files it leaves, the
 * injury lists and the report. GeneratedSet makes the files, FilesOf hands them to a store, and
 * LeagueRunner supplies the dialogs, random source, clock and lists that a run needs. Results are
 * mostly read back by loading the teams again from the store's files, so a change that was made in
 * memory but not saved does not count. Later tests make one team unreadable, refuse a save, or
 * injure everyone, to check that such teams stay as they were and are named. The last test calls
 * RosterMoves directly on hand-built teams.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/season/injury_window.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/season/roster_moves.h"
#include "rinkwright/season/tests/team_builder.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace rinkwright {
namespace {

using ui::testing::MessageRecord;
using ui::testing::ScriptedDialogs;

// Team indexes count from 0 to 25, here and in the loops below; the team name table counts from 1.
constexpr int kHumanA = 1;
constexpr int kHumanB = 12;

// The same seed gives each caller its own starting league. A failed generation is recorded and an
// empty map returned, since a fatal assertion cannot be used in a function that returns a value.
std::map<SetFile, Bytes> GeneratedSet(std::uint64_t seed) {
    DemoLeagueOptions o;
    o.seed = seed;
    o.gamesPlayed = 40;
    o.humanTeams = {kHumanA, kHumanB};
    auto set = GenerateDemoLeague(o);
    EXPECT_TRUE(set.ok());
    return set.ok() ? *set : std::map<SetFile, Bytes>{};
}

// Takes the map by plain reference because operator[] is not const: a file that is absent from the
// map would be inserted as empty bytes.
TeamFiles FilesOf(std::map<SetFile, Bytes>& set) {
    TeamFiles f;
    f.pointer = set[SetFile::Pointer];
    f.team = set[SetFile::Team];
    f.farm = set[SetFile::Farm];
    f.key = set[SetFile::Key];
    f.attribute = set[SetFile::Attribute];
    f.career = set[SetFile::Career];
    f.season = set[SetFile::Season];
    return f;
}

struct LeagueRunner {
    ScriptedDialogs dialogs;
    // Members are initialised in the order they are declared, so random and clock have to stay
    // above the reseeder that is built from them.
    ui::MersenneRandom random;
    ui::testing::FixedClock clock;
    Reseeder reseeder{random, clock};
    InjurySettings settings;
    InjuryLists lists;
    LeagueRunReport report;

    explicit LeagueRunner(std::int64_t seed) : clock(seed) {}

    // The report is replaced by each call, while settings, lists and dialogs are passed by
    // reference and carry what the run did to them back to the test.
    void On(LeagueStore& store, const PlayerOperatedTeams& human) {
        report = LeagueRun(store, human, settings, lists, SelectionWeights::Defaults(), dialogs,
                           reseeder);
    }
};

struct Snapshot {
    LoadedTeam team;
    int currentGame = 0;
};

// Reads the teams through a store of its own, so what comes back is what the file bytes say and
// not what another store may still have in memory.
std::array<Snapshot, 26> LoadAll(const TeamFiles& files) {
    std::array<Snapshot, 26> teams;
    MemoryLeagueStore reader(files);
    for (int k = 0; k < 26; ++k) {
        auto& s = teams[static_cast<std::size_t>(k)];
        EXPECT_TRUE(reader.Load(k, s.team, s.currentGame).ok()) << "team " << k;
    }
    return teams;
}

// Identifies players by their key pointer text, because table row numbers can change when a team
// is rearranged and saved. A multiset keeps duplicates, so a player doubled shows up as well as
// one lost. Row 0 marks an empty place and is skipped.
std::multiset<std::string> KeyPointers(const LoadedTeam& team) {
    std::multiset<std::string> keys;
    for (int row : team.squad.rows) {
        if (row != 0) {
            keys.insert(team.table[row].texts[text::kKeyPointer].bytes());
        }
    }
    for (int row : team.farm.rows) {
        if (row != 0) {
            keys.insert(team.table[row].texts[text::kKeyPointer].bytes());
        }
    }
    return keys;
}

class LeagueRunOnGeneratedSet : public ::testing::Test {
protected:
    void SetUp() override {
        set_ = GeneratedSet(42);
        // The player-operated teams are read from the generated settings file and not taken from
        // the constants, so the tests use the flags a run on this set would find.
        auto human = ReadPlayerOperatedTeams(ByteReader(set_[SetFile::Settings], "set.db"));
        ASSERT_TRUE(human.ok());
        human_ = *human;
    }
    std::map<SetFile, Bytes> set_;
    PlayerOperatedTeams human_{};
};

TEST_F(LeagueRunOnGeneratedSet, InvariantsHoldForEveryLeagueTeam) {
    // Without these two flags the branch for player-operated teams below would not be reached for
    // them.
    ASSERT_TRUE(human_[kHumanA] && human_[kHumanB]);
    const TeamFiles start = FilesOf(set_);
    const auto before = LoadAll(start);
    MemoryLeagueStore store(start);
    LeagueRunner run(45296789);
    run.settings.frequency = 20; // many injuries, so that relegations show
    // Switched on here only to see that the run switches it off again.
    run.settings.random = true;
    run.On(store, human_);

    EXPECT_TRUE(run.dialogs.Records().empty());
    EXPECT_FALSE(run.settings.random);
    EXPECT_EQ(run.lists.latestCount, 0);
    int created = 0;
    for (const TeamRun& t : run.report.teams) {
        EXPECT_TRUE(t.saved) << t.note;
        // Arranging is for computer-operated teams only; the run saves player-operated teams too,
        // but leaves their order alone.
        EXPECT_EQ(t.arranged, !t.playerOperated) << t.note;
        created += t.injured;
    }
    ASSERT_GT(created, 0);
    // One latest line per injury created. The plain sum over all teams is right only because each
    // team was saved; injuries of an unsaved team are not listed.
    EXPECT_EQ(run.lists.latest.size(), static_cast<std::size_t>(created));
    EXPECT_FALSE(run.lists.all.empty());
    EXPECT_TRUE(run.report.Notes().empty());

    const auto after = LoadAll(store.Files());
    int humanLinesEmptied = 0;
    for (int k = 0; k < 26; ++k) {
        SCOPED_TRACE("team " + std::to_string(k));
        const LoadedTeam& was = before[static_cast<std::size_t>(k)].team;
        const LoadedTeam& now = after[static_cast<std::size_t>(k)].team;
        const int game = after[static_cast<std::size_t>(k)].currentGame;
        // Compares the players of squad and farm together, so moves between the two are allowed
        // but the total has to stay the same.
        EXPECT_EQ(KeyPointers(now), KeyPointers(was)) << "a player was lost or doubled";
        // The team file holds the lines of a team twice, and both copies have to agree after a
        // save.
        auto copies = ReadLinesCopies(ByteReader(store.Files().team, "tem.db"), k);
        ASSERT_TRUE(copies.ok());
        EXPECT_EQ(copies->first, copies->second);

        if (human_[static_cast<std::size_t>(k)]) {
            // Squad order kept; an injured player's line is empty and he is on the farm.
            for (int line = 1; line <= 28; ++line) {
                const int wasRow = was.squad[line];
                const int nowRow = now.squad[line];
                if (nowRow != 0) {
                    // Compares the players and not the row numbers, which may differ between the
                    // two loads.
                    EXPECT_EQ(now.table[nowRow].texts[text::kKeyPointer],
                              was.table[wasRow].texts[text::kKeyPointer]);
                    continue;
                }
                // The line was empty before the run as well, so nobody was relegated from it.
                if (wasRow == 0) {
                    continue;
                }
                // The injury field holds the game until which a player is out, so he is still
                // injured while it is greater than the current game. The man who left the line
                // must be found on the farm under the same key pointer and still be out.
                bool onFarmInjured = false;
                for (int row : now.farm.rows) {
                    onFarmInjured |= row != 0 &&
                                     now.table[row].texts[text::kKeyPointer] ==
                                         was.table[wasRow].texts[text::kKeyPointer] &&
                                     now.table[row].fields[field::kInjury] > game;
                }
                EXPECT_TRUE(onFarmInjured) << "line " << line;
                ++humanLinesEmptied;
            }
            continue;
        }

        // Computer team: position order, nobody injured dressed, numbers unique and free.
        const std::string order = "CLRD";
        // Index in "CLRD" of the last position seen. It may stay or rise from line to line but not
        // fall: C, C, L gives 0, 0, 1 and passes, while a C after that L gives 0 and fails.
        std::size_t group = 0;
        bool emptySeen = false;
        std::set<int> numbers;
        int dressed = 0;
        for (int line = 1; line <= 28; ++line) {
            const int row = now.squad[line];
            if (row == 0) {
                emptySeen = emptySeen || line <= 25;
                continue;
            }
            ++dressed;
            const PlayerRow& p = now.table[row];
            // Stricter than being fit to play: the field must be 0, so an injury whose last game
            // has already passed must have been cleared as well.
            EXPECT_EQ(p.fields[field::kInjury], 0) << "line " << line;
            EXPECT_TRUE(numbers.insert(p.fields[field::kNumber]).second)
                << "number " << p.fields[field::kNumber] << " twice";
            EXPECT_EQ(FindRetiredNumber(k, p.fields[field::kNumber]), nullptr);
            if (line <= 25) {
                EXPECT_FALSE(emptySeen) << "line " << line;
                const auto g = order.find(static_cast<char>(p.fields[field::kPosition]));
                // Has to come before the comparison below, because npos is the largest value of
                // its type and would pass as a later group.
                ASSERT_NE(g, std::string::npos);
                EXPECT_GE(g, group) << "line " << line;
                group = g;
            } else {
                EXPECT_TRUE(p.IsGoalie());
            }
        }
        const LinesRecord& lines = copies->first;
        std::set<int> lineup;
        for (int s = 1; s <= 54; ++s) {
            EXPECT_NE(now.squad[lines.Byte(s) + 1], 0) << "byte " << s << " names an empty line";
            lineup.insert(lines.Byte(s));
        }
        EXPECT_EQ(lineup.size(), 20u);
        // The 8 bytes after the lineup name the remaining squad lines: 20 + 8 = 28, so none may
        // repeat and none may be in the lineup.
        std::set<int> spare;
        for (int s = 55; s <= 62; ++s) {
            EXPECT_EQ(lineup.count(lines.Byte(s)), 0u) << "byte " << s;
            EXPECT_TRUE(spare.insert(lines.Byte(s)).second) << "byte " << s;
            // Only a full squad has a player for each spare byte. With 27 dressed, one of the 28
            // lines is empty and a spare byte has to name it.
            if (dressed == 28) {
                EXPECT_NE(now.squad[lines.Byte(s) + 1], 0) << "byte " << s;
            }
        }
    }
    // The run did relegate injured players of the human teams, so that case was checked.
    EXPECT_GT(humanLinesEmptied, 0);
}

// The clock value seeds the random source, so two runs over equal files with the same clock must
// agree byte for byte.
TEST_F(LeagueRunOnGeneratedSet, SameClockGivesTheSameFiles) {
    MemoryLeagueStore a(FilesOf(set_));
    MemoryLeagueStore b(FilesOf(set_));
    LeagueRunner first(777);
    LeagueRunner second(777);
    first.On(a, human_);
    second.On(b, human_);
    EXPECT_EQ(a.Files().team, b.Files().team);
    EXPECT_EQ(a.Files().key, b.Files().key);
    EXPECT_EQ(a.Files().farm, b.Files().farm);
    EXPECT_EQ(first.lists.latest, second.lists.latest);
    // Rules out that the two results agree merely because neither run changed anything.
    EXPECT_NE(a.Files().team, FilesOf(set_).team);
}

TEST_F(LeagueRunOnGeneratedSet, WithoutInjuriesNobodyIsHurt) {
    MemoryLeagueStore store(FilesOf(set_));
    LeagueRunner run(1);
    run.settings.enabled = false;
    run.On(store, human_);
    EXPECT_TRUE(run.lists.latest.empty());
    for (const TeamRun& t : run.report.teams) {
        EXPECT_EQ(t.injured, 0);
    }
}

// Runs the same league with the same clock through both kinds of store. The disk files are read as
// soon as the run returns, so the set store must have written its changes by then.
TEST_F(LeagueRunOnGeneratedSet, TheSetStoreWritesWhatTheMemoryStoreHolds) {
    testing::TempDir dir;
    DiskFiles disk;
    for (const auto& [file, bytes] : set_) {
        testing::WriteBytes(dir / ("LEAGU" + SetFileName(file)), bytes);
    }
    SetFiles set(disk, (dir / "LEAGU").string());
    auto onDisk = SetLeagueStore::Open(set);
    ASSERT_TRUE(onDisk.ok());
    MemoryLeagueStore inMemory(FilesOf(set_));
    LeagueRunner a(99);
    LeagueRunner b(99);
    // The first star takes the store pointer out of the result, the second the store itself.
    a.On(**onDisk, human_);
    b.On(inMemory, human_);
    EXPECT_EQ(testing::ReadBytes(set.Path(SetFile::Team)), inMemory.Files().team);
    EXPECT_EQ(testing::ReadBytes(set.Path(SetFile::Key)), inMemory.Files().key);
    EXPECT_EQ(testing::ReadBytes(set.Path(SetFile::Farm)), inMemory.Files().farm);
    EXPECT_EQ(testing::ReadBytes(set.Path(SetFile::Attribute)), inMemory.Files().attribute);
}

TEST(LeagueTransactions, AsksFirstAndNoRunsNothing) {
    // Both settings are tried because the wording of the question depends on whether injuries are
    // enabled.
    for (bool enabled : {true, false}) {
        auto set = GeneratedSet(3);
        MemoryLeagueStore store(FilesOf(set));
        LeagueRunner run(5);
        run.settings.enabled = enabled;
        ui::testing::CountingPointer pointer;
        run.dialogs.QueueAnswer(ui::Answer::No);
        const auto report =
            LeagueTransactions(store, PlayerOperatedTeams{}, run.settings, run.lists,
                               SelectionWeights::Defaults(), run.dialogs, run.reseeder, pointer);
        // Answering No gives no report at all, which callers can tell from a run that reports
        // nothing. The pointer never turned busy and the team file is unchanged.
        EXPECT_FALSE(report.has_value());
        ASSERT_EQ(run.dialogs.Records().size(), 1u);
        EXPECT_EQ(run.dialogs.Records()[0],
                  MessageRecord(LeagueRunQuestion(enabled), "Automatic Team-Selection",
                                ui::MessageStyle::YesNoQuestion));
        EXPECT_EQ(pointer.TimesBusy(), 0);
        EXPECT_EQ(store.Files().team, set[SetFile::Team]);
    }
    EXPECT_EQ(LeagueRunQuestion(false),
              "The program is about to select players and setup lines for all computer-operated "
              "teams. This process lasts a couple of minutes. Do you want to proceed.");
}

TEST(LeagueTransactions, YesRunsUnderTheHourglass) {
    auto set = GeneratedSet(3);
    MemoryLeagueStore store(FilesOf(set));
    LeagueRunner run(5);
    ui::testing::CountingPointer pointer;
    run.dialogs.QueueAnswer(ui::Answer::Yes);
    const auto report =
        LeagueTransactions(store, PlayerOperatedTeams{}, run.settings, run.lists,
                           SelectionWeights::Defaults(), run.dialogs, run.reseeder, pointer);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->teams.size(), 26u);
    EXPECT_EQ(pointer.TimesBusy(), 1);
    // The hourglass has to be taken down again by the time the call returns, not just shown once.
    EXPECT_FALSE(pointer.Busy());
}

TEST(LeagueRun, AnUnreadableTeamIsReportedAndTheRestRun) {
    auto set = GeneratedSet(3);
    TeamFiles files = FilesOf(set);
    // Team 5's first squad pointer now points past the end of the key file.
    const auto at = team_layout::SquadPointerPosition(5, 1) - 1;
    files.team[at] = 0xF0;
    files.team[at + 1] = 0xFF;
    files.team[at + 2] = 0x06;
    MemoryLeagueStore store(files);
    LeagueRunner run(5);
    run.On(store, PlayerOperatedTeams{});
    // A team that fails to load is neither arranged nor saved, and the run goes on: team 6 comes
    // right after it and is saved.
    EXPECT_FALSE(run.report.teams[5].loaded);
    EXPECT_FALSE(run.report.teams[5].saved);
    EXPECT_TRUE(run.report.teams[6].saved);
    ASSERT_EQ(run.report.Notes().size(), 1u);
    EXPECT_NE(run.report.Notes()[0].find("Dallas could not be loaded"), std::string::npos);
    // The list holds the team index; the window turns it into the name when it loads and puts the
    // line last.
    EXPECT_EQ(run.lists.leftAsTheyWere, std::vector<int>{5});
    INJURY report(run.lists);
    report.Load();
    EXPECT_EQ(report.List1().back(), "(Dallas not saved: left as it was)");
}

// Refuses the save of one team as a squad-minimum refusal would, and passes the rest on.
class RefusingStore final : public LeagueStore {
public:
    // Keeps only a reference, so the inner store has to outlive this one.
    RefusingStore(MemoryLeagueStore& inner, int refused) : inner_(inner), refused_(refused) {}
    // Loads are not refused, so the run works on the refused team as on the others and only finds
    // out when it saves.
    Status Load(int teamIndex, LoadedTeam& into, int& currentGame) override {
        return inner_.Load(teamIndex, into, currentGame);
    }
    bool Save(int teamIndex, LoadedTeam& team, const LinesRecord* lines,
              ui::Dialogs& dialogs) override {
        if (teamIndex == refused_) {
            // Returns without calling the inner store, whose files therefore keep the team as it
            // was. The message goes through the dialogs the run hands in.
            dialogs.Message("refused", "Team not saved", ui::MessageStyle::OkStop);
            return false;
        }
        return inner_.Save(teamIndex, team, lines, dialogs);
    }

private:
    MemoryLeagueStore& inner_;
    int refused_;
};

// The league with every player out until game 250, as saved in its files.
TeamFiles EveryoneOut(std::map<SetFile, Bytes>& set) {
    MemoryLeagueStore store(FilesOf(set));
    ScriptedDialogs quiet;
    for (int k = 0; k < 26; ++k) {
        LoadedTeam team;
        int game = 0;
        EXPECT_TRUE(store.Load(k, team, game).ok());
        // Rows 1 to 92 cover the 28 squad lines and 64 farm places; row 0 stands for an empty
        // place and is left alone.
        for (int row = 1; row <= 92; ++row) {
            team.table[row].fields[field::kInjury] = 250;
        }
        // Everyone stays where he was, so the squad lines are still filled and the save goes
        // through. It is the later run, which may not dress injured players, that is refused.
        EXPECT_TRUE(store.Save(k, team, nullptr, quiet)) << "team " << k;
    }
    EXPECT_TRUE(quiet.Records().empty());
    return store.Files();
}

// The injured players the files hold for team k, as the injury lists name them.
std::multiset<std::string> InjuredInFiles(const TeamFiles& files, int k) {
    MemoryLeagueStore reader(files);
    LoadedTeam team;
    int game = 0;
    EXPECT_TRUE(reader.Load(k, team, game).ok());
    std::multiset<std::string> names;
    for (int row : team.squad.rows) {
        // Same rule as in the run: out only while the stored game is greater than the current one.
        if (row != 0 && team.table[row].fields[field::kInjury] > game) {
            names.insert(Utf8Of(team.table[row].SpacedName()));
        }
    }
    for (int row : team.farm.rows) {
        if (row != 0 && team.table[row].fields[field::kInjury] > game) {
            names.insert(Utf8Of(team.table[row].SpacedName()));
        }
    }
    return names;
}

TEST_F(LeagueRunOnGeneratedSet, WithEveryoneInjuredAllInjuriesListsEveryComputerTeamsPlayers) {
    const TeamFiles start = EveryoneOut(set_);
    MemoryLeagueStore store(start);
    LeagueRunner run(7);
    run.settings.enabled = false; // only the injuries the files already hold
    run.On(store, human_);

    std::map<std::string, std::multiset<std::string>> listed; // abbreviation -> names
    for (const std::string& line : run.lists.all) {
        // An injury line starts with 4 characters of team abbreviation and 22 of padded name, so
        // it needs 26 characters before the two can be cut out.
        ASSERT_GE(line.size(), 26u) << line;
        std::string name = line.substr(4, 22);
        // Cuts the padding after the name. For a name of blanks only, npos + 1 wraps to 0 and the
        // whole string is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        // The lists hold names in Windows-1252 while InjuredInFiles gives UTF-8, so accented names
        // would not match without the conversion.
        listed[line.substr(0, 4)].insert(Windows1252ToUtf8(name));
    }
    std::size_t expected = 0;
    std::vector<int> unsaved;
    for (int k = 0; k < 26; ++k) {
        SCOPED_TRACE("team " + std::to_string(k));
        const TeamRun& t = run.report.teams[static_cast<std::size_t>(k)];
        // The name table counts from 1, so team index k is entry k + 1. Its first 4 characters are
        // the key under which the lines were collected.
        const std::string abbreviation = std::string(TeamNameTable::Entry(k + 1).substr(0, 4));
        if (human_[static_cast<std::size_t>(k)]) {
            EXPECT_TRUE(t.saved) << t.note;
            // The list of all injuries covers computer-operated teams only, although the players
            // of this team are injured in the files as well. Using count avoids adding an empty
            // entry to the map.
            EXPECT_EQ(listed.count(abbreviation), 0u);
            continue;
        }
        // Nobody can be dressed, so the squad minimums refuse the save: the files keep the
        // team as it was, injuries and all, and so does the list.
        EXPECT_FALSE(t.saved);
        unsaved.push_back(k);
        const auto inFiles = InjuredInFiles(store.Files(), k);
        // Two empty sets would compare equal and prove nothing.
        ASSERT_FALSE(inFiles.empty());
        EXPECT_EQ(listed[abbreviation], inFiles);
        expected += inFiles.size();
    }
    // Each team's lines were matched above; the equal total shows that no line is left over under
    // some other abbreviation.
    EXPECT_EQ(run.lists.all.size(), expected);
    EXPECT_EQ(run.lists.leftAsTheyWere, unsaved);
    EXPECT_TRUE(run.lists.latest.empty());
}

TEST_F(LeagueRunOnGeneratedSet, ATeamLeftUnsavedListsOnlyWhatItsFilesHoldAndIsNamed) {
    constexpr int kRefused = 4; // Chicago, coached by the computer
    // A player-operated team does not appear in the list of all injuries, so the checks below need
    // a computer-operated one.
    ASSERT_FALSE(human_[kRefused]);
    MemoryLeagueStore inner(FilesOf(set_));
    RefusingStore store(inner, kRefused);
    LeagueRunner run(45296789);
    run.settings.frequency = 20;
    run.On(store, human_);

    const TeamRun& chicago = run.report.teams[kRefused];
    EXPECT_FALSE(chicago.saved);
    // The count tells what the pass did in memory, even though the save was refused and none of it
    // reached the files.
    EXPECT_GT(chicago.injured, 0) << "the pass did injure players of the refused team";
    EXPECT_FALSE(run.lists.latest.empty());
    for (const std::string& line : run.lists.latest) {
        EXPECT_NE(line.substr(0, 4), "CHI ") << line;
    }
    // The list of all injuries names of Chicago just the players its files still hold
    // injured, none of those this run hurt.
    std::multiset<std::string> listed;
    for (const std::string& line : run.lists.all) {
        if (line.substr(0, 4) == "CHI ") {
            std::string name = line.substr(4, 22);
            name.erase(name.find_last_not_of(' ') + 1);
            listed.insert(Windows1252ToUtf8(name));
        }
    }
    // The run reads and writes through the refusing store, but the files belong to the inner one,
    // so the comparison is made with those.
    EXPECT_EQ(listed, InjuredInFiles(inner.Files(), kRefused));
    int created = 0;
    for (const TeamRun& t : run.report.teams) {
        // Injuries of a team that was not saved are left out of the sum, because they are not
        // among the latest injuries either.
        created += t.saved ? t.injured : 0;
    }
    EXPECT_EQ(run.lists.latest.size(), static_cast<std::size_t>(created));
    EXPECT_EQ(run.lists.leftAsTheyWere, std::vector<int>{kRefused});

    // The report names the team in both views and in what "&Print" writes.
    INJURY report(run.lists);
    report.Load();
    EXPECT_EQ(report.List1().back(), "(Chicago not saved: left as it was)");
    EXPECT_NE(report.ReportText().find("(Chicago not saved: left as it was)\r\n"),
              std::string::npos);
    report.All_Injuries();
    EXPECT_EQ(report.List1().back(), "(Chicago not saved: left as it was)");
}

TEST(RosterMoves, RefusedDressingLeavesTheTeamAsItWasAndStillListsItsInjuries) {
    struct Case {
        const char* what;
        // Squad lines 1..28 and farm slots 1..64: position and games still out.
        char (*position)(int place);
        // Captureless lambdas convert to plain function pointers, so each case can describe its
        // whole team by rule instead of by 92 entries.
        bool (*injured)(int place);
        std::size_t listed;
        const char* note;
    };
    // A squad takes 25 skaters and 3 goalies, and whoever is left must fit into 64 farm places.
    // First case: 5 squad skaters and 64 farm players hurt make 69, leaving 92 - 69 - 3 = 20 fit
    // skaters and 69 men off the squad. Second: nobody is fit, so all 92 stay off. Third: 22
    // skaters and 3 of the 70 goalies dress, leaving 92 - 25 = 67. Each exceeds 64, so each is
    // refused.
    const Case cases[] = {
        {"five skaters on the squad and the whole farm hurt",
         [](int place) { return place >= 26 && place <= 28 ? 'G' : 'C'; },
         [](int place) { return place > 20 && place != 26 && place != 27 && place != 28; }, 69,
         "Calgary: 69 of its 92 players are injured and only 20 fit skaters are left for the 25 "
         "skater lines, so more players stay off the squad than the farm-team's 64 places hold; "
         "the team was not rearranged."},
        {"everyone hurt", [](int place) { return place >= 26 && place <= 28 ? 'G' : 'D'; },
         [](int) { return true; }, 92,
         "Calgary: 92 of its 92 players are injured and only 0 fit skaters are left for the 25 "
         "skater lines, so more players stay off the squad than the farm-team's 64 places hold; "
         "the team was not rearranged."},
        {"nobody hurt, but goalies where skaters should be",
         [](int place) { return place <= 22 ? 'C' : 'G'; }, [](int) { return false; }, 0,
         "Calgary: 0 of its 92 players are injured and only 22 fit skaters are left for the 25 "
         "skater lines, so more players stay off the squad than the farm-team's 64 places hold; "
         "the team was not rearranged."},
    };
    for (const Case& c : cases) {
        LoadedTeam team;
        for (int place = 1; place <= 92; ++place) {
            // Places 1 to 28 are the squad lines and 29 to 92 become farm slots 1 to 64, so place
            // 29 is farm slot 1. No place stays empty.
            PlayerRow& p = place <= 28
                               ? season_testing::OnSquad(team, place, c.position(place))
                               : season_testing::OnFarm(team, place - 28, c.position(place));
            // Out until game 50, and the call below plays at game 10, which gives the 40 games
            // left that the list has to show.
            p.fields[field::kInjury] = c.injured(place) ? 50 : 0;
        }
        // A full copy taken before the call, since RosterMoves works on the team in place.
        const LoadedTeam before = team;
        InjuryLists lists;
        ui::testing::ScriptedRandom random;
        ui::testing::FixedClock clock;
        Reseeder reseeder(random, clock);
        const RosterMovesResult r =
            RosterMoves(team, 3, 10, SelectionWeights::Defaults(), lists, reseeder);
        EXPECT_FALSE(r.arranged) << c.what;
        EXPECT_EQ(r.note, c.note) << c.what;
        // A refusal must not leave a half-finished arrangement behind: squad, farm and the first
        // table row are compared with the copy.
        EXPECT_EQ(team.squad.rows, before.squad.rows) << c.what;
        EXPECT_EQ(team.farm.rows, before.farm.rows) << c.what;
        EXPECT_EQ(team.table[1], before.table[1]) << c.what;
        // Every injured player is in the list of all injuries, each with his 40 games left.
        ASSERT_EQ(lists.all.size(), c.listed) << c.what;
        for (const std::string& line : lists.all) {
            EXPECT_EQ(line.substr(0, 4), "CGY ") << line;
            // The games left follow the 4 characters of abbreviation and 22 of name, so they start
            // at offset 26.
            EXPECT_EQ(line.substr(26, 4), " 40 ") << line;
        }
    }
}

} // namespace
} // namespace rinkwright
