// rinkwright-cli's printing and statistics commands: the player card and the roster sheet
// written as the main window writes them, and last season's lines of one player edited and
// saved. Each works on the team as the window holds it after the load (squad line 1 shown,
// with the corrections showing makes), so the bytes are the window's.
#include "rinkwright/editing/loaded_view.h"
#include "rinkwright/editing/print_player.h"
#include "rinkwright/editing/print_roster.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/stats_edit.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/tools/cli_common.h"

#include <array>
#include <utility>

namespace rinkwright::cli {
namespace {

// Messages as StderrDialogs writes them; the file-name prompt answered with the name given
// on the command line, or else with the name the command proposes.
class ReportDialogs final : public ui::MessageOnlyDialogs {
public:
    explicit ReportDialogs(std::optional<std::string> fileName) : fileName_(std::move(fileName)) {}

    ui::Answer Message(const std::string& text, const std::string& title,
                       ui::MessageStyle style) override {
        return messages_.Message(text, title, style);
    }

protected:
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string& defaultAnswer) override {
        return fileName_ ? *fileName_ : defaultAnswer;
    }

private:
    StderrDialogs messages_;
    std::optional<std::string> fileName_;
};

// The arguments these commands add to KEYFILE --team T [--line L].
struct ExtraArgs {
    std::vector<std::string_view> teamArgs; // what ParseTeamArgs reads
    std::optional<std::string> output;      // -o FILE
    int view = 0;                           // --view V
    std::optional<std::string> text;        // the stats TEXT
};

enum class Extras { Output, StatsEdit };

std::optional<ExtraArgs> SplitExtraArgs(const std::vector<std::string_view>& args, Extras extras,
                                        std::string& problem) {
    ExtraArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool last = i + 1 == args.size();
        if (i == 0) {
            out.teamArgs.push_back(a);
        } else if (extras == Extras::Output && (a == "-o" || a == "--output")) {
            // An empty name would read as a cancelled prompt and write nothing.
            if (last || args[i + 1].empty()) {
                problem = std::string(a) + " needs a file name";
                return std::nullopt;
            }
            out.output = std::string(args[++i]);
        } else if (extras == Extras::StatsEdit && a == "--view") {
            const auto n = last ? std::nullopt : Number(args[++i]);
            // Views 3 and 4 are left to the command, which refuses them as the window does.
            if (!n || *n < 1 || *n > 4) {
                problem = "--view needs 1 (last season) or 2 (last season's playoffs)";
                return std::nullopt;
            }
            out.view = static_cast<int>(*n);
        } else if (a == "--team" || a == "--line") {
            out.teamArgs.push_back(a);
            if (!last) {
                out.teamArgs.push_back(args[++i]);
            }
        } else if (extras == Extras::StatsEdit && !out.text) {
            out.text = std::string(a);
        } else {
            problem = "unexpected argument " + std::string(a);
            return std::nullopt;
        }
    }
    if (extras == Extras::StatsEdit && out.view == 0) {
        problem = "--view is needed";
        return std::nullopt;
    }
    if (extras == Extras::StatsEdit && !out.text) {
        problem = "the new stats are needed, separated by commas (\"\" resets them to 0)";
        return std::nullopt;
    }
    return out;
}

// The loaded team as the window holds it once squad line 1 has been shown.
std::optional<LoadedView> ShownTeam(const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded,
                                    ui::Dialogs& dialogs) {
    const Result<CurrentGameInfo> game = ReadCurrentGame(set, parsed.team);
    if (!game) {
        std::cerr << "rinkwright-cli: " << game.error().message << "\n";
        return std::nullopt;
    }
    LoadedView view;
    view.team = std::move(loaded);
    ShowLoadedTeam(view, parsed.team, *game, dialogs);
    return view;
}

int Printed(const PrintResult& result) {
    if (result.outcome == PrintOutcome::Written) {
        std::cout << Utf8FromPath(result.path) << "\n";
    }
    return result.outcome == PrintOutcome::Failed || result.outcome == PrintOutcome::Refused ? 1
                                                                                             : 0;
}

int PrintPlayerCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto extra = SplitExtraArgs(args, Extras::Output, problem);
    if (!extra) {
        return Usage(problem);
    }
    return OnLoadedTeam(extra->teamArgs, true,
                        [&](const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
                            ReportDialogs dialogs(extra->output);
                            auto view = ShownTeam(parsed, set, loaded, dialogs);
                            if (!view) {
                                return 1;
                            }
                            // The line is shown first, as the click that picks him would.
                            ClickLine(*view, parsed.line, dialogs);
                            const PlayerRow& shown = view->team.table[view->state.currentRow];
                            if (!PlayerCard(shown)) {
                                std::cerr << "rinkwright-cli: line " << parsed.line << " of team "
                                          << parsed.team
                                          << " holds no player; nothing was written\n";
                                return 0;
                            }
                            if (IsStandardOutput(extra->output)) {
                                return WriteToStandardOutput(*PlayerCard(shown));
                            }
                            DiskFiles files;
                            return Printed(PrintPlayer(shown, files, dialogs, &set));
                        });
}

int PrintRosterCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto extra = SplitExtraArgs(args, Extras::Output, problem);
    if (!extra) {
        return Usage(problem);
    }
    return OnLoadedTeam(extra->teamArgs, false,
                        [&](const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
                            ReportDialogs dialogs(extra->output);
                            auto view = ShownTeam(parsed, set, loaded, dialogs);
                            if (!view) {
                                return 1;
                            }
                            if (IsStandardOutput(extra->output)) {
                                return WriteToStandardOutput(RosterSheet(view->team, parsed.team));
                            }
                            DiskFiles files;
                            return Printed(
                                PrintRoster(view->team, parsed.team, files, dialogs, &set));
                        });
}

int EditStatsCommand(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto extra = SplitExtraArgs(args, Extras::StatsEdit, problem);
    if (!extra) {
        return Usage(problem);
    }
    return OnLoadedTeam(
        extra->teamArgs, true,
        [&](const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
            if (parsed.team > 25) {
                return Usage("the all-star teams' stats are not edited; use a team from 0 to 25");
            }
            StderrDialogs dialogs;
            auto view = ShownTeam(parsed, set, loaded, dialogs);
            if (!view) {
                return 1;
            }
            ClickLine(*view, parsed.line, dialogs);
            if (view->state.currentRow == kScratchRow) {
                std::cerr << "rinkwright-cli: line " << parsed.line << " of team " << parsed.team
                          << " holds no player\n";
                return 1;
            }
            // The window's prompt answers with the typed text; an empty one resets the run.
            const StatsEditOutcome outcome =
                ApplyStatsReply(view->team.table[view->state.currentRow], extra->view, extra->text,
                                view->panels, dialogs);
            if (outcome != StatsEditOutcome::Changed && outcome != StatsEditOutcome::Reset) {
                // A refused or half-read set stays out of the files: nothing is saved.
                return 1;
            }
            return SaveTeam(set, parsed.team, view->team, {}, dialogs).written ? 0 : 1;
        });
}

} // namespace

std::span<const Command> PrintCommands() {
    static constexpr std::array kCommands = {
        Command{"print-player", "print-player KEYFILE --team T --line L [-o FILE]",
                "Writes the player card that \"Player\" under \"&Print\" writes, to FILE or "
                "under the name the editor proposes; -o - writes it to standard output.",
                PrintPlayerCommand},
        Command{"print-roster", "print-roster KEYFILE --team T [-o FILE]",
                "Writes the roster sheet that \"Roster\" under \"&Print\" writes, to FILE or "
                "under the name the editor proposes; -o - writes it to standard output.",
                PrintRosterCommand},
        Command{"edit-stats", "edit-stats KEYFILE --team T --line L --view 1|2 TEXT",
                "Replaces last season's (1) or last season's playoff (2) statistics of the "
                "player on line L with TEXT, the values separated by commas (\"\" resets them "
                "to 0), and saves the team.",
                EditStatsCommand},
    };
    return kCommands;
}

} // namespace rinkwright::cli
