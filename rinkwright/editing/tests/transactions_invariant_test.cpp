// Random sequences of transactions driven through MAINMENU on a generated league. After
// every step the files must still describe a league in which no player was lost or
// duplicated: each player is on exactly one league team (unless the user deleted him), no
// key record belongs to two teams, and every team still reads back.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/testing/league_rosters.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;

// Answers every question the way that goes on: Yes, OK, and a fresh name for each prompt.
class AgreeingDialogs final : public Dialogs {
public:
    // Counts the box under its title before answering, so the test can tell from `titles` which
    // questions a command raised. A yes/no question gets Yes, so a deletion goes through; other
    // styles get Ok.
    Answer Message(const std::string&, const std::string& title, MessageStyle style) override {
        ++titles[title];
        if (style == MessageStyle::YesNoQuestion) {
            return Answer::Yes;
        }
        return Answer::Ok;
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    // Boxes seen per title. Reading an unseen title through operator[] adds it with 0, so the
    // before-and-after differences taken below work from the first use.
    std::map<std::string, int> titles;

protected:
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string&) override {
        // The count is raised before use, so names run Gen1, Gen2 and so on. It belongs to this
        // object, and a new World starts again at Gen1.
        return "Gen" + std::to_string(++names_);
    }

private:
    int names_ = 0;
};

// `services` is declared last because it is built from the members above it. C++ initialises
// members in declaration order, so moving it up would hand it objects not yet constructed.
struct World {
    AgreeingDialogs dialogs;
    testing::CountingPointer pointer;
    testing::ScriptedRandom random;
    testing::FixedClock clock{1000};
    DiskFiles files;
    Services services{dialogs, pointer, random, clock, files};
};

// The league every sequence starts from, generated once and copied. The generated
// all-star teams are full; a few lines are emptied so that naming all-stars can succeed.
fs::path MakeTemplate(const fs::path& directory) {
    const fs::path key = testing::WriteLeague(directory, std::nullopt);
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(key));
    const Pointer empty = Pointer::Empty();
    for (int a : {team_layout::kWestAllStars, team_layout::kEastAllStars}) {
        for (int line : {20, 21, 22, 23, 24, 25, 28}) {
            // A failed write ends the process: gtest's fatal assertions need a function returning
            // void, and a half-emptied template would spoil the sequences copied from it.
            if (!set.Write(SetFile::Team, team_layout::SquadPointerPosition(a, line), empty.bytes)
                     .ok()) {
                std::abort();
            }
        }
    }
    return key;
}

// Both statics are built on the first call and stay until the process ends. `dir` comes first so
// that it exists before the league is written under it and is destroyed after `key`. Callers copy
// the files and must leave the template itself unchanged.
const fs::path& Template() {
    static testing::TempDirectory dir;
    static const fs::path key = MakeTemplate(dir.Path() / "league");
    return key;
}

// Keeps memory between calls: the first Holds takes the league as it finds it and records the
// keys, and later calls compare against that record. One object therefore serves one sequence, and
// the SetFiles passed in must outlive it, since only a reference is kept.
class LeagueCheck {
public:
    explicit LeagueCheck(const SetFiles& set) : set_(set) {}

