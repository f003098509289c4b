#include "rinkwright/editing/sort_by_position.h"

#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/team_layout.h"

#include <array>
#include <vector>

namespace rinkwright {
namespace {

enum Group { Centres, LeftWings, RightWings, Defencemen, Others, Empty, kGroups };

Group GroupOf(const LoadedTeam& loaded, int row) {
    if (row == kScratchRow) {
        return Empty;
    }
    const PlayerRow& r = loaded.table[row];
    switch (r.fields[field::kPosition]) {
    case key_layout::kCentre:
        return r.texts[text::kFirstName].empty() ? Empty : Centres;
    case key_layout::kLeftWing:
        return LeftWings;
    case key_layout::kRightWing:
        return RightWings;
    case key_layout::kDefence:
        return Defencemen;
    default:
        return Others;
    }
}

} // namespace

void SortSquadByPosition(LoadedTeam& loaded, LinesBlock& lines) {
    const LinesBlock unchanged = lines;
    std::array<std::vector<int>, kGroups> groups;
    for (int line = 1; line <= team_layout::kSkaterLines; ++line) {
        const int row = loaded.squad[line];
        const Group g = GroupOf(loaded, row);
        if (g == Empty && row != kScratchRow) {
            loaded.table[row].fields[field::kPosition] = 0;
        }
        groups[static_cast<std::size_t>(g)].push_back(row);
    }
    int line = 1;
    for (const std::vector<int>& group : groups) {
        for (int row : group) {
            loaded.squad[line] = row;
            // The block refers to players by their line in the files, which is row - 1 for
            // the rows read from the squad; a player read from the farm is not in it.
            if (row >= kFirstSquadRow && row <= team_layout::kSquadLines && row != line) {
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    if (unchanged[i] == row - 1) {
                        lines[i] = static_cast<std::uint8_t>(line - 1);
                    }
                }
            }
            ++line;
        }
    }
}

SortResult SortByPosition(const SetFiles& set, int team, LoadedTeam& loaded,
                          const SaveSelection& selection, ui::Dialogs& dialogs) {
    SortResult result;
    auto fail = [&](const Error& e) {
        dialogs.Message("The squad could not be sorted: " + e.message + ".", "Sort by position",
                        ui::MessageStyle::OkStop);
        return result;
    };
    auto teamFile = set.View(SetFile::Team);
    if (!teamFile) {
        return fail(teamFile.error());
    }
    auto block = ReadLinesBlock(ByteReader(*teamFile, set.DisplayName(SetFile::Team)), team);
    if (!block) {
        return fail(block.error());
    }
    auto index = set.Index();
    if (!index) {
        return fail(index.error());
    }
    LoadedTeam sorted = loaded;
    LinesBlock lines = *block;
    SortSquadByPosition(sorted, lines);
    // Plan the save first: writing the sorted lines for a squad that then fails its check
    // would leave the lines pointing at the wrong players.
    std::optional<SavePlan> plan = PlanSave(**index, team, sorted, dialogs);
    if (!plan) {
        return result;
    }
    // The lines block and the team land together or not at all.
    SetTransaction tx = set.Begin();
    const auto twice = EncodeLinesWrite(lines);
    if (auto st = tx.Write(SetFile::Team, team_layout::BytePosition(team, team_layout::kLinesByte),
                           twice);
        !st) {
        return fail(st.error());
    }
    loaded = std::move(sorted);
    result.save = SaveTeam(set, team, loaded, selection, dialogs);
    result.saved = result.save.written;
    if (result.saved) {
        if (auto st = tx.Commit(); !st) {
            result.saved = false;
            result.save.written = false;
            fail(st.error());
        }
    }
    result.reselectTeam = true;
    return result;
}

} // namespace rinkwright
