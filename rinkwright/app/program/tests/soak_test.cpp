// A long random walk through the whole program on a generated league: edits of the shown
// player, saves, sorts, transactions, all-star choices, new players, "Undo changes", "Use as
// default" and league runs, in seeded random order. After every step the set must still be
// a league: every team reads back, no league player was lost or duplicated except by the
// deletes and additions the step made, and "Undo changes" gives back the files as they were
// at opening, byte for byte.
//
// The run is bounded by a step budget and by wall-clock time, both read from the
// environment so that a long run needs no rebuild:
//   RINKWRIGHT_SOAK_SECONDS  wall-clock cap (default 3)
//   RINKWRIGHT_SOAK_STEPS    step budget (default 400; 0 = only the clock)
//   RINKWRIGHT_SOAK_SEED     first episode's seed (default 1); a failure names the seed and
//                            step, and the same seed replays the same episode.

#include "rinkwright/app/program/program.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/frame/toolkit/random.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/testing/league_rosters.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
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

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != nullptr && *end == '\0' && value >= 0 ? value : fallback;
}

// Answers as the step asks: questions Yes unless told otherwise, the default-set path
// prompt with the episode's default directory, weights and names from the walk's generator.
class SoakDialogs final : public Dialogs {
public:
    explicit SoakDialogs(std::mt19937& rng) : rng_(rng) {}

    Answer Message(const std::string&, const std::string& title, MessageStyle style) override {
        ++titles[title];
        if (style == MessageStyle::YesNoQuestion) {
            return yes ? Answer::Yes : Answer::No;
        }
        return Answer::Ok;
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

    bool yes = true;
    std::string defaultPath;
    std::map<std::string, int> titles;

protected:
    std::optional<std::string> AskLine(const std::string& prompt, const std::string& title,
                                       const std::string&) override {
        if (title == "Input Path") {
            return defaultPath;
        }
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
        return std::string(names[rng_() % std::size(names)]) + std::to_string(++names_);
    }

private:
    std::mt19937& rng_;
    int names_ = 0;
};

// The league every episode starts from, generated once and copied: the set beside a default
// set. The generated all-star teams are full; a few lines are emptied so that naming
// all-stars can succeed.
struct Template {
    testing::TempDirectory dir;
    fs::path setDir;
    fs::path defaultDir;
    std::string keyName;

    Template() : setDir(dir.Path() / "league"), defaultDir(dir.Path() / "default") {
        const fs::path key = testing::WriteLeague(setDir, defaultDir);
        keyName = key.filename().string();
        DiskFiles files;
        const SetFiles set(files, DatabasePathOf(key));
        const Pointer empty = Pointer::Empty();
        for (int a : {team_layout::kWestAllStars, team_layout::kEastAllStars}) {
            for (int line : {20, 21, 22, 23, 24, 25, 28}) {
                if (!set.Write(SetFile::Team, team_layout::SquadPointerPosition(a, line),
                               empty.bytes)
                         .ok()) {
                    std::abort();
                }
            }
        }
    }
};

const Template& TheTemplate() {
    static const Template t;
    return t;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::copy_file(entry.path(), to / entry.path().filename());
    }
}

using Snapshot = std::map<SetFile, Bytes>;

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
    if (rosters != nullptr) {
        return rinkwright::testing::CountRosters(teamFile, farmFile, *rosters);
    }
    return {};
}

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
    Count
};
constexpr const char* kOpNames[] = {"team",  "player",  "spin", "number",  "toggle", "names",
                                    "save",  "sort",    "farm", "promote", "delete", "add",
                                    "trade", "allstar", "undo", "default", "league"};
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::Count));
// How often each is drawn: edits and saves are the common case.
constexpr int kOpWeights[] = {6, 8, 14, 4, 6, 3, 10, 3, 4, 4, 3, 3, 4, 3, 2, 1, 1};
static_assert(std::size(kOpWeights) == static_cast<std::size_t>(Op::Count));

class Episode {
public:
    explicit Episode(unsigned seed)
        : seed_(seed), rng_(seed), dialogs_(rng_),
          random_(seed), services_{dialogs_, pointer_, random_, clock_, files_} {
        const Template& t = TheTemplate();
        CopyFolder(t.setDir, dir_.Path() / "league");
        CopyFolder(t.defaultDir, dir_.Path() / "default");
        dialogs_.defaultPath = (dir_.Path() / "default").string();
        const fs::path key = dir_.Path() / "league" / t.keyName;
        program_ = std::make_unique<Program>(services_, 19200, 14400, key.string());
        program_->Start();
        program_->Windows().Dispatch(FRONTPG_NAME, ClickOn(""));
        main_ = program_->MainMenu();
    }

