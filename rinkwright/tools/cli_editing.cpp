// rinkwright-cli's editing commands: edit a player and save the team, sort the squad.
#include "rinkwright/editing/field_names.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/frame/records/cp1252.h"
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
    PlayerRow& player = loaded.table[row];
    // Field names follow the player's kind as loaded, before any position is changed.
    const bool goalie = player.IsGoalie();
    for (std::string_view a : parsed.assignments) {
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const std::string_view value = a.substr(eq + 1);
        if (name == "first" || name == "last") {
            const auto text = Utf8ToWindows1252(value);
            if (!text) {
                return Usage(std::string(name) +
                             " name has characters the database cannot store (Windows-1252)");
            }
            player.texts[name == "first" ? text::kFirstName : text::kLastName] = *text;
            continue;
        }
        const auto f = FieldByName(name, goalie);
        if (!f) {
            return Usage("no field " + std::string(name) + " for a " +
                         (goalie ? "goalie" : "skater") + "; use 0 to 75 or a field name");
        }
        auto n = Number(value);
        if (!n && *f == field::kPosition) {
            if (const auto code = PositionCode(value)) {
                n = *code;
            }
        }
        if (!n || *n < -1'000'000 || *n > 1'000'000) {
            return Usage("the value of " + std::string(name) + " must be a whole number");
        }
        player.fields[static_cast<std::size_t>(*f)] = static_cast<int>(*n);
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
