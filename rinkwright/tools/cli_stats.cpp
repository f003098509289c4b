// rinkwright-cli's statistics commands: the standings and a day of the schedule as the
// standings window shows them, and a team's statistics window: its printed report, its
// saved totals and its last-games view.
#include "rinkwright/editing/report_file.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/stats/report_text.h"
#include "rinkwright/tools/cli_common.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace rinkwright::cli {
namespace {

// KEYFILE, then options that each take one value; `allowed` names them.
struct OptionArgs {
    std::string keyFile;
    // The keys and values are views into the command-line arguments, not copies, so the arguments
    // must outlive this struct. The key file name is copied.
    std::map<std::string_view, std::string_view> values;
};

// Shared by the commands of this table. It checks only that each option is allowed and has a
// value; what the value may be is left to the caller. A repeated option keeps its last value.
std::optional<OptionArgs> ParseOptions(const std::vector<std::string_view>& args,
                                       std::initializer_list<std::string_view> allowed,
                                       std::string& problem) {
    if (args.empty() || args[0].starts_with("-")) {
        problem = "a KEYFILE is needed";
        return std::nullopt;
    }
    OptionArgs out;
    out.keyFile = std::string(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view option = args[i];
        // An empty list, as the standings command passes, makes anything after KEYFILE an error.
        if (std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
            problem = "unexpected argument " + std::string(option);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            problem = std::string(option) + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, even with a leading dash. That is
        // what lets "-o -" through as a request for standard output.
        out.values[option] = args[++i];
    }
    return out;
}

// --team as a number 0..27, required.
std::optional<int> TeamOf(const OptionArgs& parsed, std::string& problem) {
    // A missing option and a bad value both end with no team but get different messages. The range
    // runs past the league teams 0 to 25, so the all-star teams can be asked for too, and a
    // command that can't serve them has to refuse them itself.
    const auto it = parsed.values.find("--team");
    const auto n = it == parsed.values.end() ? std::nullopt : Number(it->second);
    if (!n || *n < 0 || *n > 27) {
        problem =
            it == parsed.values.end() ? "--team is needed" : "--team needs a team from 0 to 27";
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// The set works through the file access passed in, so the callers declare their DiskFiles before
// the set and keep it alive as long.
SetFiles SetOf(FileAccess& files, const OptionArgs& parsed) {
    return SetFiles(files, DatabasePathOf(PathFromUtf8(parsed.keyFile)));
}

// Returns the exit code as well as printing, so a command can end with "return Failed(...)". It is
// for errors met while working; mistakes in the arguments go to Usage instead.
int Failed(std::string_view message) {
    std::cerr << "rinkwright-cli: " << message << "\n";
    return 1;
}

// The table is worked out from the schedule read from the set, so no team is asked for.
int StandingsCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseOptions(args, {}, problem);
    if (!parsed) {
        return Usage(problem);
    }
    DiskFiles files;
    const SetFiles set = SetOf(files, *parsed);
    if (!PrepareSet(set)) {
        return 1;
    }
    const auto schedule = ReadSetSchedule(set);
    if (!schedule) {
        return Failed(schedule.error().message);
    }
    std::cout << StandingsText(*schedule);
    return 0;
}

int ScheduleCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseOptions(args, {"--game"}, problem);
    if (!parsed) {
        return Usage(problem);
    }
    // Stays empty without --game, and ScheduleText then picks the current game. An optional is
    // needed because 0 is a valid game number.
    std::optional<int> game;
    if (const auto it = parsed->values.find("--game"); it != parsed->values.end()) {
        const auto n = Number(it->second);
        // Checked before the set is opened, so a mistyped game is answered with the usage text and
        // no file is touched.
        if (!n || *n < 0 || *n > 1091) {
            return Usage("--game needs a game from 0 to 1091");
        }
        game = static_cast<int>(*n);
    }
    DiskFiles files;
    const SetFiles set = SetOf(files, *parsed);
    if (!PrepareSet(set)) {
        return 1;
    }
    const auto schedule = ReadSetSchedule(set);
    if (!schedule) {
        return Failed(schedule.error().message);
    }
    const auto text = ScheduleText(*schedule, game);
    // A schedule that was read without error can still fail to give a day's text, so this result
    // has its own check.
    if (!text) {
        return Failed(text.error().message);
    }
    std::cout << *text;
    return 0;
}

// The statistics window of --team as it opens, then the view and sorts asked for.
template <typename Then>
int OnStatsWindow(const std::vector<std::string_view>& args,
                  std::initializer_list<std::string_view> allowed, Then&& then) {
    // The common path of the three statistics commands. The arguments are checked first, then the
    // set is opened and the model prepared, and only then is the command's own step called. What
    // that step returns becomes the exit code.
    std::string problem;
    const auto parsed = ParseOptions(args, allowed, problem);
    if (!parsed) {
        return Usage(problem);
    }
    const auto team = TeamOf(*parsed, problem);
    if (!team) {
        return Usage(problem);
    }
    StatsReportRequest request;
    request.team = *team;
    // An absent option reads as an empty text, the same as one given with an empty value. The
    // checks below therefore treat both as "not asked for".
    const auto value = [&](std::string_view option) {
        const auto it = parsed->values.find(option);
        return it == parsed->values.end() ? std::string_view() : it->second;
    };
    if (const std::string_view view = value("--view"); !view.empty()) {
        request.view = StatsViewOfName(view);
        // The name was given but matches no view. It is refused here, because an empty view in the
        // request stands for no choice at all.
        if (!request.view) {
            return Usage("--view needs current, playoff, last or lastplayoff");
        }
    }
    request.sortPlayers = value("--sort-players");
    request.sortGoalies = value("--sort-goalies");
    // Each option is paired with the kind of item it may name. A goalie item under --sort-players
    // exists in the menu but has the wrong flag, so it is refused just like an unknown name.
    for (const auto& [option, item, goalies] :
         {std::tuple{"--sort-players", request.sortPlayers, false},
          std::tuple{"--sort-goalies", request.sortGoalies, true}}) {
        // Looked up even when no item was given; the test below then ignores the result. The null
        // check comes before goalies is read, so an unknown name is not followed.
        const SortItem* sort = FindSortItem(item);
        if (!item.empty() && (sort == nullptr || sort->goalies != goalies)) {
            return Usage(std::string(option) + " needs one of the " +
                         (goalies ? "Sort_goa..." : "Sort_pla...") + " items of the menu");
        }
    }
    DiskFiles files;
    const SetFiles set = SetOf(files, *parsed);
    if (!PrepareSet(set)) {
        return 1;
    }
    // Not const, because the last-games command changes the model it is handed. The other two take
    // it as const.
    auto model = PrepareStats(set, request);
    if (!model) {
        return Failed(model.error().message);
    }
    // The set and its file access are locals of this function, so the step must finish with them
    // before it returns.
    return then(*parsed, set, *model);
}

int StatsReportCommand(const std::vector<std::string_view>& args) {
    return OnStatsWindow(
        args, {"--team", "--view", "--sort-players", "--sort-goalies", "-o"},
        [](const OptionArgs& parsed, const SetFiles& set, const StatsModel& model) {
            // Settled before a path is made, so "-" never becomes a file name. The bytes are the
            // same ones the file would get.
            const auto output = parsed.values.find("-o");
            if (output != parsed.values.end() && output->second == "-") {
                return WriteToStandardOutput(StatsReportBytes(model));
            }
            // The proposed name comes from the model in Windows-1252 and is converted first, so
            // that TypedPath gets UTF-8. A name given with -o goes in as typed.
            const std::filesystem::path path =
                output != parsed.values.end()
                    ? TypedPath(output->second)
                    : TypedPath(Windows1252ToUtf8(model.DefaultPrintFileName()));
            // Must come before CreateText. A name that points at one of the set's own files would
            // otherwise have the report written in place of the team data.
            if (set.Owns(path)) {
                return Failed("the report would replace a file of the set; nothing was written");
            }
            if (const Status written = set.Files().CreateText(path, StatsReportBytes(model));
                !written) {
                return Failed(written.error().message);
            }
            return 0;
        });
}

int SaveCurrentCommand(const std::vector<std::string_view>& args) {
    return OnStatsWindow(args, {"--team"},
                         [](const OptionArgs&, const SetFiles& set, const StatsModel& model) {
                             // SaveCurrent hands back a notice only when there is something to
                             // tell, and the command treats that as failure. No notice means exit
                             // code 0.
                             if (const auto notice = model.SaveCurrent(set)) {
                                 return Failed(notice->text);
                             }
                             return 0;
                         });
}

int LastGamesCommand(const std::vector<std::string_view>& args) {
    return OnStatsWindow(
        args, {"--team"}, [](const OptionArgs&, const SetFiles& set, StatsModel& model) {
            // Checked before LastGames is called, since teams 26 and 27 pass the range check in
            // TeamOf.
            if (model.IsAllStarTeam()) {
                return Failed("the all-star teams have no last-games view");
            }
            // This call brings the model to the last-games view, and the text printed below is
            // taken from the same model, so the order matters. When a notice comes back, no lines
            // are printed.
            if (const auto notice = model.LastGames(set)) {
                // The window's box, titled as every repeated message is.
                StderrDialogs().Message(notice->text, notice->caption, ui::MessageStyle::OkStop);
                return 1;
            }
            std::cout << Windows1252ToUtf8(StatsListsText(model));
            return 0;
        });
}

} // namespace

// The array is static, so the span returned stays valid after the call.
std::span<const Command> StatsCommands() {
    static constexpr std::array kCommands = {
        Command{"standings", "standings KEYFILE",
                "Prints each division's table, as \"&Standings\" shows it.", StandingsCommand},
        Command{"schedule", "schedule KEYFILE [--game I]",
                "Prints the day of game I of the schedule (without --game, the current game).",
                ScheduleCommand},
        Command{"stats-report",
                "stats-report KEYFILE --team T [--view current|playoff|last|lastplayoff] "
                "[--sort-players ITEM] [--sort-goalies ITEM] [-o FILE]",
                "Writes the statistics report that \"&Print\" of the statistics window writes, "
                "sorted by the Sort_pla... and Sort_goa... items named; -o - writes it to "
                "standard output.",
                StatsReportCommand},
        Command{"save-current", "save-current KEYFILE --team T",
                "Does what \"&Save Current\" of the statistics window does.", SaveCurrentCommand},
        Command{"last-games", "last-games KEYFILE --team T",
                "Prints the lines that \"&Last Game(s)\" of the statistics window shows.",
                LastGamesCommand},
    };
    return kCommands;
}

} // namespace rinkwright::cli