    // Runs until `steps` steps or `deadline`; false (with the reason in `why`) at the first
    // broken rule. `ran` counts the steps done.
    bool Run(int steps, std::chrono::steady_clock::time_point deadline, int& ran,
             std::string& why) {
        if (main_ == nullptr || main_->Set().Files() == nullptr) {
            why = "the set did not open";
            return false;
        }
        opening_ = TakeSnapshot(Set());
        if (!Check(why)) {
            return false;
        }
        for (ran = 0; ran < steps && std::chrono::steady_clock::now() < deadline; ++ran) {
            const Op op = Draw();
            trace_ += kOpNames[static_cast<int>(op)];
            trace_ += ' ';
            dialogs_.yes = Pick(10) != 0;
            if (!Step(op, why) || !Check(why)) {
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

private:
    const SetFiles& Set() const { return *main_->Set().Files(); }
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    void Do(const Event& e) { program_->Windows().Dispatch(MAINMENU_NAME, e); }
    Op Draw() {
        int total = 0;
        for (int w : kOpWeights) {
            total += w;
        }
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
        const int row = farm ? team.farm[index] : team.squad[index];
        if (row == 0) {
            return std::nullopt;
        }
        return team.table[row].texts[text::kKeyPointer];
    }
    void PickPlayer() {
        if (Pick(3) == 0) {
            Do(ClickOn("Combo3", Pick(64)));
        } else {
            Do(ClickOn("List1", Pick(28)));
        }
    }
    bool ReloadTeam() {
        Do(ClickOn("Combo1", main_->State().CurrentTeam));
        pendingDeletes_.clear();
        pendingAdds_.clear();
        return true;
    }

    bool Undo(std::string& why) {
        const int asked = dialogs_.titles["Undo changes"];
        Do(MenuCommand("File_undo"));
        // In trade mode the File menu is hidden and the command does not arrive.
        if (!dialogs_.yes || dialogs_.titles["Undo changes"] == asked) {
            return true;
        }
        ++undos;
        const Snapshot now = TakeSnapshot(Set());
        for (const auto& [file, bytes] : opening_) {
            if (!now.contains(file) || now.at(file) != bytes) {
                std::size_t at = 0;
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
            if (auto key = Pointer::FromOffset(team.keyFreePointer)) {
                pendingAdds_.insert(key->AsText());
            }
            if (Pick(2) == 0) {
                int empty = 0;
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
            pendingDeletes_.clear();
            pendingAdds_.clear();
            if (Pick(2) == 0) {
                Do(ClickOn("Combo2", Pick(25)));
            }
            const int moves = 1 + Pick(10);
            static const char* const lists[] = {"List1",  "Combo3", "List2",
                                                "Combo4", "List3",  "List4"};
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
        case Op::Count:
            break;
        }
        return true;
    }

    bool Check(std::string& why) {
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
        if (std::string problem = rinkwright::testing::RosterProblem(now); !problem.empty()) {
            why = problem;
            return false;
        }
        if (checked_) {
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
            openingRosters_ = now;
        }
        last_ = std::move(now);
        checked_ = true;
        return true;
    }

    unsigned seed_;
    std::mt19937 rng_;
    testing::TempDirectory dir_;
    SoakDialogs dialogs_;
    testing::CountingPointer pointer_;
    MersenneRandom random_;
    testing::FixedClock clock_{45296789};
    DiskFiles files_;
    Services services_;
    std::unique_ptr<Program> program_;
    MAINMENU* main_ = nullptr;
    Snapshot opening_;
    Rosters openingRosters_;
    Rosters last_;
    bool checked_ = false;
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
    std::map<std::string, int> titles;
    for (unsigned seed = firstSeed;
         std::chrono::steady_clock::now() < deadline && (budget == 0 || total < budget); ++seed) {
        DatabaseSet::ForgetCopiesTakenThisRun();
        Episode episode(seed);
        const int steps = budget == 0
                              ? kStepsPerEpisode
                              : static_cast<int>(std::min<long>(kStepsPerEpisode, budget - total));
        int ran = 0;
        std::string why;
        const bool held = episode.Run(steps, deadline, ran, why);
        total += ran;
        ++episodes;
        leagueRuns += episode.leagueRuns;
        undos += episode.undos;
        trades += episode.trades;
        for (const auto& [title, count] : episode.Titles()) {
            titles[title] += count;
        }
        ASSERT_TRUE(held) << why << "\n(" << total << " steps run; replay with "
                          << "RINKWRIGHT_SOAK_SEED=" << seed << ")";
    }
    std::printf("soak: %ld steps in %d episodes from seed %u: %d trades, %d league runs, %d "
                "undos, %d all-star questions, %d players added, %d defaults written\n",
                total, episodes, firstSeed, trades, leagueRuns, undos, titles["Confirm selection"],
                titles["Add current player"], titles["Complete"]);
    // The walk must have reached what it is there for.
    EXPECT_GT(total, 0);
    if (total >= 400) {
        EXPECT_GT(trades, 0);
        EXPECT_GT(undos, 0);
        EXPECT_GT(leagueRuns, 0);
    }
}

} // namespace
} // namespace rinkwright::ui
