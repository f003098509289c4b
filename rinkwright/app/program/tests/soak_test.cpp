// A long random walk through the whole program on a generated league: edits of the shown
// player, saves, sorts, transactions, all-star choices, new players, statistics edits,
// injuries, printed reports, "Undo changes", "Use as default", league runs and trips
// through the other windows (statistics, standings, lines, injury report), in seeded
// random order. After every step the set must still be a league: every team reads back, no
// league player was lost or duplicated except by the deletes and additions the step made,
// a change the step asked for is what the files hold after it was saved, a report lands
// in a file of its own, and "Undo changes" gives back the files as they were at opening,
// byte for byte.
//
// The run is bounded by a step budget and by wall-clock time, both read from the
// environment so that a long run needs no rebuild:
//   RINKWRIGHT_SOAK_SECONDS  wall-clock cap (default 3)
//   RINKWRIGHT_SOAK_STEPS    step budget (default 400; 0 = only the clock)
//   RINKWRIGHT_SOAK_SEED     first episode's seed (default 1); a failure names the seed and
//                            step, and the same seed replays the same episode.
//   RINKWRIGHT_SOAK_TIMES    set: the count of each step kind comes with the time it took.
// The undo check holds "the files at opening" to the files undo covers: a file without a
// working copy that a step rewrites by design (the statistics window's saved totals) must
// instead be left by undo as it was just before.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/app/program/program.h"
#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/stats_edit.h"
#include "rinkwright/frame/records/attribute_layout.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/statistics_layout.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/frame/toolkit/random.h"
#include "rinkwright/season/editor_form.h"
#include "rinkwright/season/injury_form.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/season/lines_record.h"
#include "rinkwright/stats/stats_form.h"
#include "rinkwright/stats/teamstat_form.h"
#include "rinkwright/testing/league_rosters.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <array>
#include <chrono>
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

// Walks the program at random and checks the files after each step. The test at the end runs
// episodes one after another; each copies a league generated once, starts a Program on the copy
// and lets Run draw weighted operations. Step carries an operation out as events to the windows,
// and Check reads the set back and compares its players with the previous check. Deletes and
// additions not yet saved are kept in two pending sets, which excuse a lost or new key. One
// generator feeds both the walk and the dialog replies, so the order of draws is part of what a
// seed replays.
long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number that is not negative: "12x" and "-5" give the fallback,
    // while "0" is accepted, which the step budget needs as its sign for no limit.
    return end != nullptr && *end == '\0' && value >= 0 ? value : fallback;
}

// Answers as the step asks: questions Yes unless told otherwise, the default-set path
// prompt with the episode's default directory, weights and names from the walk's generator,
// the statistics prompt with the reply the step chose, report names in the episode's
// report folder (now and then cancelled, or the name of one of the set's own files, as a
// careless user might type it).
class SoakDialogs final : public Dialogs {
public:
    explicit SoakDialogs(std::mt19937& rng) : rng_(rng) {}

    // Counts the title before answering. The steps compare that count before and after a command
    // to learn whether a question or refusal came up at all, so a changed title in the program
    // would make them blind to it.
    Answer Message(const std::string&, const std::string& title, MessageStyle style) override {
        ++titles[title];
        if (style == MessageStyle::YesNoQuestion) {
            return yes ? Answer::Yes : Answer::No;
        }
        return Answer::Ok;
    }
    // Answers as if the user had cancelled. The walk has no need of this dialog, since each
    // episode hands its key file to the Program at the start.
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

    bool yes = true;
    std::string defaultPath;
    std::map<std::string, int> titles;
    // Reports: where they go, and the names a careless answer may pick instead.
    fs::path reportsDir;
    // Filled once by the Episode, with the set's files and their working copies. Besides serving
    // as careless report names, the list is what AllFiles reads and what IsSetFile looks in.
    std::vector<fs::path> setFilePaths;
    // The last answer to "Input filename:" that named a file; cleared by the step.
    std::optional<fs::path> reportNamed;
    bool reportPrompted = false;
    // What the statistics prompt is answered with, and whether it was asked.
    std::optional<std::string> statsReply;
    bool statsAsked = false;

protected:
    std::optional<std::string> AskLine(const std::string& prompt, const std::string& title,
                                       const std::string&) override {
        if (title == "Input Path") {
            return defaultPath;
        }
        if (prompt == "Input filename:") {
            reportPrompted = true;
            // Of 16 draws, 0 cancels, 1 gives an empty name, 2 picks a file of the set and the
            // other 13 make a new name. If the list of set files is empty, 2 makes a new name too.
            const unsigned r = rng_() % 16;
            if (r == 0) {
                return std::nullopt;
            }
            if (r == 1) {
                return std::string();
            }
            if (r == 2 && !setFilePaths.empty()) {
                reportNamed = setFilePaths[rng_() % setFilePaths.size()];
            } else {
                // Names as people give them: plain, with blanks, with accented letters.
                static const char* const shapes[] = {".txt", " report.txt", " Émile.TXT", ""};
                // The running number keeps each new report apart from earlier ones, for instance
                // "r1.txt" and then "r2 report.txt". CheckReport could otherwise take an old file
                // for the one just asked for.
                reportNamed = reportsDir / ("r" + std::to_string(++reports_) + shapes[rng_() % 4]);
            }
            return reportNamed->string();
        }
        if (title == "New Season Stats" || title == "New Playoff Stats") {
            // Records that the prompt came, which EditStats compares with whether it should have
            // come. The reply was set by that step beforehand and may be a cancel.
            statsAsked = true;
            return statsReply;
        }
        if (title == "Change frequency") {
            static const char* const answers[] = {"", "1", "0", "6", "20", "25", "-3", "x", "12"};
            return std::string(answers[rng_() % std::size(answers)]);
        }
        // The prompts left over at this point ask for weights and names. One in 16 is cancelled; a
        // weight lies between 40 and 359, which is 40 plus a draw from 0 to 319.
        if (rng_() % 16 == 0) {
            return std::nullopt; // Cancel
        }
        if (prompt.find("weight") != std::string::npos) {
            return std::to_string(40 + static_cast<int>(rng_() % 320));
        }
        static const char* const names[] = {
            "Gen",        "Émile",     "O'Neill",
            "Ünal-Åberg", "",          "X",
            "Bo",         "Jean Marc", "Abcdefghijklmnopqrstuvwxyzabcdefgh"};
        // The running number is added to whichever shape was drawn, so names differ from one
        // another, and the empty shape comes out as a bare number such as "7".
        return std::string(names[rng_() % std::size(names)]) + std::to_string(++names_);
    }

private:
    // The Episode's own generator, not a copy: each reply moves the walk on as well. It must
    // outlive the dialogs, which the order of the Episode's members sees to.
    std::mt19937& rng_;
    int names_ = 0;
    int reports_ = 0;
};

// The league every episode starts from, generated once and copied: the set beside a default
// set. The generated all-star teams are full; a few lines are emptied so that naming
// all-stars can succeed. The generated season leaves injured players only; a played season
// also leaves suspended ones, so some of the injured and a fit player of every team are
// turned into suspensions, as the game records them.
struct Template {
    testing::TempDirectory dir;
    fs::path setDir;
    fs::path defaultDir;
    std::string keyName;

