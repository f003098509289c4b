#pragma once

// What every rinkwright-cli command shares: its entry in the command table, the parsing of
// KEYFILE --team T [--line L], the load of that team, and the dialogs that answer on the
// terminal.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright::cli {

// One command: its name, its usage (without the program name, on one line), what it does
// in a sentence or two, and what runs it with the arguments after the name. Exit codes: 0
// done, 1 refused or failed, 2 bad arguments. This entry is the one place a command is
// declared: the help, the manual page and the README's command list are written from it.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(const std::vector<std::string_view>& args);
};

// The command tables, one per subsystem the commands drive (cli_<subsystem>.cpp).
std::span<const Command> LeagueCommands();  // new-league, dump
std::span<const Command> EditingCommands(); // set, sort
std::span<const Command> PrintCommands();   // print-player, print-roster, edit-stats
// standings, schedule, stats-report, save-current, last-games
std::span<const Command> StatsCommands();
// trade, relegate, promote, delete, allstar, add-player
std::span<const Command> TransactionCommands();
std::span<const Command> CsvCommands();    // export, import
std::span<const Command> SeasonCommands(); // league-run, roster-moves, calc-injury, lines
// Every table, in the order the usage lists them.
std::vector<std::span<const Command>> CommandTables();

// Prints the problem and the usage of every command on standard error; returns 2.
int Usage(std::string_view problem);

// The command of that name, or none.
const Command* FindCommand(std::string_view name);

// The whole help: every command's usage and what it does, and the help and version forms.
void WriteHelp(std::ostream& out);
// One command's usage and what it does.
void WriteCommandHelp(std::ostream& out, const Command& command);

// "-o -": the report goes to standard output instead of a file.
inline bool IsStandardOutput(const std::optional<std::string>& output) {
    return output && *output == "-";
}
// Writes a report's bytes, exactly as its file would hold them, to standard output; 0, or 1
// (said on standard error) when they could not all be written.
int WriteToStandardOutput(std::string_view bytes);

// Messages go to stderr, one line each: "title: text" (message texts are UTF-8 already).
// Prompts and file dialogs are cancelled.
class StderrDialogs final : public ui::MessageOnlyDialogs {
public:
    ui::Answer Message(const std::string& text, const std::string& title,
                       ui::MessageStyle) override {
        std::cerr << title << ": " << text << "\n";
        return ui::Answer::Ok;
    }
};

// Takes the set's lock for the command's length and completes a change an earlier run was
// interrupted in; false (the reason printed) when the set cannot be used. A journal that is
// refused is set aside and said so; an unfinished "Use as default" is completed only into
// the folder of --complete-default-set.
bool PrepareSet(const SetFiles& set);
// The folder --complete-default-set named, for every command.
std::optional<std::string>& DefaultSetFolderToComplete();

// Prints why the command changes nothing; returns 1.
int Refused(std::string_view reason);

// A whole decimal number, nothing else.
std::optional<long long> Number(std::string_view text);

struct TeamArgs {
    std::string keyFile;
    int team = -1;
    int line = 0;
    std::vector<std::string_view> assignments;
};

// KEYFILE first, then --team, --line (when wanted) and FIELD=VALUE in any order.
std::optional<TeamArgs> ParseTeamArgs(const std::vector<std::string_view>& args, bool wantLine,
                                      std::string& problem);

// Applies FIELD=VALUE assignments to a row as `set` does (first= and last= only with
// `names`), each held to what the window's editors can produce; 0, or 1 after the refusal
// was printed, the row then unchanged.
int ApplyAssignments(PlayerRow& player, const std::vector<std::string_view>& assignments,
                     bool names);

// Parses KEYFILE --team T (and --line L), loads that team and hands it to `command`;
// usage and load failures end the run before the command sees anything.
template <typename Command>
int OnLoadedTeam(const std::vector<std::string_view>& args, bool wantLine, Command&& command) {
    std::string problem;
    const auto parsed = ParseTeamArgs(args, wantLine, problem);
    if (!parsed) {
        return Usage(problem);
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(parsed->keyFile)));
    if (!PrepareSet(set)) {
        return 1;
    }
    LoadedTeam loaded;
    if (auto st = LoadTeam(set, parsed->team, loaded); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    return command(*parsed, set, loaded);
}

} // namespace rinkwright::cli