    // False, with the reason in `why`, when the files break the rules. The pointer lists
    // of every team are checked each time; the teams in `readBack` (all when empty) are
    // also read back whole, every record of every player.
    bool Holds(const std::set<std::string>& deleted, const std::set<std::string>& added,
               const std::vector<int>& readBack, std::string& why) {
        // Read again on each call, so the check sees what the transactions left in the files and
        // not the program's copy in memory.
        auto files = ReadTeamFiles(set_);
        if (!files) {
            why = files.error().message;
            return false;
        }
        for (int t = 0; t < team_layout::kTeams; ++t) {
            if (!readBack.empty() &&
                std::find(readBack.begin(), readBack.end(), t) == readBack.end()) {
                continue;
            }
            LoadedTeam team;
            if (Status st = LoadTeam(*files, t, team); !st) {
                why = "team " + std::to_string(t) + " does not read back: " + st.error().message;
                return false;
            }
        }
        rinkwright::testing::Rosters rosters;
        std::string problem =
            rinkwright::testing::CountRosters(ByteReader(files->team, files->teamName),
                                              ByteReader(files->farm, files->farmName), rosters);
        // An empty text means no problem. The counts are judged only when counting succeeded, so
        // the first reason found is the one reported.
        if (problem.empty()) {
            problem = rinkwright::testing::RosterProblem(rosters);
        }
        if (!problem.empty()) {
            why = problem;
            return false;
        }
        const std::map<std::string, int>& league = rosters.league;
        for (const auto& entry : league) {
            const std::string& key = entry.first;
            // On the first call known_ is empty and any key is accepted. Later, a key outside
            // known_ must have been announced in `added` before the check.
            if (!known_.empty() && !known_.contains(key) && !added.contains(key)) {
                why = "key " + HexOf(key) + " came from nowhere";
                return false;
            }
        }
        // The reverse direction: a key seen once must still be in the league or be listed in
        // `deleted`. Keys are not taken out of known_, so the caller's `deleted` has to grow
        // through the whole sequence and must not be cleared between steps.
        for (const std::string& key : known_) {
            if (!league.contains(key) && !deleted.contains(key)) {
                why = "key " + HexOf(key) + " was lost";
                return false;
            }
        }
        // Reached only when both comparisons passed. A newly added player is known from here on,
        // so losing him in a later step fails too.
        for (const auto& entry : league) {
            known_.insert(entry.first);
        }
        return true;
    }

private:
    const SetFiles& set_;
    std::set<std::string> known_;
};