    // setDir and defaultDir are built from dir, so dir has to be declared before them. A failed
    // write aborts the process, since every later episode would start from a league that is not
    // the one described above.
    Template() : setDir(dir.Path() / "league"), defaultDir(dir.Path() / "default") {
        const fs::path key = testing::WriteLeague(setDir, defaultDir);
        keyName = key.filename().string();
        DiskFiles files;
        const SetFiles set(files, DatabasePathOf(key));
        const Pointer empty = Pointer::Empty();
        for (int a : {team_layout::kWestAllStars, team_layout::kEastAllStars}) {
            // Seven lines of each all-star team get the empty pointer, which leaves room for
            // All_Star to name a player there.
            for (int line : {20, 21, 22, 23, 24, 25, 28}) {
                if (!set.Write(SetFile::Team, team_layout::SquadPointerPosition(a, line),
                               empty.bytes)
                         .ok()) {
                    std::abort();
                }
            }
        }
        for (int t = 0; t < team_layout::kLeagueTeams; ++t) {
            LoadedTeam team;
            auto game = ReadCurrentGame(set, t);
            if (!LoadTeam(set, t, team).ok() || !game) {
                std::abort();
            }
            int fitOnes = 0;
            // Looks at each squad line and passes over empty ones and those whose key or attribute
            // pointer does not parse. The changes go straight to the files, at positions taken
            // from the player's own pointers.
            for (int line = 1; line <= team_layout::kSquadLines; ++line) {
                const PlayerRow& p = team.table[team.squad[line]];
                auto record = Pointer::FromText(p.texts[text::kKeyPointer].bytes());
                auto attribute = Pointer::FromText(p.texts[text::kAttributePointer].bytes());
                if (team.squad[line] == 0 || !record || !attribute) {
                    continue;
                }
                const bool out = p.fields[field::kInjury] > 0;
                // The counter goes up for fit players alone, and the comparison uses its value
                // before that: the first fit player gives 0 and is passed over, the second gives 1
                // and is suspended, later ones give 2 and more. Players already out are turned
                // into suspensions on even lines and stay injured on odd ones.
                if (!out && fitOnes++ == 1) {
                    // A player is out while his return game lies beyond the current one, so the
                    // smallest value is one game ahead. With the current game 20 and team 6 this
                    // gives 20 + 1 + 2 = 23. Injured players keep the return game they have.
                    const Bytes back = {static_cast<std::uint8_t>(game->currentGame + 1 + t % 4)};
                    // The layout constants count the bytes of a record from 1 and file positions
                    // count from 0, hence the - 1 here and for the reason below.
                    Put(set, SetFile::Key, record->Position() + key_layout::kInjuryByte - 1, back);
                } else if (!(out && line % 2 == 0)) {
                    continue;
                }
                const Bytes reason = {static_cast<std::uint8_t>(90 + (t + line) % 10)};
                Put(set, SetFile::Attribute,
                    attribute->Position() + attribute_layout::kInjuryKindByte - 1, reason);
            }
        }
    }

    static void Put(const SetFiles& set, SetFile file, std::uint64_t position, const Bytes& bytes) {
        if (!set.Write(file, position, bytes).ok()) {
            std::abort();
        }
    }
};

const Template& TheTemplate() {
    // Built at the first call and kept until the process ends, so the cost of generating a league
    // is paid once. Episodes get it as const and work on copies, because a change here would leak
    // into every later seed.
    static const Template t;
    return t;
}

// Copies one level of plain files. An existing target file makes copy_file throw, so the target
// has to be a new or empty folder.
void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::copy_file(entry.path(), to / entry.path().filename());
    }
}

using Snapshot = std::map<SetFile, Bytes>;

// A file that does not exist gets no entry, which keeps it distinct from an empty one. The
// comparisons after an undo and after "Use as default" rely on that.
Snapshot TakeSnapshot(const SetFiles& set) {
    Snapshot s;
    for (SetFile f : kAllSetFiles) {
        if (fs::exists(set.Path(f))) {
            s[f] = rinkwright::testing::ReadBytes(set.Path(f));
        }
    }
    return s;
}

using rinkwright::testing::Rosters;

// Every team of `files` read back whole; empty when all are fine, else why not.
std::string ReadBack(const TeamFiles& files, Rosters* rosters) {
    // Runs over the all-star teams too, not just the league's. The first team that fails ends the
    // search and names itself in the result.
    for (int t = 0; t < team_layout::kTeams; ++t) {
        LoadedTeam team;
        if (Status st = LoadTeam(files, t, team); !st) {
            return "team " + std::to_string(t) + " does not read back: " + st.error().message;
        }
    }
    const ByteReader teamFile(files.team, files.teamName);
    const ByteReader farmFile(files.farm, files.farmName);
    if (!ReadTeamNames(teamFile)) {
        return "the team names do not read";
    }
    // Callers that care just whether the files can be read pass null and skip the count, as the
    // check of the default set does.
    if (rosters != nullptr) {
        return rinkwright::testing::CountRosters(teamFile, farmFile, *rosters);
    }
    return {};
}

// Gathers the default folder's files, which go by fixed names, into the structure ReadBack takes,
// so the default set is read by the same code as the league.
TeamFiles DefaultSetFiles(const fs::path& dir) {
    TeamFiles f;
    f.pointer = rinkwright::testing::ReadBytes(dir / "pointer.db");
    f.team = rinkwright::testing::ReadBytes(dir / "teams.db");
    f.farm = rinkwright::testing::ReadBytes(dir / "farm.db");
    f.key = rinkwright::testing::ReadBytes(dir / "key.db");
    f.attribute = rinkwright::testing::ReadBytes(dir / "att.db");
    f.career = rinkwright::testing::ReadBytes(dir / "stats95.db");
    f.season = rinkwright::testing::ReadBytes(dir / "season.db");
    return f;
}

// The names and weights below are matched to these entries by position. The static asserts compare
// the lengths alone, so a new operation has to be put at the same place in all three. Count must
// stay last, as it sizes the arrays.
enum class Op {
    PickTeam,
    PickPlayer,
    Spin,
    Number,
    Toggle,
    Names,
    Save,
    Sort,
    SendToFarm,
    Promote,
    Delete,
    Add,
    Trade,
    AllStar,
    Undo,
    UseAsDefault,
    LeagueRun,
    EditStats,
    Injury,
    PrintPlayer,
    PrintRoster,
    StatsWindow,
    Standings,
    Lines,
    InjuryReport,
    LeagueMenu,
    Count
};
constexpr const char* kOpNames[] = {
    "team",  "player",   "spin",    "number",     "toggle",     "names",        "save",
    "sort",  "farm",     "promote", "delete",     "add",        "trade",        "allstar",
    "undo",  "default",  "league",  "edit-stats", "injury",     "print-player", "print-roster",
    "STATS", "TEAMSTAT", "EDITOR",  "INJURY",     "league-menu"};
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::Count));
// How often each is drawn: edits and saves are the common case.
constexpr int kOpWeights[] = {6, 8, 14, 4, 6, 3, 10, 3, 4, 4, 3, 3, 4,
                              3, 2, 1,  1, 6, 5, 2,  2, 3, 2, 3, 2, 1};
static_assert(std::size(kOpWeights) == static_cast<std::size_t>(Op::Count));

class Episode {
public:
    // Sets up a league folder of its own and starts the program on it. Nothing is reported from
    // here: if the set does not open, main_ or its files stay null and Run says so. The paths of
    // the set's files can be collected only once the set is open.
    explicit Episode(unsigned seed)
        : seed_(seed), rng_(seed), dialogs_(rng_),
          random_(seed), services_{dialogs_, pointer_, random_, clock_, files_} {
        const Template& t = TheTemplate();
        CopyFolder(t.setDir, dir_.Path() / "league");
        CopyFolder(t.defaultDir, dir_.Path() / "default");
        dialogs_.defaultPath = (dir_.Path() / "default").string();
        dialogs_.reportsDir = dir_.Path() / "reports";
        fs::create_directories(dialogs_.reportsDir);
        const fs::path key = dir_.Path() / "league" / t.keyName;
        // The key file is passed in, so the set opens with the main window and no Open dialog is
        // needed. The click on FRONTPG is what brings MAINMENU up, so main_ is fetched after it.
        program_ = std::make_unique<Program>(services_, 19200, 14400, key.string());
        program_->Start();
        program_->Windows().Dispatch(FRONTPG_NAME, ClickOn(""));
        main_ = program_->MainMenu();
        if (main_ != nullptr && main_->Set().Files() != nullptr) {
            for (SetFile f : kAllSetFiles) {
                dialogs_.setFilePaths.push_back(Set().Path(f));
                if (HasWorkingCopy(f)) {
                    dialogs_.setFilePaths.push_back(Set().Path(f, Copy::Working));
                }
            }
        }
    }

    // Runs until `steps` steps or `deadline`; false (with the reason in `why`) at the first
    // broken rule. `ran` counts the steps done.
    bool Run(int steps, std::chrono::steady_clock::time_point deadline, int& ran,
             std::string& why) {
        if (main_ == nullptr || main_->Set().Files() == nullptr) {
            why = "the set did not open";
            return false;
        }
        // The opening snapshot must come before the first step, as Undo compares with it. The
        // Check that follows has no earlier state to compare with and stores the opening rosters
        // instead.
        opening_ = TakeSnapshot(Set());
        if (!Check(why)) {
            return false;
        }
        // ran goes up after a step has held, so a failing step is not counted, and the message
        // adds 1 to name it: after 7 good steps the failure is in step 8.
        for (ran = 0; ran < steps && std::chrono::steady_clock::now() < deadline; ++ran) {
            const Op op = Draw();
            trace_ += kOpNames[static_cast<int>(op)];
            trace_ += ' ';
            // Drawn for each step, whether it will ask a question or not: one step in ten answers
            // No. The steps read this flag again to know which outcome to expect.
            dialogs_.yes = Pick(10) != 0;
            ++stepsOf[static_cast<std::size_t>(op)];
            const auto started = std::chrono::steady_clock::now();
            // Check is left out when the step has already failed, which keeps the step's own
            // reason in why. The measured time covers both.
            const bool held = Step(op, why) && Check(why);
            timeOf[static_cast<std::size_t>(op)] += std::chrono::steady_clock::now() - started;
            if (!held) {
                why = "seed " + std::to_string(seed_) + ", step " + std::to_string(ran + 1) + " (" +
                      kOpNames[static_cast<int>(op)] + "): " + why + "\n  steps: " + trace_;
                return false;
            }
        }
        return true;
    }

