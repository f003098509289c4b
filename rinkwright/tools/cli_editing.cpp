// rinkwright-cli's editing commands: edit a player and save the team, sort the squad.
#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/tools/cli_common.h"

#include <array>

namespace rinkwright::cli {
namespace {

// Edits or sorts one team and saves it, each command a single pass through OnLoadedTeam, which
// parses, locks and loads before the code here runs. Setting a field finds the table row behind
// the line, changes it in memory and then saves the whole team; a refused assignment returns
// before the save, leaving the files as they were.
int EditAndSave(const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
    const int line = parsed.line;
    const int row = line <= 28 ? loaded.squad[line] : loaded.farm[line - 28];
    if (row == kScratchRow) {
        std::cerr << "rinkwright-cli: line " << line << " of team " << parsed.team
                  << " holds no player\n";
        return 1;
    }
    if (const int bad = ApplyAssignments(loaded.table[row], parsed.assignments, true); bad != 0) {
        return bad;
    }
    StderrDialogs dialogs;
    return SaveTeam(set, parsed.team, loaded, {}, dialogs).written ? 0 : 1;
}

int Set(const std::vector<std::string_view>& args) {
    return OnLoadedTeam(args, true, EditAndSave);
}

int Sort(const std::vector<std::string_view>& args) {
    return OnLoadedTeam(
        args, false, [](const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
            // SortByPosition also saves, so no SaveTeam follows.
            StderrDialogs dialogs;
            return SortByPosition(set, parsed.team, loaded, {}, dialogs).saved ? 0 : 1;
        });
}

} // namespace

std::span<const Command> EditingCommands() {
    static constexpr std::array kCommands = {
        Command{"set", "set KEYFILE --team T --line L FIELD=VALUE... [first=NAME] [last=NAME]",
                "Changes the player on squad line L (1 to 28) or farm entry L (29 to 92) and "
                "saves the team. FIELD is a field number 0 to 75 or a field name such as speed "
                "or \"shot power\"; position also takes C, L, R, D and G.",
                Set},
        Command{"sort", "sort KEYFILE --team T",
                "Sorts the squad by position, as the editor's sort does, and saves it.", Sort},
    };
    return kCommands;
}

} // namespace rinkwright::cli
