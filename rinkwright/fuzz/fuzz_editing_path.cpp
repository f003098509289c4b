// A damaged set through the whole editing path of the main window: open it, load every
// team, show every squad and farm player, save and sort teams. Saving and sorting every
// team of every input would make a run take seconds, so an input saves and sorts every
// k-th team from a first one it picks; over the corpus every team is saved and sorted. Any file of
// the set may be cut, patched or grown. After every step every file must still read back: none
// disappears or shrinks, the team names, coaches and schedule read as they did at the
// start, and a team that loaded at the start still loads.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/testing/program_fixture.h"

#include <array>

namespace rinkwright::fuzz {
namespace {

using namespace team_layout;

// Answers every question Yes and every prompt with nothing; the open dialog picks the set.
class YesDialogs final : public ui::Dialogs {
public:
    explicit YesDialogs(std::string keyFile) : keyFile_(std::move(keyFile)) {}
    ui::Answer Message(const std::string& text, const std::string&, ui::MessageStyle) override {
        last = text;
        return ui::Answer::Yes;
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return keyFile_;
    }
    std::string last;

protected:
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }

private:
    std::string keyFile_;
};

struct Baseline {
    std::map<std::string, std::size_t> sizes;
    bool names = false;
    bool coaches = false;
    bool schedule = false;
    std::array<bool, kTeams> loads{};
};

bool NamesRead(const SetFiles& set) {
    auto bytes = set.View(SetFile::Team);
    return bytes && ReadTeamNames(ByteReader(*bytes, "tem")).ok();
}
bool CoachesRead(const SetFiles& set) {
    auto bytes = set.View(SetFile::Settings);
    return bytes && ReadCoaches(ByteReader(*bytes, "set")).ok();
}
bool ScheduleReads(const SetFiles& set) {
    auto bytes = set.View(SetFile::Schedule);
    return bytes && ReadSchedule(ByteReader(*bytes, "sch")).ok();
}
bool Loads(const SetFiles& set, int team) {
    LoadedTeam loaded;
    return LoadTeam(set, team, loaded).ok();
}

Baseline Measure(const MemoryFiles& files, const SetFiles& set) {
    Baseline b;
    for (const auto& [name, bytes] : files.files) {
        b.sizes[name] = bytes.size();
    }
    b.names = NamesRead(set);
    b.coaches = CoachesRead(set);
    b.schedule = ScheduleReads(set);
    for (int t = 0; t < kTeams; ++t) {
        b.loads[static_cast<std::size_t>(t)] = Loads(set, t);
    }
    return b;
}

// `team` is the one the step touched; -1 checks every team.
void CheckReadsBack(const MemoryFiles& files, const SetFiles& set, const Baseline& start, int team,
                    const std::string& step) {
    for (const auto& [name, size] : start.sizes) {
        const auto it = files.files.find(name);
        Require(it != files.files.end() && it->second.size() >= size,
                step + ": " + name + " is still there and whole");
    }
    Require(!start.names || NamesRead(set), step + ": the team names still read");
    Require(!start.coaches || CoachesRead(set), step + ": the coaches still read");
    Require(!start.schedule || ScheduleReads(set), step + ": the schedule still reads");
    for (int t = 0; t < kTeams; ++t) {
        if ((team < 0 || t == team) && start.loads[static_cast<std::size_t>(t)]) {
            Require(Loads(set, t), step + ": team " + std::to_string(t) + " still loads");
        }
    }
}

} // namespace

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    MemoryFiles& files = FreshLeagueFiles();
    for (SetFile kind : kAllSetFiles) {
        if (input.ConsumeBool()) {
            Damage(input, files.Change(SetKey(kind)));
        }
    }
    const std::string databasePath = SetDatabasePath();
    const SetFiles set(files, databasePath);
    const Baseline start = Measure(files, set);

    YesDialogs dialogs(databasePath + SetFileName(SetFile::Key));
    ui::testing::CountingPointer pointer;
    ui::testing::ScriptedRandom random;
    ui::testing::FixedClock clock{45296789};
    ui::Services services{dialogs, pointer, random, clock, files};
    ui::testing::EditingProgram program(services, 19200, 14400);
    program.Start();
    program.Windows().Dispatch(ui::FRONTPG_NAME, ui::ClickOn(""));
    ui::MAINMENU* main = program.MainMenu();
    Require(main != nullptr, "the main window is loaded after the start-up window");
    CheckReadsBack(files, set, start, -1, "open");

    Outcome outcome;
    if (main->Ctl("Combo1").items.empty()) {
        outcome.push_back({"open", Fail(dialogs.last)});
        return outcome;
    }
    outcome.push_back({"open", Ok()});
    const auto Do = [&](const ui::Event& event) {
        program.Windows().Dispatch(ui::MAINMENU_NAME, event);
    };
    const int teams = static_cast<int>(main->Ctl("Combo1").items.size());
    const int first = input.ConsumeIntegralInRange(0, kTeams - 1);
    const int every = input.ConsumeIntegralInRange(1, kTeams);
    for (int t = 0; t < teams; ++t) {
        const std::string team = "team " + std::to_string(t);
        Do(ui::ClickOn("Combo1", t));
        CheckReadsBack(files, set, start, t, team + " load");
        for (const char* list : {"List1", "Combo3"}) {
            const int shown = static_cast<int>(main->Ctl(list).items.size());
            for (int i = 0; i < shown; ++i) {
                Do(ui::ClickOn(list, i));
            }
        }
        if (t < first || (t - first) % every != 0) {
            continue;
        }
        Do(ui::MenuCommand("Save_A"));
        CheckReadsBack(files, set, start, t, team + " save");
        Do(ui::MenuCommand("Sort_by_position"));
        CheckReadsBack(files, set, start, t, team + " sort");
    }
    CheckReadsBack(files, set, start, -1, "the end");
    return outcome;
}

} // namespace rinkwright::fuzz