    const std::map<std::string, int>& Titles() const { return dialogs_.titles; }
    int leagueRuns = 0;
    int undos = 0;
    int trades = 0;
    // Indexed by operation. An episode counts for itself, and the test adds the figures up before
    // it asserts, so a failed episode is still in the sums.
    std::array<int, static_cast<std::size_t>(Op::Count)> stepsOf{};
    std::array<std::chrono::steady_clock::duration, static_cast<std::size_t>(Op::Count)> timeOf{};
    // What the new steps reached, for the figures.
    int statsEdits = 0;       // edits that changed the row as asked
    int statsOnDisk = 0;      // of them, found in the files after the save
    int injuries = 0;         // injuries calculated
    int resets = 0;           // injuries reset
    int injuriesOnDisk = 0;   // injury changes found in the files after the save
    int suspensionsShown = 0; // suspended players shown with their reason
    int reportsWritten = 0;
    int reportsOnSetFiles = 0; // report names that were one of the set's own files
    int linesSaved = 0;
    int windowTrips = 0;

private:
    // Dereferences without a check. Run returns early when no set is open, and the constructor
    // calls this behind the same test.
    const SetFiles& Set() const { return *main_->Set().Files(); }
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    void Do(const Event& e) { program_->Windows().Dispatch(MAINMENU_NAME, e); }
    Op Draw() {
        int total = 0;
        for (int w : kOpWeights) {
            total += w;
        }
        // Subtracts one weight after another until the rest falls inside one. The weights add up
        // to 105, so a draw of 20 becomes 14 after "team", 6 after "player", and lands in "spin",
        // whose weight is 14.
        int r = Pick(total);
        for (int i = 0; i < static_cast<int>(Op::Count); ++i) {
            if (r < kOpWeights[i]) {
                return static_cast<Op>(i);
            }
            r -= kOpWeights[i];
        }
        return Op::Save;
    }
    // The key of the player on the shown team's squad line or farm slot (1-based), if any.
    std::optional<std::string> KeyAt(bool farm, int index) const {
        const LoadedTeam& team = main_->Team();
        // Row 0 marks an empty line or slot. The key pointer's bytes are the same form of key that
        // the rosters and the pending sets use, so the result can be put there directly.
        const int row = farm ? team.farm[index] : team.squad[index];
        if (row == 0) {
            return std::nullopt;
        }
        return team.table[row].texts[text::kKeyPointer].bytes();
    }
    void PickPlayer() {
        if (Pick(3) == 0) {
            Do(ClickOn("Combo3", Pick(64)));
        } else {
            Do(ClickOn("List1", Pick(28)));
        }
    }
    // Choosing the team already shown loads it again from the files. Unsaved deletes and additions
    // are gone with that, so they are dropped here too; kept on, they would excuse a player lost
    // by a later step.
    bool ReloadTeam() {
        Do(ClickOn("Combo1", main_->State().CurrentTeam));
        pendingDeletes_.clear();
        pendingAdds_.clear();
        return true;
    }

    bool Undo(std::string& why) {
        // Needed for files outside what undo gives back: they must match this state and not the
        // one at opening.
        const Snapshot beforeUndo = TakeSnapshot(Set());
        const int asked = dialogs_.titles["Undo changes"];
        Do(MenuCommand("File_undo"));
        // In trade mode the File menu is hidden and the command does not arrive.
        if (!dialogs_.yes || dialogs_.titles["Undo changes"] == asked) {
            return true;
        }
        ++undos;
        const Snapshot now = TakeSnapshot(Set());
        for (const auto& [file, opened] : opening_) {
            // A file without a working copy that a step has rewritten by design (the
            // statistics window's saved totals) is outside what undo gives back: undo
            // must leave it as it was just before.
            const Bytes& bytes = outsideUndo_.contains(file) ? beforeUndo.at(file) : opened;
            if (!now.contains(file) || now.at(file) != bytes) {
                std::size_t at = 0;
                // The choice between a stored file and an empty one yields a temporary, which the
                // const reference keeps alive to the end of the block. If one file is the
                // beginning of the other, the position reported is the length of the shorter.
                const Bytes& got = now.contains(file) ? now.at(file) : Bytes{};
                while (at < got.size() && at < bytes.size() && got[at] == bytes[at]) {
                    ++at;
                }
                why = "undo did not restore " + Set().DisplayName(file) + " (" +
                      std::to_string(got.size()) + " bytes, " + std::to_string(bytes.size()) +
                      " at opening, first difference at " + std::to_string(at) + ")";
                return false;
            }
        }
        // The league is the one at opening again, and so is the shown team: the next save
        // writes what the restored files hold.
        last_ = openingRosters_;
        pendingDeletes_.clear();
        pendingAdds_.clear();
        return true;
    }

