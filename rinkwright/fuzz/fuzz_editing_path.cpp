// A damaged set through the whole editing path of the main window: open it, then a few
// steps the input picks, each on a team it picks: load the team, show some of its squad
// and farm players, save it, sort it. Walking every team and row of every input made a
// run take a tenth of a second or more; a few per input keep the fuzzer fast and the
// corpus covers the rest. Any file of the set may be cut, patched or grown. After every
// step every file must still read back: none disappears or shrinks, the team names,
// coaches and schedule read as they did at the start, and a team that loaded at the start
// still loads. A check whose bytes are as they were at the start is known to hold and is
// not read again while fuzzing; the replays of the corpus and crashers read every one.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/fuzz/team_footprints.h"
#include "rinkwright/testing/program_fixture.h"

#include <algorithm>
#include <array>
#include <optional>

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

// Each reads the file of `kind` the set shows: `bytes`, or none when it shows none.
bool NamesRead(const Result<ByteView>& bytes) {
    return bytes && ReadTeamNames(ByteReader(*bytes, "tem")).ok();
}
bool CoachesRead(const Result<ByteView>& bytes) {
    return bytes && ReadCoaches(ByteReader(*bytes, "set")).ok();
}
bool ScheduleReads(const Result<ByteView>& bytes) {
    return bytes && ReadSchedule(ByteReader(*bytes, "sch")).ok();
}
bool Loads(const SetFiles& set, int team) {
    LoadedTeam loaded;
    return LoadTeam(set, team, loaded).ok();
}

// How the set read at the start, asked only once a file changed: the files watched since
// the start are put back in a set of their own. Reading it all at the start of every
// input (all 28 teams above all) was most of the input's time.
class Start {
public:
    Start(const MemoryFiles& files, std::string databasePath)
        : files_(files), databasePath_(std::move(databasePath)) {
        for (const auto& [name, bytes] : files.files) {
            sizes_[name] = bytes.size();
        }
    }

    const std::map<std::string, std::size_t>& Sizes() const { return sizes_; }
    // Whether the file of `kind` read at the start, as `reads` reads it.
    bool Read(SetFile kind, bool (*reads)(const Result<ByteView>&)) {
        return Known(reads_[static_cast<std::size_t>(kind)],
                     [&](const SetFiles& set) { return reads(set.View(kind)); });
    }
    bool Loaded(int team) {
        return Known(loads_[static_cast<std::size_t>(team)],
                     [team](const SetFiles& set) { return Loads(set, team); });
    }

private:
    bool Known(std::optional<bool>& known, const auto& read) {
        if (!known) {
            if (!start_) {
                start_.emplace();
                start_->files = files_.StartFiles();
                startSet_.emplace(*start_, databasePath_);
            }
            known = read(*startSet_);
        }
        return *known;
    }

    const MemoryFiles& files_;
    std::string databasePath_;
    std::map<std::string, std::size_t> sizes_;
    std::optional<MemoryFiles> start_;
    std::optional<SetFiles> startSet_;
    std::map<std::size_t, std::optional<bool>> reads_;
    std::array<std::optional<bool>, kTeams> loads_{};
};

// At which count of changes each check last held: nothing is read again until a watched
// file changed since.
struct Checked {
    std::optional<std::uint64_t> files; // the names, coaches and schedule
    std::array<std::optional<std::uint64_t>, kTeams> at{};
};

// Whether the file of `kind` the set shows still reads, as `reads` reads it, if it read at
// the start. Bytes that are the start's read as they did.
bool StillReads(const MemoryFiles& files, const SetFiles& set, Start& start, SetFile kind,
                bool (*reads)(const Result<ByteView>&)) {
    const Result<ByteView> now = set.View(kind);
    if (now && !ExhaustiveChecks() && std::ranges::equal(*now, files.StartBytes(SetKey(kind)))) {
        return true;
    }
    return !start.Read(kind, reads) || reads(now);
}

