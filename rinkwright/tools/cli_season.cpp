// rinkwright-cli's season commands: the league run, the roster moves and one injury, as the
// main window's items make them, and the lines record of a team read out. `--seed N` makes
// a run repeatable: the generator is reseeded from a clock that always reads N where the
// program would read the time of day.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/injury_window.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/season/lines_record.h"
#include "rinkwright/season/roster_moves.h"
#include "rinkwright/tools/cli_common.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace rinkwright::cli {
namespace {

// Each read gives the number passed in, so a generator reseeded from it several times in one run
// starts over from the same value each time. With --seed 7, both the first and the tenth reseed
// see 7.
class StoppedClock final : public ui::Clock {
public:
    explicit StoppedClock(std::int64_t millis) : millis_(millis) {}
    std::int64_t MillisecondsSinceMidnight() override { return millis_; }

private:
    std::int64_t millis_;
};

// RunRosterMoves takes a busy pointer to switch, and a console run has none to show. This one
// takes the call and does nothing.
class NoPointer final : public ui::BusyPointer {
public:
    void SetBusy(bool) override {}
};

// The defaults double as "not given". -1 is outside the team range 0 to 25, and 0 is outside the
// line range 1 to 92, so neither can be mistaken for a value that was typed.
struct SeasonArgs {
    std::string keyFile;
    int team = -1;
    int line = 0;
    // Optional rather than a marker number, because 0 is itself a seed the parser accepts.
    std::optional<long long> seed;
    bool noInjuries = false;
    // Left empty unless --frequency is given, so that LeagueRunCommand then keeps the default that
    // InjurySettings starts with.
    std::optional<double> frequency;
};

// One bit for each group of options, so the values must stay powers of two. A command joins the
// bits it takes with |, and an option whose bit is not set falls through to the "unexpected
// argument" branch.
enum Accepts : unsigned {
    kTeam = 1,
    kLine = 2,
    kSeed = 4,
    kInjuryOptions = 8,
};

// Returns nothing on the first argument it can't take and leaves the reason in problem, which the
// commands hand to Usage. When an option is repeated, the last value stands.
std::optional<SeasonArgs> ParseSeasonArgs(const std::vector<std::string_view>& args,
                                          unsigned accepts, std::string& problem) {
    if (args.empty() || args[0].starts_with("--")) {
        problem = "a KEYFILE is needed";
        return std::nullopt;
    }
    SeasonArgs out;
    out.keyFile = std::string(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Looked up before the option is known, to save each branch the bounds check. It is empty
        // when the option is the last argument, and --no-injuries ignores it.
        const std::string_view value = i + 1 < args.size() ? args[i + 1] : std::string_view();
        const auto number = Number(value);
        if ((accepts & kTeam) && a == "--team") {
            if (!number || *number < 0 || *number > 25) {
                problem = "--team needs a league team from 0 to 25";
                return std::nullopt;
            }
            out.team = static_cast<int>(*number);
            // Steps over the value just used. Without this the loop would read the 5 of "--team 5"
            // as the next option and refuse it.
            ++i;
        } else if ((accepts & kLine) && a == "--line") {
            if (!number || *number < 1 || *number > 92) {
                problem = "--line needs a squad line 1 to 28 or a farm entry 29 to 92";
                return std::nullopt;
            }
            out.line = static_cast<int>(*number);
            ++i;
        } else if ((accepts & kSeed) && a == "--seed") {
            if (!number || *number < 0) {
                problem = "--seed needs a whole number";
                return std::nullopt;
            }
            out.seed = *number;
            ++i;
        } else if ((accepts & kInjuryOptions) && a == "--no-injuries") {
            out.noInjuries = true;
        } else if ((accepts & kInjuryOptions) && a == "--frequency") {
            // The whole value must be a number: "5x" is refused because from_chars stops at the x,
            // short of the end. A number outside the range is not refused but pulled to the nearer
            // limit, so 25 becomes 20 and 0.5 becomes 1.
            double f = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
                problem = "--frequency needs a number from 1 to 20";
                return std::nullopt;
            }
            // As the "Frequency" prompt takes it.
            out.frequency = std::clamp(f, 1.0, 20.0);
            ++i;
        } else {
            problem = "unexpected argument " + std::string(a);
            return std::nullopt;
        }
    }
    // Checked after the loop because the options may come in either order. A command that takes
    // --line has no such check, since calc-injury reads an absent line as a random draw.
    if ((accepts & kTeam) && out.team < 0) {
        problem = "--team is needed";
        return std::nullopt;
    }
    return out;
}

// The generator and the clock it is reseeded from: the time of day, or the seed.
struct Randomness {
    ui::MersenneRandom random;
    // Held by pointer because the kind of clock is chosen only when the command runs. The reseeder
    // is built from the generator and this clock, so it is declared after both and destroyed
    // before them.
    std::unique_ptr<ui::Clock> clock;
    std::unique_ptr<Reseeder> reseeder;