    // Carries out one operation and returns false, with the reason, when something particular to
    // it is broken. Most cases just send events and leave the judgement to the Check that follows;
    // they do not look at whether a command was refused, as a refusal must leave a sound league
    // too.
    bool Step(Op op, std::string& why) {
        switch (op) {
        case Op::PickTeam: {
            Do(ClickOn("Combo1", Pick(team_layout::kTeams)));
            pendingDeletes_.clear();
            pendingAdds_.clear();
            break;
        }
        case Op::PickPlayer:
            PickPlayer();
            break;
        case Op::Spin: {
            // The window has Spin1..Spin18 but no Spin15.
            int spin = 1 + Pick(17);
            spin += spin >= 15 ? 1 : 0;
            const std::string name = "Spin" + std::to_string(spin);
            const int times = 1 + Pick(6);
            const bool up = Pick(2) == 0;
            for (int i = 0; i < times; ++i) {
                Do(up ? SpinUp(name) : SpinDown(name));
            }
            break;
        }
        case Op::Number: {
            // Plain numbers stand beside replies that are too long, mixed with letters, empty or
            // padded with zeros. The text change comes first and Enter after it, as when typing.
            static const char* const typed[] = {"0", "7", "99", "100", "12a", "", "00042"};
            Do(TextChanged("Text5", typed[Pick(static_cast<int>(std::size(typed)))]));
            Do(EnterIn("Text5"));
            break;
        }
        case Op::Toggle: {
            static const char* const labels[] = {"Label3",  "Label10", "Label39",
                                                 "Label34", "Label2",  "Label40"};
            Do(ClickOn(labels[Pick(static_cast<int>(std::size(labels)))]));
            break;
        }
        case Op::Names:
            Do(ClickOn(Pick(2) == 0 ? "Label47" : "Label48"));
            break;
        case Op::Save:
            Do(MenuCommand("Save_A"));
            break;
        case Op::Sort:
            Do(MenuCommand("Sort_by_position"));
            break;
        case Op::SendToFarm:
            Do(ClickOn("List1", Pick(28)));
            Do(MenuCommand("Send_to_farm"));
            break;
        case Op::Promote:
            Do(ClickOn("Combo3", Pick(64)));
            Do(MenuCommand("Promote"));
            break;
        case Op::Delete: {
            const bool farm = Pick(2) == 1;
            const int index = Pick(farm ? 64 : 28);
            Do(ClickOn(farm ? "Combo3" : "List1", index));
            if (auto key = KeyAt(farm, index + 1)) {
                pendingDeletes_.insert(*key);
            }
            Do(MenuCommand("Delete_Player"));
            break;
        }
        case Op::Add: {
            const LoadedTeam& team = main_->Team();
            // A new player is expected at the key file's free position, so that position is noted
            // as an allowed new key. It must be read before Add_Player, which may move it.
            if (auto key = Pointer::FromOffset(team.keyFreePointer)) {
                pendingAdds_.insert(key->AsText());
            }
            if (Pick(2) == 0) {
                int empty = 0;
                // Counts the filled farm slots up to the first hole; the bound is tested first, so
                // slot 65 is not read. With slots 1 to 3 filled, list index 3 is clicked, which is
                // slot 4. A full farm gives 64, which is held to the last index, 63.
                while (empty < 64 && team.farm[empty + 1] != 0) {
                    ++empty;
                }
                Do(ClickOn("Combo3", std::min(empty, 63)));
            } else {
                PickPlayer();
            }
            Do(MenuCommand("Add_Player"));
            break;
        }
        case Op::Trade: {
            Do(MenuCommand("Option_Trade"));
            // From here on neither a lost nor a new key is excused: a trade moves players between
            // teams and must leave the same players in the league.
            pendingDeletes_.clear();
            pendingAdds_.clear();
            if (Pick(2) == 0) {
                Do(ClickOn("Combo2", Pick(25)));
            }
            const int moves = 1 + Pick(10);
            static const char* const lists[] = {"List1",  "Combo3", "List2",
                                                "Combo4", "List3",  "List4"};
            // Matches the lists above by position, so that each click falls within its list.
            static const int sizes[] = {28, 64, 28, 64, 6, 6};
            for (int m = 0; m < moves; ++m) {
                const int which = Pick(6);
                Do(ClickOn(lists[which], Pick(sizes[which])));
            }
            // Trade mode hides the File menu: an undo tried now must change nothing.
            if (Pick(10) == 0 && !Undo(why)) {
                return false;
            }
            if (Pick(8) == 0) {
                Do(MenuCommand("Option_Editor")); // the trade is dropped
            } else {
                // A confirmed trade puts the window back into editor mode, which is how success is
                // told. If it is still in trade mode the trade was refused, and Option_Editor is
                // sent, so that later steps find the File menu again.
                Do(MenuCommand("Confirm_Trade"));
                trades += main_->State().EditorMode ? 1 : 0;
                if (!main_->State().EditorMode) {
                    Do(MenuCommand("Option_Editor"));
                }
            }
            break;
        }
        case Op::AllStar:
            Do(ClickOn("List1", Pick(28)));
            Do(MenuCommand("All_Star"));
            break;
        case Op::Undo:
            return Undo(why);
        case Op::UseAsDefault: {
            const Snapshot before = TakeSnapshot(Set());
            Do(MenuCommand("File_New"));
            // The set is the source here and may not change, whether the question was answered Yes
            // or No. The default folder must read back in both cases, as it held a good set
            // before.
            if (TakeSnapshot(Set()) != before) {
                why = "using the set as default changed the set";
                return false;
            }
            const std::string problem = ReadBack(DefaultSetFiles(dir_.Path() / "default"), nullptr);
            if (!problem.empty()) {
                why = "the default set: " + problem;
                return false;
            }
            break;
        }
        case Op::LeagueRun: {
            // Runs the league directly on the set's files, without the menu, its question or the
            // report window. LeagueFromTheMenu covers that other way.
            auto store = SetLeagueStore::Open(Set());
            if (!store) {
                why = "the league store did not open: " + store.error().message;
                return false;
            }
            auto human = ReadPlayerOperatedTeams(Set());
            if (!human) {
                why = "the coaches do not read: " + human.error().message;
                return false;
            }
            InjurySettings settings;
            settings.enabled = Pick(4) != 0;
            InjuryLists lists;
            Reseeder reseeder(random_, clock_);
            {
                // The run's writes belong to one transaction, and the block ends it before the
                // team is loaded again. The window still holds the team from before the run;
                // without the reload the next save would put those old rows back over the result.
                auto tx = Set().Begin();
                (void)LeagueRun(**store, *human, settings, lists, SelectionWeights::Defaults(),
                                dialogs_, reseeder);
                if (Status st = tx.Commit(); !st) {
                    why = "the league run's commit failed: " + st.error().message;
                    return false;
                }
            }
            ++leagueRuns;
            ReloadTeam();
            break;
        }
        case Op::EditStats:
            return EditStats(why);
        case Op::Injury:
            return Injury(why);
        case Op::PrintPlayer:
            return Print(MAINMENU_NAME, "Print_player", why);
        case Op::PrintRoster:
            return Print(MAINMENU_NAME, "Print_roster", why);
        case Op::StatsWindow:
            return StatsTrip(why);
        case Op::Standings:
            return StandingsTrip(why);
        case Op::Lines:
            return LinesTrip(why);
        case Op::InjuryReport:
            return InjuryReportTrip(why);
        case Op::LeagueMenu:
            return LeagueFromTheMenu(why);
        case Op::Count:
            break;
        }
        return true;
    }

    WindowSystem& Windows() { return program_->Windows(); }
    int Title(const char* title) { return dialogs_.titles[title]; }
    // Sums the two refusals a save can meet. Callers take the sum before and after a command, and
    // a higher value means that nothing was saved.
    int SaveRefusals() { return Title("Too few skaters") + Title("Too few goalies"); }
    // The shown row may belong to nobody on the squad or the farm, for instance the scratch row.
    // Such a player has no place in the saved team, so SaveAndFind does not look for him.
    bool OnTeam(int row) const {
        const LoadedTeam& team = main_->Team();
        return row != kScratchRow && (std::find(team.squad.rows.begin(), team.squad.rows.end(),
                                                row) != team.squad.rows.end() ||
                                      std::find(team.farm.rows.begin(), team.farm.rows.end(),
                                                row) != team.farm.rows.end());
    }

    // Every file of the set and every working copy, by path: what a print must not touch.
    std::map<fs::path, Bytes> AllFiles() const {
        // Wider than TakeSnapshot, as the working copies are in it too. Files that do not exist
        // are left out, which lets Changed notice one that appears or disappears.
        std::map<fs::path, Bytes> all;
        for (const fs::path& p : dialogs_.setFilePaths) {
            if (fs::exists(p)) {
                all[p] = rinkwright::testing::ReadBytes(p);
            }
        }
        return all;
    }
    bool IsSetFile(const fs::path& p) const {
        return std::find(dialogs_.setFilePaths.begin(), dialogs_.setFilePaths.end(), p) !=
               dialogs_.setFilePaths.end();
    }
    // Returns the name of the first file that differs, or an empty string when there is none. The
    // first pass finds new and altered files; the second is needed for those that were removed,
    // which the first cannot see. Paths in allowed are passed over in both.
    static std::string Changed(const std::map<fs::path, Bytes>& before,
                               const std::map<fs::path, Bytes>& after,
                               const std::set<fs::path>& allowed = {}) {
        for (const auto& [path, bytes] : after) {
            if (allowed.contains(path)) {
                continue;
            }
            if (!before.contains(path) || before.at(path) != bytes) {
                return path.filename().string();
            }
        }
        for (const auto& [path, bytes] : before) {
            if (!after.contains(path) && !allowed.contains(path)) {
                return path.filename().string() + " (removed)";
            }
        }
        return {};
    }

    // The report a print step asked for: a file of its own with something in it, and the
    // set's files untouched.
    bool CheckReport(const std::map<fs::path, Bytes>& before, std::string& why) {
        if (std::string changed = Changed(before, AllFiles()); !changed.empty()) {
            why = "printing changed " + changed;
            return false;
        }
        if (!dialogs_.reportNamed) {
            return true;
        }
        const fs::path named = *dialogs_.reportNamed;
        // Cleared once taken, so that a later print which is cancelled is not checked against this
        // name.
        dialogs_.reportNamed.reset();
        // The comparison above has already shown that the set's files are untouched, so a report
        // aimed at one of them did no harm there. No report file is looked for in this case.
        if (IsSetFile(named)) {
            ++reportsOnSetFiles;
            return true;
        }
        std::error_code ec;
        if (!fs::is_regular_file(named, ec) || fs::file_size(named, ec) == 0) {
            why = "the report " + named.filename().string() + " was not written";
            return false;
        }
        ++reportsWritten;
        return true;
    }
    bool Print(const std::string& window, const char* item, std::string& why) {
        const auto before = AllFiles();
        // Cleared before the command, because a cancelled or empty reply leaves the name as it is.
        // CheckReport then takes no name to mean that no report is due.
        dialogs_.reportNamed.reset();
        Windows().Dispatch(window, MenuCommand(item));
        return CheckReport(before, why);
    }