TEST(TransactionSequences, NeverLoseOrDuplicateAPlayer) {
    constexpr int kSequences = 40;
    constexpr int kSteps = 30;
    int confirmedTrades = 0;
    int namedAllStars = 0;
    int addedPlayers = 0;
    for (int seed = 1; seed <= kSequences; ++seed) {
        testing::TempDirectory dir;
        for (const auto& entry : fs::directory_iterator(Template().parent_path())) {
            fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
        }
        const fs::path keyFile = dir.Path() / Template().filename();
        // Declared before the program that uses its services, so it is destroyed after it.
        World run;
        testing::EditingProgram program(run.services, 19200, 14400, keyFile.string());
        program.Start();
        program.Windows().Dispatch(FRONTPG_NAME, ClickOn(""));
        MAINMENU* main = program.MainMenu();
        ASSERT_NE(main, nullptr);
        const SetFiles set(run.files, DatabasePathOf(keyFile));
        LeagueCheck check(set);
        std::set<std::string> deleted;
        std::set<std::string> added;
        std::string why;
        // This first check sets the baseline of known keys and reads back the whole league, so a
        // bad starting league is not blamed on step one.
        ASSERT_TRUE(check.Holds(deleted, added, {}, why)) << why;

        std::mt19937 rng(static_cast<unsigned>(seed));
        // Gives 0 to n-1. The output of mt19937 is fixed by the C++ standard, while that of the
        // standard distributions is not, so the plain remainder lets a seed replay the same
        // sequence with another library.
        auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto Do = [&](const Event& e) { program.Windows().Dispatch(MAINMENU_NAME, e); };
        std::string trace;
        for (int step = 0; step < kSteps; ++step) {
            const int op = pick(7);
            // One digit per step, since op runs from 0 to 6: "035" means operations 0, 3 and 5 in
            // that order. A failure prints it beside the seed.
            trace += std::to_string(op);
            switch (op) {
            case 0:
                Do(ClickOn("Combo1", pick(26)));
                break;
            case 1:
                Do(ClickOn("List1", pick(28)));
                Do(MenuCommand("Send_to_farm"));
                Do(MenuCommand("Save_A"));
                break;
            case 2:
                Do(ClickOn("Combo3", pick(64)));
                Do(MenuCommand("Promote"));
                Do(MenuCommand("Save_A"));
                break;
            case 3: {
                const bool farm = pick(2) == 1;
                const int index = pick(farm ? 64 : 28);
                Do(ClickOn(farm ? "Combo3" : "List1", index));
                const LoadedTeam& team = main->Team();
                // List indices start at 0 and lines and slots at 1, so index 5 reads squad[6]. Row
                // 0 is an empty place with no key to note.
                const int row = farm ? team.farm[index + 1] : team.squad[index + 1];
                if (row != 0) {
                    // Noted before the command runs, because afterwards the line no longer leads
                    // to the player's row.
                    deleted.insert(team.table[row].texts[text::kKeyPointer].bytes());
                }
                Do(MenuCommand("Delete_Player"));
                Do(MenuCommand("Save_A"));
                break;
            }
            case 4: {
                const LoadedTeam& team = main->Team();
                int empty = 0;
                while (empty < 64 && team.farm[empty + 1] != 0) {
                    ++empty;
                }
                // No free slot, so nothing is added; the break leaves the switch and the league is
                // still checked for this step.
                if (empty == 64) {
                    break;
                }
                // The new player's key record is expected at the free pointer, which has to be
                // read before the command. Listing a key in `added` merely permits it, so a
                // refused add does no harm.
                added.insert(Pointer::FromOffset(team.keyFreePointer)->AsText());
                Do(ClickOn("Combo3", empty));
                const int before = run.dialogs.titles["Add current player"];
                Do(MenuCommand("Add_Player"));
                addedPlayers += run.dialogs.titles["Add current player"] - before;
                Do(MenuCommand("Save_A"));
                break;
            }
            case 5: {
                Do(MenuCommand("Option_Trade"));
                // Half the trades keep the partner already set; the others choose among 25
                // entries, the league teams without the own one.
                if (pick(2) == 0) {
                    Do(ClickOn("Combo2", pick(25)));
                }
                const int moves = 1 + pick(10);
                for (int m = 0; m < moves; ++m) {
                    switch (pick(6)) {
                    case 0:
                        Do(ClickOn("List1", pick(28)));
                        break;
                    case 1:
                        Do(ClickOn("Combo3", pick(64)));
                        break;
                    case 2:
                        Do(ClickOn("List2", pick(28)));
                        break;
                    case 3:
                        Do(ClickOn("Combo4", pick(64)));
                        break;
                    case 4:
                        Do(ClickOn("List3", pick(6)));
                        break;
                    default:
                        Do(ClickOn("List4", pick(6)));
                        break;
                    }
                }
                if (pick(8) == 0) {
                    Do(MenuCommand("Option_Editor")); // the trade is dropped
                } else {
                    Do(MenuCommand("Confirm_Trade"));
                    // Being back in editor mode is the sign that the trade was confirmed. After a
                    // refusal the test leaves trade mode itself, so the next step starts from the
                    // editor.
                    confirmedTrades += main->State().EditorMode ? 1 : 0;
                    if (!main->State().EditorMode) {
                        Do(MenuCommand("Option_Editor"));
                    }
                }
                break;
            }
            default: {
                Do(ClickOn("List1", pick(28)));
                const int before = run.dialogs.titles["Confirm selection"];
                Do(MenuCommand("All_Star"));
                // Counts the questions asked, by the change in their title count.
                namedAllStars += run.dialogs.titles["Confirm selection"] - before;
                break;
            }
            }
            // Reading back just the teams a step may have touched keeps it short; the pointer
            // lists of the others are still counted. The full read-back follows after the last
            // step.
            ASSERT_TRUE(check.Holds(deleted, added,
                                    {main->State().CurrentTeam, main->State().PartnerTeam,
                                     team_layout::kWestAllStars, team_layout::kEastAllStars},
                                    why))
                << "seed " << seed << ", steps " << trace << ": " << why;
        }
        ASSERT_TRUE(check.Holds(deleted, added, {}, why)) << "seed " << seed << ": " << why;
    }
    // The sequences must have exercised what they are there for.
    EXPECT_GT(confirmedTrades, kSequences);
    EXPECT_GT(addedPlayers, 0);
    EXPECT_GT(namedAllStars, 0);
    std::printf("%d sequences of %d steps: %d trades confirmed, %d players added, %d all-star "
                "questions\n",
                kSequences, kSteps, confirmedTrades, addedPlayers, namedAllStars);
}

} // namespace
} // namespace rinkwright::ui
