// rinkwright-cli's editing commands: edit a player and save the team, sort the squad.
#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/tools/cli_common.h"

#include <array>

namespace rinkwright::cli {
namespace {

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
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << "usage: rinkwright-cli " << EditingCommands()[0].usage << "\n"
                  << "Edits one player as the window's editors do, then saves the team.\n"
                  << FieldRangesHelp()
                  << "A value outside its range, or a name the record cannot hold, is refused "
                     "(exit 1) and nothing is written.\n";
        return 0;
    }
    return OnLoadedTeam(args, true, EditAndSave);
}

int Sort(const std::vector<std::string_view>& args) {
    return OnLoadedTeam(
        args, false, [](const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
            StderrDialogs dialogs;
            return SortByPosition(set, parsed.team, loaded, {}, dialogs).saved ? 0 : 1;
        });
}

} // namespace

std::span<const Command> EditingCommands() {
    static constexpr std::array kCommands = {
        Command{"set", "set KEYFILE --team T --line L FIELD=VALUE... [first=NAME] [last=NAME]",
                Set},
        Command{"sort", "sort KEYFILE --team T", Sort},
    };
    return kCommands;
}

} // namespace rinkwright::cli