    // Saves the shown team when asked and, unless the save was refused, finds `row`'s
    // player in the files with `fields` as the table holds them.
    bool SaveAndFind(int row, const std::vector<int>& fields, const char* what, int& found,
                     std::string& why) {
        // A copy and not a reference, since the save may change the table. It holds what the
        // window showed at the moment of saving.
        const PlayerRow shown = main_->Team().table[row];
        const bool onTeam = OnTeam(row);
        const int refusals = SaveRefusals();
        Do(MenuCommand("Save_A"));
        // With the player on no list or the save refused there is nothing to find, and that is not
        // a failure. The callers' counters stay as they are, so the figures tell how often a
        // change was really seen on disk.
        if (!onTeam || SaveRefusals() != refusals) {
            return true;
        }
        LoadedTeam disk;
        if (Status st = LoadTeam(Set(), main_->State().CurrentTeam, disk); !st) {
            why = "the saved team does not load: " + st.error().message;
            return false;
        }
        for (int r = 1; r <= kLastFarmRow; ++r) {
            const PlayerRow& p = disk.table[r];
            // The player is recognised by his key pointer, because his row in the freshly loaded
            // team need not be the one he has in the window.
            if (p.texts[text::kKeyPointer] != shown.texts[text::kKeyPointer]) {
                continue;
            }
            for (int f : fields) {
                if (p.fields[static_cast<std::size_t>(f)] !=
                    shown.fields[static_cast<std::size_t>(f)]) {
                    why = std::string(what) + ": field " + std::to_string(f) + " is " +
                          std::to_string(p.fields[static_cast<std::size_t>(f)]) +
                          " in the files after the save, " +
                          std::to_string(shown.fields[static_cast<std::size_t>(f)]) +
                          " in the window";
                    return false;
                }
            }
            ++found;
            return true;
        }
        why = std::string(what) + ": the saved player is not in the files";
        return false;
    }

    // "E&dit stats" with a reply of one of the shapes users give; the row must change as
    // the reply asks and nothing else, and the save must carry it.
    bool EditStats(std::string& why) {
        if (Pick(3) == 0) {
            PickPlayer();
        }
        // Up to three clicks move the display between its statistics views. The view reached
        // decides whether editing is offered: views 1 and 2 can be edited, the others must not
        // bring up the prompt.
        for (int i = Pick(4); i > 0; --i) {
            Do(ClickOn(Pick(2) == 0 ? "Label40" : "Label41"));
        }
        const int row = main_->State().CurrentRow;
        const int view = main_->State().StatsView;
        // The all-star teams have no statistics of their own to edit: the item is hidden.
        const bool reachable = main_->Reachable("Edit_Stats");
        const PlayerRow before = main_->Team().table[row];
        const bool goalie = before.IsGoalie();
        const StatsRun run = StatsRunOf(view == 2 ? 2 : 1, goalie);
        std::vector<int> values(static_cast<std::size_t>(run.count));
        for (int& v : values) {
            // One value in six is drawn from 0 to 65279, the whole range a count can have here,
            // and the others stay below 120 like ordinary totals.
            v = Pick(6) == 0 ? Pick(65280) : Pick(120);
        }
        if (!goalie) {
            // A skater's last value is his plus/minus, which has limits of its own and may be
            // negative. The + 1 makes the upper limit reachable: limits of -10 and 10 would give
            // Pick(21) and so -10 to 10.
            values.back() =
                statistics_layout::kPlusMinusLowest + Pick(statistics_layout::kPlusMinusHighest -
                                                           statistics_layout::kPlusMinusLowest + 1);
        }
        enum class Shape { Whole, Reset, Short, NoComma, Unstorable } shape;
        const int r = Pick(10);
        // Out of ten draws five give a whole reply, one a reset, two a short reply, one a single
        // number and one a value that cannot be stored.
        shape = r < 5   ? Shape::Whole
                : r < 6 ? Shape::Reset
                : r < 8 ? Shape::Short
                : r < 9 ? Shape::NoComma
                        : Shape::Unstorable;
        int given = run.count;
        if (shape == Shape::Short) {
            // At least two values, so that the reply holds a comma, and at most one fewer than the
            // run has. A run of 5 gives 2, 3 or 4. The run must be longer than 2 for the draw to
            // be valid.
            given = 2 + Pick(run.count - 2);
        }
        if (shape == Shape::Unstorable) {
            const int at = Pick(run.count);
            const bool plusMinus = !goalie && at == run.count - 1;
            // Puts one value just outside its range: plus/minus up to 50 beyond either limit, a
            // count from 65280 upwards or below zero. One such value must make the whole reply
            // count for nothing.
            values[static_cast<std::size_t>(at)] =
                plusMinus ? (Pick(2) == 0 ? statistics_layout::kPlusMinusLowest - 1 - Pick(50)
                                          : statistics_layout::kPlusMinusHighest + 1 + Pick(50))
                          : (Pick(2) == 0 ? 65280 + Pick(1000) : -1 - Pick(100));
        }
        std::string reply;
        for (int i = 0; i < given; ++i) {
            reply += (i > 0 ? "," : "") + std::to_string(values[static_cast<std::size_t>(i)]);
        }
        if (shape == Shape::NoComma) {
            reply = std::to_string(values[0]);
        }
        // Cancel and an empty reply mean the same to this prompt: the whole run goes to zero. That
        // is why a cancel is among the changes expected below.
        dialogs_.statsReply = shape == Shape::Reset
                                  ? (Pick(2) == 0 ? std::nullopt : std::optional<std::string>(""))
                                  : std::optional<std::string>(reply);
        dialogs_.statsAsked = false;
        Do(MenuCommand("Edit_Stats"));

        PlayerRow expected = before;
        const bool editable = reachable && (view == 1 || view == 2);
        if (editable != dialogs_.statsAsked) {
            why = editable ? "the statistics prompt did not come"
                           : "the current season's statistics were offered for editing";
            return false;
        }
        if (editable) {
            for (int i = 0; i < run.count; ++i) {
                int& f = expected.fields[static_cast<std::size_t>(run.first + i)];
                // Builds the row as it should be now. With a run of 5 and 3 values given, the
                // first three fields take the values and the last two keep theirs. A single number
                // or a value out of range leaves the row as it was.
                if (shape == Shape::Reset) {
                    f = 0;
                } else if ((shape == Shape::Whole || shape == Shape::Short) && i < given) {
                    f = values[static_cast<std::size_t>(i)];
                }
            }
        }
        const PlayerRow& after = main_->Team().table[row];
        // Goes over all the integer fields and not just the run, so a value written one place too
        // far is found as well.
        for (int f = 0; f < kIntegerFields; ++f) {
            const auto i = static_cast<std::size_t>(f);
            if (after.fields[i] != expected.fields[i]) {
                why = "the reply \"" + dialogs_.statsReply.value_or("<cancel>") + "\" in view " +
                      std::to_string(view) + " left field " + std::to_string(f) + " at " +
                      std::to_string(after.fields[i]) + ", not " +
                      std::to_string(expected.fields[i]);
                return false;
            }
        }
        if (after.texts != before.texts) {
            why = "editing the statistics changed the player's texts";
            return false;
        }
        if (!editable || shape == Shape::NoComma || shape == Shape::Unstorable) {
            return true;
        }
        ++statsEdits;
        if (Pick(4) == 0) {
            return true; // left unsaved; a later save or reload decides
        }
        std::vector<int> fields;
        for (int i = 0; i < run.count; ++i) {
            fields.push_back(run.first + i);
        }
        return SaveAndFind(row, fields, "the statistics edit", statsOnDisk, why);
    }