    explicit Randomness(const std::optional<long long>& seed) {
        if (seed) {
            clock = std::make_unique<StoppedClock>(*seed);
        } else {
            clock = std::make_unique<ui::SystemClock>();
        }
        // The generator is seeded once here, so that draws made before the first use of the
        // reseeder follow the seed too.
        random.ReseedFrom(*clock);
        reseeder = std::make_unique<Reseeder>(random, *clock);
    }
};

// The lines come from the editor in Windows-1252 and are turned into UTF-8 for the console, so
// accented names come out right.
void PrintLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::cout << Windows1252ToUtf8(line) << "\n";
    }
}

// Needs no team, so --team and --line are refused here. The run fills the injury lists, and the
// report is then built from those same lists. The exit code is 0 only when the run was committed.
int LeagueRunCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseSeasonArgs(args, kSeed | kInjuryOptions, problem);
    if (!parsed) {
        return Usage(problem);
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(parsed->keyFile)));
    if (!PrepareSet(set)) {
        return 1;
    }
    // Read before the run starts, because the run needs to know which teams people operate. A
    // failure here ends the command with the league run not yet begun.
    auto human = ReadPlayerOperatedTeams(set);
    if (!human) {
        std::cerr << "rinkwright-cli: " << human.error().message << "\n";
        return 1;
    }
    StderrDialogs dialogs;
    Randomness randomness(parsed->seed);
    InjurySettings settings;
    settings.enabled = !parsed->noInjuries;
    if (parsed->frequency) {
        settings.frequency = *parsed->frequency;
    }
    InjuryLists lists;
    const SetLeagueRun run = LeagueRunOnSet(
        set, *human, settings, lists, SelectionWeights::Defaults(), dialogs, *randomness.reseeder);
    // Tested before the report, so injuries from a run that did not reach the files are not listed
    // as if they had happened.
    if (!run.committed) {
        std::cerr << std::string(kLeagueRunCaption) << ": "
                  << LeagueRunNotSaved(run.committed.error()) << "\n";
        return 1;
    }
    // What the injury report shows at the end of the run.
    INJURY report(lists);
    // Load comes before List1, which hands over the lines to print.
    report.Load();
    PrintLines(report.List1());
    // Notes go to stderr, which leaves stdout with the injury report alone. They don't change the
    // exit code.
    for (const std::string& note : run.report.Notes()) {
        std::cerr << std::string(kLeagueRunCaption) << ": " << note << "\n";
    }
    return 0;
}

// The team of KEYFILE --team T, loaded with the games it has played.
struct OpenTeam {
    // The set is built over this file access, so files is declared first and destroyed last. The
    // struct is handed around by unique_ptr, which keeps files at one address while the set is in
    // use.
    DiskFiles files;
    std::unique_ptr<SetFiles> set;
    LoadedTeam team;
    int currentGame = 0;
};

// Gives null when a step fails, and the callers then only return 1. The number of the current game
// is read after the team, and the roster moves and the injury calculation both take it.
std::unique_ptr<OpenTeam> LoadSeasonTeam(const SeasonArgs& parsed) {
    auto open = std::make_unique<OpenTeam>();
    open->set =
        std::make_unique<SetFiles>(open->files, DatabasePathOf(PathFromUtf8(parsed.keyFile)));
    if (!PrepareSet(*open->set)) {
        return nullptr;
    }
    if (auto st = LoadTeam(*open->set, parsed.team, open->team); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return nullptr;
    }
    const Result<CurrentGameInfo> game = ReadCurrentGame(*open->set, parsed.team);
    if (!game) {
        std::cerr << "rinkwright-cli: " << game.error().message << "\n";
        return nullptr;
    }
    open->currentGame = game->currentGame;
    return open;
}

// RunRosterMoves works on the loaded team and does the saving itself, so there is no save call
// here. Its saved flag decides the exit code, and the injured players are listed only after a
// save.
int RosterMovesCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseSeasonArgs(args, kTeam | kSeed, problem);
    if (!parsed) {
        return Usage(problem);
    }
    auto open = LoadSeasonTeam(*parsed);
    if (!open) {
        return 1;
    }
    StderrDialogs dialogs;
    NoPointer pointer;
    Randomness randomness(parsed->seed);
    InjuryLists lists;
    const auto result =
        RunRosterMoves(*open->set, parsed->team, open->currentGame, open->team,
                       SelectionWeights::Defaults(), lists, *randomness.reseeder, dialogs, pointer);
    if (!result.saved) {
        return 1;
    }
    // The injured players the moves kept off the squad, as "&All" lists them.
    PrintLines(lists.all);
    return 0;
}