// `team` is the one the step touched; -1 checks every team.
void CheckReadsBack(const MemoryFiles& files, const SetFiles& set, Start& start,
                    TeamFootprints& footprints, Checked& checked, int team,
                    const std::string& step) {
    // The message is put together only for a check that fails.
    const auto require = [&step](bool holds, const auto& what) {
        if (!holds) {
            Broken(step + ": " + what());
        }
    };
    for (const auto& was : start.Sizes()) {
        const auto it = files.files.find(was.first);
        require(it != files.files.end() && it->second.size() >= was.second,
                [&was] { return was.first + " is still there and whole"; });
    }
    if (!files.Written()) {
        return; // the set's files are the start's, byte for byte: all reads as it did
    }
    if (checked.files != files.Changes()) {
        require(StillReads(files, set, start, SetFile::Team, NamesRead),
                [] { return "the team names still read"; });
        require(StillReads(files, set, start, SetFile::Settings, CoachesRead),
                [] { return "the coaches still read"; });
        require(StillReads(files, set, start, SetFile::Schedule, ScheduleReads),
                [] { return "the schedule still reads"; });
        checked.files = files.Changes();
    }
    // The files are viewed once for all the teams, as LoadTeam(set, ...) views them for one;
    // the one team loaded into is only ever looked at for whether it loaded. A team is
    // known to hold from the bytes the load would read, never from the files in memory
    // alone: the set may show other bytes than its files hold (or none).
    std::optional<Result<TeamFileViews>> views;
    std::unique_ptr<LoadedTeam> loaded;
    for (int t = 0; t < kTeams; ++t) {
        auto& at = checked.at[static_cast<std::size_t>(t)];
        if ((team >= 0 && t != team) || at == files.Changes()) {
            continue;
        }
        if (!views) {
            views.emplace(ViewTeamFiles(set));
        }
        const bool known = *views && footprints.Holds(t, views->value());
        if (known && !ExhaustiveChecks()) {
            at = files.Changes();
            continue;
        }
        if (!loaded) {
            loaded = std::make_unique<LoadedTeam>();
        }
        const bool loads = *views && LoadTeam(views->value(), t, *loaded).ok();
        require(loads || !start.Loaded(t), [t, known] {
            return "team " + std::to_string(t) + " still loads" +
                   (known ? " (its pointers and key records are as they were)" : "");
        });
        at = files.Changes();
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
    Start start(files, databasePath);
    files.Watch();
    TeamFootprints footprints(files);
    Checked checked;
    // Whichever way the input ends, nothing of it is left for the next one to free.
    struct PutBack {
        ~PutBack() { PutBackLeagueFiles(); }
    } putBack;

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
    CheckReadsBack(files, set, start, footprints, checked, -1, "open");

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
    // One more step shows nothing a sequence of these would not.
    constexpr int kMostSteps = 3;
    constexpr int kMostRowClicks = 3;
    const int steps = input.ConsumeIntegralInRange(1, kMostSteps);
    for (int s = 0; s < steps && input.remaining_bytes() > 0; ++s) {
        const int t = input.ConsumeIntegralInRange(0, teams - 1);
        const std::string team = "team " + std::to_string(t);
        Do(ui::ClickOn("Combo1", t));
        CheckReadsBack(files, set, start, footprints, checked, t, team + " load");
        const int clicks = input.ConsumeIntegralInRange(0, kMostRowClicks);
        for (int c = 0; c < clicks; ++c) {
            const char* list = input.ConsumeBool() ? "List1" : "Combo3";
            const int shown = static_cast<int>(main->Ctl(list).items.size());
            if (shown > 0) {
                Do(ui::ClickOn(list, input.ConsumeIntegralInRange(0, shown - 1)));
            }
        }
        if (clicks > 0) {
            CheckReadsBack(files, set, start, footprints, checked, t, team + " rows");
        }
        if (input.ConsumeBool()) {
            Do(ui::MenuCommand("Save_A"));
            CheckReadsBack(files, set, start, footprints, checked, t, team + " save");
        }
        if (input.ConsumeBool()) {
            Do(ui::MenuCommand("Sort_by_position"));
            CheckReadsBack(files, set, start, footprints, checked, t, team + " sort");
        }
    }
    CheckReadsBack(files, set, start, footprints, checked, -1, "the end");
    return outcome;
}

} // namespace rinkwright::fuzz