    // The injury items: calculating one (for the shown or a random player), resetting it,
    // and the settings of the league run's injuries.
    bool Injury(std::string& why) {
        // Of twelve draws 0 to 5 calculate an injury, 6 to 8 reset one and 9 to 11 change a
        // setting, the last by which - 9 into the list of three items.
        const int which = Pick(12);
        if (which < 6) {
            if (Pick(2) == 0) {
                PickPlayer();
            }
            // With this mark set the program picks the player itself, so the row may change. The
            // checks that the shown player was hit, or left alone, then do not apply.
            const bool random = main_->Item("Control_Random").checked;
            const int told = Title("Injury Status");
            const int rowBefore = main_->State().CurrentRow;
            const PlayerRow before = main_->Team().table[rowBefore];
            Do(MenuCommand("Calc_Injury"));
            const int row = main_->State().CurrentRow;
            const PlayerRow& p = main_->Team().table[row];
            // An unchanged count means that no injury was told, which is a valid result. The
            // return game and the kind must then be as before.
            if (Title("Injury Status") == told) {
                // Showing the player again may correct what the display corrects (a
                // missing position, weight or height); the injury stays as it was.
                const int kindField =
                    field::kFirstAttribute + attribute_layout::kInjuryKindByte - 1;
                for (int f : {static_cast<int>(field::kInjury), kindField}) {
                    const auto i = static_cast<std::size_t>(f);
                    if (!random && p.fields[i] != before.fields[i]) {
                        why = "no injury was reported, but field " + std::to_string(f) +
                              " of the player changed from " + std::to_string(before.fields[i]) +
                              " to " + std::to_string(p.fields[i]);
                        return false;
                    }
                }
                return true;
            }
            ++injuries;
            const int game = main_->State().CurrentGame;
            const int kind =
                p.fields[field::kFirstAttribute + attribute_layout::kInjuryKindByte - 1];
            // A new injury must reach beyond the current game and have a kind from 1 to 89. From
            // 90 on the kinds stand for suspensions, which this command must not give.
            if ((!random && row != rowBefore) || p.fields[field::kInjury] <= game || kind < 1 ||
                kind > 89) {
                why = "the injury reported is not the shown player's (row " + std::to_string(row) +
                      ", return game " + std::to_string(p.fields[field::kInjury]) + ", text " +
                      std::to_string(kind) + ")";
                return false;
            }
            const LoadedTeam& team = main_->Team();
            // Both halves are needed: the player has left each squad line and stands in a farm
            // slot. A player in both places or in neither is caught here.
            if (std::find(team.squad.rows.begin(), team.squad.rows.end(), row) !=
                    team.squad.rows.end() ||
                std::find(team.farm.rows.begin(), team.farm.rows.end(), row) ==
                    team.farm.rows.end()) {
                why = "the injured player was not sent to the farm";
                return false;
            }
            if (Pick(2) == 0) {
                return true;
            }
            return SaveAndFind(
                row,
                {field::kInjury, field::kFirstAttribute + attribute_layout::kInjuryKindByte - 1},
                "the injury", injuriesOnDisk, why);
        }
        if (which < 9) {
            if (Pick(2) == 0) {
                PickPlayer();
            }
            const int row = main_->State().CurrentRow;
            // A reference, so after the command it shows the row as changed, while the copy taken
            // below keeps the row from before.
            const PlayerRow& p = main_->Team().table[row];
            const int kindField = field::kFirstAttribute + attribute_layout::kInjuryKindByte - 1;
            // Hidden for the all-star teams, whose players' injuries belong to their clubs.
            const bool reachable = main_->Reachable("Reset_Injury");
            const PlayerRow before = p;
            Do(MenuCommand("Reset_Injury"));
            if (!reachable) {
                if (p != before) {
                    why = "a hidden reset changed the player";
                    return false;
                }
                return true;
            }
            if (row != kScratchRow && (p.fields[field::kInjury] != 0 ||
                                       p.fields[static_cast<std::size_t>(kindField)] != 0)) {
                why = "the reset left the injury in the row";
                return false;
            }
            if (!p.texts[text::kFirstName].empty() &&
                main_->Ctl("Label45").caption != "Available") {
                why = "after the reset the player shows \"" + main_->Ctl("Label45").caption + "\"";
                return false;
            }
            ++resets;
            if (Pick(2) == 0) {
                return true;
            }
            return SaveAndFind(row, {field::kInjury, kindField}, "the reset", injuriesOnDisk, why);
        }
        static const char* const settings[] = {"Control_Random", "Control_Enabled",
                                               "Control_amount"};
        Do(MenuCommand(settings[which - 9]));
        return true;
    }

    // Opens `window` in the main window's place as the user does.
    bool Open(const char* item, const char* window, bool over, std::string& why) {
        Do(MenuCommand(item));
        if (!Windows().IsVisible(window) || Windows().IsVisible(MAINMENU_NAME) != over) {
            why = std::string(item) + " did not open " + window + " as it should";
            return false;
        }
        ++windowTrips;
        return true;
    }
    // Asks whether the window is still loaded, not merely visible, so one that was hidden instead
    // of closed counts as an error.
    bool Returned(const char* window, std::string& why) {
        if (Windows().IsLoaded(window) || !Windows().IsVisible(MAINMENU_NAME)) {
            why = std::string("leaving ") + window + " did not bring back the main window";
            return false;
        }
        return true;
    }
    // One time in three the window is closed by its frame and otherwise by its menu item; both
    // ways must lead to the same result.
    void Leave(const char* window, const char* item) {
        Windows().Dispatch(window, Pick(3) == 0 ? CloseRequest() : MenuCommand(item));
    }

    bool StatsTrip(std::string& why) {
        const auto before = AllFiles();
        if (!Open("View_Stats", STATS_NAME, false, why)) {
            return false;
        }
        static const char* const items[] = {
            "CSRegular",   "CSPlayoff",   "LSRegular",   "LSPlayoff",        "Sort_plajer",
            "Sort_plapoi", "Sort_plaplm", "Sort_plapim", "Sort_goajer",      "Sort_goawin",
            "Sort_goagaa", "Sort_goasav", "Last_Games",  "File_Save_Current"};
        bool savedCurrent = false;
        for (int n = 1 + Pick(8); n > 0; --n) {
            // There are 14 items, so the draw runs from 0 to 16: below 14 an item is sent, 14
            // clicks a list, and 15 and 16 print.
            const int r = Pick(static_cast<int>(std::size(items)) + 3);
            if (r < static_cast<int>(std::size(items))) {
                savedCurrent = savedCurrent || std::string_view(items[r]) == "File_Save_Current";
                Windows().Dispatch(STATS_NAME, MenuCommand(items[r]));
            } else if (r == static_cast<int>(std::size(items))) {
                Windows().Dispatch(STATS_NAME, ClickOn(Pick(2) == 0 ? "List2" : "List4", 0));
            } else if (!Print(STATS_NAME, "Print_stats", why)) {
                return false;
            }
        }
        Leave(STATS_NAME, "Main_Menu");
        if (!Returned(STATS_NAME, why)) {
            return false;
        }
        std::set<fs::path> allowed;
        if (savedCurrent) {
            allowed.insert(Set().Path(SetFile::LatestGames));
            // Stays in force for the rest of the episode: once the totals have been saved, undo is
            // no longer held to the opening bytes of this file. Within this trip the same file is
            // allowed to differ.
            outsideUndo_.insert(SetFile::LatestGames);
        }
        if (std::string changed = Changed(before, AllFiles(), allowed); !changed.empty()) {
            why = "the statistics window changed " + changed;
            return false;
        }
        return true;
    }

    bool StandingsTrip(std::string& why) {
        const auto before = AllFiles();
        if (!Open("View_Standings", TEAMSTAT_NAME, false, why)) {
            return false;
        }
        for (int n = 1 + Pick(10); n > 0; --n) {
            const int r = Pick(6);
            if (r < 3) {
                static const char* const views[] = {"View_Schedule", "View_Eastern",
                                                    "View_Western"};
                Windows().Dispatch(TEAMSTAT_NAME, MenuCommand(views[r]));
                continue;
            }
            const int value = Windows().Find(TEAMSTAT_NAME)->Ctl("HScroll1").value;
            Event scroll = TextChanged("HScroll1", {});
            // The new position travels in the event's index: 3 steps forward, 4 steps back and 5
            // jumps to some game from 0 to 1091. A step back from game 0 asks for -1, and the
            // check below wants the bar to stay within its range.
            scroll.index = r == 3 ? value + 1 : r == 4 ? value - 1 : Pick(1092);
            Windows().Dispatch(TEAMSTAT_NAME, scroll);
            const int now = Windows().Find(TEAMSTAT_NAME)->Ctl("HScroll1").value;
            if (now < 0 || now > 1091) {
                why = "the schedule moved to game " + std::to_string(now);
                return false;
            }
        }
        Leave(TEAMSTAT_NAME, "Main_Menu");
        if (!Returned(TEAMSTAT_NAME, why)) {
            return false;
        }
        if (std::string changed = Changed(before, AllFiles()); !changed.empty()) {
            why = "the standings changed " + changed;
            return false;
        }
        return true;
    }