// Messages on stderr as usual; the "Injury Status" message also on stdout, being what
// the command is for.
class InjuryDialogs final : public ui::MessageOnlyDialogs {
public:
    ui::Answer Message(const std::string& text, const std::string& title,
                       ui::MessageStyle style) override {
        // The message is picked by its style, not by its title, so each OkInformation message goes
        // to stdout and is answered Ok. The other styles keep the usual handling on stderr.
        if (style == ui::MessageStyle::OkInformation) {
            std::cout << text << "\n";
            return ui::Answer::Ok;
        }
        return messages_.Message(text, title, style);
    }

private:
    StderrDialogs messages_;
};

// The injury is worked out on the team in memory, and the files are written only by the save at
// the end. An empty line or a calculation that injures nobody returns 1 before that save.
int CalcInjuryCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseSeasonArgs(args, kTeam | kLine | kSeed, problem);
    if (!parsed) {
        return Usage(problem);
    }
    auto open = LoadSeasonTeam(*parsed);
    if (!open) {
        return 1;
    }
    InjuryDialogs dialogs;
    Randomness randomness(parsed->seed);
    InjuryLists lists;
    InjurySettings settings;
    // Without a line the player is picked at random from the squad, as with Random checked.
    settings.random = parsed->line == 0;
    int row = 0;
    if (parsed->line > 0) {
        row = parsed->line <= SquadLines::size()
                  ? open->team.squad[parsed->line]
                  : open->team.farm[parsed->line - SquadLines::size()];
        // kScratchRow marks a line without a player. Stopping here keeps the calculation from
        // being run on a row that belongs to nobody.
        if (row == kScratchRow) {
            std::cerr << "rinkwright-cli: line " << parsed->line << " is empty\n";
            return 1;
        }
    }
    InjuryContext context{open->team, parsed->team, open->currentGame,
                          lists,      dialogs,      *randomness.reseeder};
    const InjuryOutcome outcome = CalculateInjury(context, settings, row);
    if (!outcome.injured) {
        std::cerr << "rinkwright-cli: nobody was injured\n";
        return 1;
    }
    return SaveArrangedTeam(*open->set, parsed->team, open->team, nullptr, dialogs) ? 0 : 1;
}

int LinesCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseSeasonArgs(args, kTeam, problem);
    if (!parsed) {
        return Usage(problem);
    }
    auto open = LoadSeasonTeam(*parsed);
    if (!open) {
        return 1;
    }
    auto teamFile = open->set->View(SetFile::Team);
    if (!teamFile) {
        std::cerr << "rinkwright-cli: " << teamFile.error().message << "\n";
        return 1;
    }
    const auto record =
        ReadLinesRecord(ByteReader(*teamFile, open->set->DisplayName(SetFile::Team)), parsed->team);
    if (!record) {
        std::cerr << "rinkwright-cli: " << record.error().message << "\n";
        return 1;
    }
    // Byte number, value, the squad line it names and that line's player.
    for (int n = 1; n <= lines_byte::kSize; ++n) {
        const int value = record->Byte(n);
        const int line = std::min(value + 1, SquadLines::size());
        const int row = open->team.squad[line];
        std::string player = "(empty line)";
        if (row != kScratchRow) {
            const PlayerRow& p = open->team.table[row];
            // The position is stored as a character code among the numeric fields, so it is cast
            // back to a letter. The sweater number is printed as a number.
            player = std::string(1, static_cast<char>(p.fields[field::kPosition])) + " " +
                     std::to_string(p.fields[field::kNumber]) + " " + p.SpacedName().bytes();
        }
        // The widths line the columns up: byte 1 with value 0 gives " 1   0 line  1  ". A
        // two-digit byte number, a three-digit value and a two-digit line fill 16 characters, well
        // within the buffer.
        char head[32];
        std::snprintf(head, sizeof head, "%2d %3d line %2d  ", n, value, line);
        std::cout << head << Windows1252ToUtf8(player) << "\n";
    }
    return 0;
}

constexpr Command kCommands[] = {
    Command{"league-run", "league-run KEYFILE [--seed N] [--no-injuries] [--frequency F]",
            "Runs \"&League transactions\" over the 26 league teams, answered Yes: injuries, "
            "then the selection, dressing and lines of every computer-operated team.",
            LeagueRunCommand},
    Command{"roster-moves", "roster-moves KEYFILE --team T [--seed N]",
            "Runs \"&Roster moves\" on team T and saves it.", RosterMovesCommand},
    Command{"calc-injury", "calc-injury KEYFILE --team T [--line L] [--seed N]",
            "Injures the player on line L (without --line, a player drawn at random) and saves "
            "the team.",
            CalcInjuryCommand},
    Command{"lines", "lines KEYFILE --team T",
            "Prints the 62 bytes of team T's lines record and the players they name.",
            LinesCommand},
};

} // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run.
std::span<const Command> SeasonCommands() {
    return kCommands;
}

} // namespace rinkwright::cli