    // The lines editor: opened on the saved team, edited with the combo boxes and the
    // panels, then saved or cancelled. Saved lines name, in both copies of the block, the
    // players the panels showed, 20 of them, and the 8 others in order.
    bool LinesTrip(std::string& why) {
        const int refusals = SaveRefusals();
        Do(MenuCommand("View_Lines"));
        if (!Windows().IsVisible(EDITOR_NAME)) {
            // View_Lines saves the team first, and a team short of skaters or goalies is refused.
            // The editor may stay shut for that reason and no other.
            if (SaveRefusals() == refusals) {
                why = "the lines editor did not open";
                return false;
            }
            return true;
        }
        ++windowTrips;
        const int team = main_->State().CurrentTeam;
        // Taken with the editor already open, as opening it saved the team. Cancelling has to
        // leave the files as they are from here on.
        const auto opened = AllFiles();
        auto* editor = Windows().FindAs<EditorWindow>(EDITOR_NAME);
        for (int n = Pick(8); n > 0; --n) {
            const int r = Pick(12);
            if (r < 4) {
                const char* combo = r < 2 ? "Combo1" : "Combo2";
                const int size = static_cast<int>(editor->Ctl(combo).items.size());
                // The draw can be one past the last entry, so a choice that names no player is
                // tried as well.
                Windows().Dispatch(EDITOR_NAME, ClickOn(combo, Pick(size + 1)));
            } else if (r < 8) {
                Windows().Dispatch(EDITOR_NAME, ClickOn(EditorWindow::PanelName(1 + Pick(54))));
            } else if (r < 9) {
                Windows().Dispatch(EDITOR_NAME, MenuCommand("Option_Selection"));
            } else if (r < 11) {
                static const char* const views[] = {"Lines_Even", "Lines_PP", "Lines_SH"};
                Windows().Dispatch(EDITOR_NAME, MenuCommand(views[Pick(3)]));
            } else if (Pick(4) == 0) {
                Windows().Dispatch(EDITOR_NAME, MenuCommand("Option_All"));
            }
        }
        if (Pick(3) != 0) {
            // Read before SaveLines, because a successful save closes the editor and the panels go
            // with it.
            std::vector<std::string> captions;
            for (int b = 1; b <= 54; ++b) {
                captions.push_back(editor->Ctl(EditorWindow::PanelName(b)).caption);
            }
            const int errors = Title("Error in lineup");
            Windows().Dispatch(EDITOR_NAME, MenuCommand("SaveLines"));
            if (Title("Error in lineup") == errors) {
                if (!Returned(EDITOR_NAME, why)) {
                    return false;
                }
                ++linesSaved;
                return CheckSavedLines(team, captions, why);
            }
            // Refused lines must leave the editor open. The step then goes on to cancel, which
            // also checks that the refusal wrote nothing.
            if (!Windows().IsVisible(EDITOR_NAME)) {
                why = "refused lines closed the editor";
                return false;
            }
        }
        Leave(EDITOR_NAME, "Cancel");
        if (!Returned(EDITOR_NAME, why)) {
            return false;
        }
        if (std::string changed = Changed(opened, AllFiles()); !changed.empty()) {
            why = "cancelled lines changed " + changed;
            return false;
        }
        return true;
    }
    bool CheckSavedLines(int team, const std::vector<std::string>& captions, std::string& why) {
        auto block = Set().Read(SetFile::Team,
                                team_layout::kRecordSize * static_cast<std::size_t>(team) +
                                    team_layout::kLinesByte,
                                2 * team_layout::kLinesSize);
        LoadedTeam disk;
        if (!block || !LoadTeam(Set(), team, disk).ok()) {
            why = "the saved lines do not read back";
            return false;
        }
        const Bytes& b = *block;
        // A copy is 62 bytes: 54 slots followed by 8 spare lines. The second copy begins right
        // after the first.
        if (!std::equal(b.begin(), b.begin() + 62, b.begin() + 62)) {
            why = "the two copies of the saved lines differ";
            return false;
        }
        const LineNames names = BuildLineNames(disk);
        std::set<int> lineup;
        for (std::size_t s = 0; s < 54; ++s) {
            // A slot holds a line counted from 0, so 27 is the last valid value, and the bound is
            // tested before it is used as an index. The names come from the team read back from
            // disk and must match what the panels showed.
            if (b[s] > 27 || names[b[s]].displayName != captions[s]) {
                why = "slot " + std::to_string(s + 1) + " was saved as line " +
                      std::to_string(b[s] + 1) + ", not as \"" + captions[s] + "\"";
                return false;
            }
            // A set, because one player may fill several of the 54 slots; what counts is the
            // number of different lines.
            lineup.insert(b[s]);
        }
        std::vector<int> spare;
        for (int line = 0; line < 28; ++line) {
            if (!lineup.contains(line)) {
                spare.push_back(line);
            }
        }
        if (lineup.size() != 20 || !std::equal(spare.begin(), spare.end(), b.begin() + 54)) {
            why = "the saved lineup has " + std::to_string(lineup.size()) +
                  " players or its spare lines are not the others in order";
            return false;
        }
        return true;
    }

    // The injury report over the main window: both lists, printed, left or kept open.
    bool InjuryReportTrip(std::string& why) {
        // Before a league run has made a report the item is disabled, and sending its command must
        // leave the window as it was.
        if (!main_->Item("View_Injuries").enabled) {
            const bool was = Windows().IsLoaded(INJURY_NAME);
            Do(MenuCommand("View_Injuries"));
            if (Windows().IsLoaded(INJURY_NAME) != was) {
                why = "the injury report opened before any league run";
                return false;
            }
            return true;
        }
        if (!Open("View_Injuries", INJURY_NAME, true, why)) {
            return false;
        }
        for (int n = Pick(5); n > 0; --n) {
            const int r = Pick(4);
            if (r < 2) {
                Windows().Dispatch(INJURY_NAME,
                                   MenuCommand(r == 0 ? "Latest_Injuries" : "All_Injuries"));
            } else if (!Print(INJURY_NAME, "Print_Injuries", why)) {
                return false;
            }
        }
        if (Pick(4) == 0) {
            return true; // left open beside the main window
        }
        Leave(INJURY_NAME, "Main_Menu");
        return Returned(INJURY_NAME, why);
    }

    // "&League transactions" from the menu: the report it shows is this run's, whatever
    // the report window showed before.
    bool LeagueFromTheMenu(std::string& why) {
        const int asked = Title(std::string(kLeagueRunCaption).c_str());
        const bool enabledBefore = main_->Item("View_Injuries").enabled;
        Do(MenuCommand("Auto_Select"));
        // Without the question, or with No as the answer, nothing has run. The pending sets are
        // kept then, as the unsaved changes are still in the window.
        if (Title(std::string(kLeagueRunCaption).c_str()) == asked || !dialogs_.yes) {
            return true; // declined: the shown team and its unsaved changes stay
        }
        // The run reloads the shown team from the files: unsaved changes are gone.
        pendingDeletes_.clear();
        pendingAdds_.clear();
        ++leagueRuns;
        if (!Windows().IsVisible(INJURY_NAME) || !main_->Item("View_Injuries").enabled) {
            why = std::string("the league run did not show the injury report") +
                  (enabledBefore ? "" : " the first time");
            return false;
        }
        const auto* shown = Windows().FindAs<InjuryWindow>(INJURY_NAME);
        // A copy, since the window is closed next. The report is then opened again and must show
        // the same lines, which proves that they belong to the run and not just to the window that
        // was up.
        const std::vector<std::string> lines = shown->Ctl("List1").items;
        const bool latest = shown->Item("Latest_Injuries").checked;
        Windows().Dispatch(INJURY_NAME, MenuCommand("Main_Menu"));
        Do(MenuCommand("View_Injuries"));
        const auto* fresh = Windows().FindAs<InjuryWindow>(INJURY_NAME);
        if (fresh == nullptr || !latest || fresh->Ctl("List1").items != lines) {
            why = "after the league run the injury report showed another list than this run's";
            return false;
        }
        if (Pick(2) == 0) {
            Leave(INJURY_NAME, "Main_Menu");
            return Returned(INJURY_NAME, why);
        }
        return true;
    }

    // Checks the windows first, then the status shown, then the files, and stores the rosters for
    // the next call. It changes nothing in the program. When a rule is broken it returns before
    // storing, with the reason in why.
    bool Check(std::string& why) {
        // Every step ends where the user can go on: the main window up, nothing but the
        // injury report beside it.
        for (const std::string& window : Windows().VisibleWindows()) {
            if (window != MAINMENU_NAME && window != INJURY_NAME) {
                why = window + " is still up";
                return false;
            }
        }
        if (!Windows().IsVisible(MAINMENU_NAME)) {
            why = "the main window is not up";
            return false;
        }
        // A suspended player shows the reason of his suspension as an injured one shows
        // his injury.
        if (main_->State().EditorMode) {
            const PlayerRow& shown = main_->Team().table[main_->State().CurrentRow];
            const int kind =
                shown.fields[field::kFirstAttribute + attribute_layout::kInjuryKindByte - 1];
            const std::string& status = main_->Ctl("Label45").caption;
            if (shown.fields[field::kInjury] > main_->State().CurrentGame && kind >= 90 &&
                kind <= 99 && !shown.texts[text::kFirstName].empty()) {
                const std::string reason = std::string(InjuryText(kind)) + ".";
                // Just the end is compared, because the caption begins with how long the player is
                // out.
                if (!status.ends_with(reason)) {
                    why = "a suspended player shows \"" + status + "\" (row " +
                          std::to_string(main_->State().CurrentRow) + ", out to game " +
                          std::to_string(shown.fields[field::kInjury]) + ", game " +
                          std::to_string(main_->State().CurrentGame) + ", reason " +
                          std::to_string(kind) + ", shown as " + main_->Ctl("Label47").caption +
                          " " + main_->Ctl("Label48").caption + ", row holds " +
                          shown.SpacedName().bytes() + ")";
                    return false;
                }
                ++suspensionsShown;
            }
        }
        auto files = ReadTeamFiles(Set());
        if (!files) {
            why = files.error().message;
            return false;
        }
        Rosters now;
        if (std::string problem = ReadBack(*files, &now); !problem.empty()) {
            why = problem;
            return false;
        }
        if (Result<Bytes> settings = Set().ReadAll(SetFile::Settings);
            !settings || !ReadCoaches(ByteReader(*settings, "settings"))) {
            why = "the settings file does not read back";
            return false;
        }
        // Rules that hold for one state by itself come before the comparison with the last one, so
        // a broken roster is reported as such and not as a lost key.
        if (std::string problem = rinkwright::testing::RosterProblem(now); !problem.empty()) {
            why = problem;
            return false;
        }
        if (checked_) {
            // A key that was there at the last check must still be there unless its delete is
            // pending. The loop after it asks the reverse: a new key must have been announced by
            // an addition.
            for (const auto& [key, count] : last_.league) {
                if (!now.league.contains(key) && !pendingDeletes_.contains(key)) {
                    why = "key " + HexOf(key) + " was lost";
                    return false;
                }
            }
            for (const auto& [key, count] : now.league) {
                if (!last_.league.contains(key) && !pendingAdds_.contains(key)) {
                    why = "key " + HexOf(key) + " came from nowhere";
                    return false;
                }
            }
            // What reached the files is done; an unsaved delete or addition may still come.
            for (auto it = pendingDeletes_.begin(); it != pendingDeletes_.end();) {
                it = now.league.contains(*it) ? std::next(it) : pendingDeletes_.erase(it);
            }
            for (auto it = pendingAdds_.begin(); it != pendingAdds_.end();) {
                it = now.league.contains(*it) ? pendingAdds_.erase(it) : std::next(it);
            }
        }
        if (!checked_) {
            // Copied before now is moved away below. Undo puts this state back into last_.
            openingRosters_ = now;
        }
        last_ = std::move(now);
        checked_ = true;
        return true;
    }

    // The order of the members matters. rng_ comes before the dialogs that refer to it, services_
    // after the objects it binds together, and program_ after services_, so that the program is
    // destroyed before anything it uses.
    unsigned seed_;
    std::mt19937 rng_;
    testing::TempDirectory dir_;
    SoakDialogs dialogs_;
    testing::CountingPointer pointer_;
    MersenneRandom random_;
    // A fixed clock, so that whatever is seeded from the time comes out the same when a seed is
    // replayed.
    testing::FixedClock clock_{45296789};
    DiskFiles files_;
    Services services_;
    std::unique_ptr<Program> program_;
    // Borrowed from program_, which must outlive each use of it.
    MAINMENU* main_ = nullptr;
    Snapshot opening_;
    Rosters openingRosters_;
    Rosters last_;
    bool checked_ = false;
    std::set<SetFile> outsideUndo_;
    std::set<std::string> pendingDeletes_;
    std::set<std::string> pendingAdds_;
    std::string trace_;
};

TEST(Soak, RandomSessionsKeepEveryPlayerAndUndoRestoresTheOpeningFiles) {
    const long seconds = EnvNumber("RINKWRIGHT_SOAK_SECONDS", 3);
    const long budget = EnvNumber("RINKWRIGHT_SOAK_STEPS", 400);
    const auto firstSeed = static_cast<unsigned>(EnvNumber("RINKWRIGHT_SOAK_SEED", 1));
    constexpr int kStepsPerEpisode = 150;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);

    long total = 0;
    int episodes = 0;
    int leagueRuns = 0;
    int undos = 0;
    int trades = 0;
    std::array<long, static_cast<std::size_t>(Op::Count)> stepsOf{};
    std::array<std::chrono::steady_clock::duration, static_cast<std::size_t>(Op::Count)> timeOf{};
    std::map<std::string, int> reached;
    std::map<std::string, int> titles;
    // Each episode takes the next seed and at most 150 steps: a budget of 400 is spent as 150, 150
    // and 100. With a budget of 0 the deadline alone ends the loop.
    for (unsigned seed = firstSeed;
         std::chrono::steady_clock::now() < deadline && (budget == 0 || total < budget); ++seed) {
        // Static, so what it clears is not tied to one set and would carry over from the episode
        // before. It has to come before the Episode, whose constructor opens the next set.
        DatabaseSet::ForgetCopiesTakenThisRun();
        Episode episode(seed);
        const int steps = budget == 0
                              ? kStepsPerEpisode
                              : static_cast<int>(std::min<long>(kStepsPerEpisode, budget - total));
        int ran = 0;
        std::string why;
        // The clock bounds how long the walk goes on, not whether it starts: setting up
        // the first episode on a busy machine (under Wine, beside other builds) can take
        // longer than the whole cap, and its walk then gets the cap from where it begins.
        const auto until = episodes == 0 ? std::max(deadline, std::chrono::steady_clock::now() +
                                                                  std::chrono::seconds(seconds))
                                         : deadline;
        const bool held = episode.Run(steps, until, ran, why);
        total += ran;
        ++episodes;
        leagueRuns += episode.leagueRuns;
        undos += episode.undos;
        trades += episode.trades;
        for (std::size_t i = 0; i < stepsOf.size(); ++i) {
            stepsOf[i] += episode.stepsOf[i];
            timeOf[i] += episode.timeOf[i];
        }
        reached["stats edits"] += episode.statsEdits;
        reached["stats edits found saved"] += episode.statsOnDisk;
        reached["injuries"] += episode.injuries;
        reached["injury resets"] += episode.resets;
        reached["injury changes found saved"] += episode.injuriesOnDisk;
        reached["suspensions shown"] += episode.suspensionsShown;
        reached["reports written"] += episode.reportsWritten;
        reached["reports named as set files"] += episode.reportsOnSetFiles;
        reached["lines saved"] += episode.linesSaved;
        reached["window trips"] += episode.windowTrips;
        for (const auto& [title, count] : episode.Titles()) {
            titles[title] += count;
        }
        // Asserted after the sums, so the total in the message includes the failed episode's
        // steps. The seed named is that episode's own, not the first one's.
        ASSERT_TRUE(held) << why << "\n(" << total << " steps run; replay with "
                          << "RINKWRIGHT_SOAK_SEED=" << seed << ")";
    }
    std::printf("soak: %ld steps in %d episodes from seed %u: %d trades, %d league runs, %d "
                "undos, %d all-star questions, %d players added, %d defaults written\n",
                total, episodes, firstSeed, trades, leagueRuns, undos, titles["Confirm selection"],
                titles["Add current player"], titles["Complete"]);
    std::string kinds = "soak: steps by kind:";
    for (std::size_t i = 0; i < stepsOf.size(); ++i) {
        kinds += " " + std::string(kOpNames[i]) + " " + std::to_string(stepsOf[i]);
        // The variable just has to be set; its value is not looked at.
        if (std::getenv("RINKWRIGHT_SOAK_TIMES") != nullptr) {
            kinds += " (" +
                     std::to_string(
                         std::chrono::duration_cast<std::chrono::milliseconds>(timeOf[i]).count()) +
                     " ms)";
        }
    }
    std::printf("%s\n", kinds.c_str());
    std::string figures = "soak: reached:";
    for (const auto& [what, count] : reached) {
        figures += " " + what + " " + std::to_string(count) + ",";
    }
    // Takes off the comma after the last figure.
    figures.pop_back();
    std::printf("%s\n", figures.c_str());
    // The walk must have reached what it is there for.
    EXPECT_GT(total, 0);
    // A short walk may by chance miss the rare operations, so these figures are demanded from 400
    // steps on. A trade has a weight of 4 in 105, which makes about 15 attempts in 400 steps.
    if (total >= 400) {
        EXPECT_GT(trades, 0);
        EXPECT_GT(undos, 0);
        EXPECT_GT(leagueRuns, 0);
        EXPECT_GT(reached["stats edits found saved"], 0);
        EXPECT_GT(reached["injuries"], 0);
        EXPECT_GT(reached["reports written"], 0);
        EXPECT_GT(reached["window trips"], 0);
    }
}

} // namespace
} // namespace rinkwright::ui
