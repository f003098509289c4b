/*
 * Gives tests a goalie with fixed values, the card expected for him, and a load, change and save
 * round trip that puts such an edit on disk. MakeKnownGoalie changes only the team in memory and
 * can serve as the change passed to ReshapeTeam. The values and the card text are kept by hand, so
 * a change to one needs the same change in the other.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/testing/known_players.h"

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <utility>

namespace rinkwright::ui::testing {

// The squad line holds an index into the player table; the row found there is edited in place, and
// fields not set here keep their loaded values.
void MakeKnownGoalie(LoadedTeam& team, int line) {
    PlayerRow& g = team.table[team.squad[line]];
    g.texts[text::kFirstName] = "Kari"_set;
    g.texts[text::kLastName] = "Lehtonen"_set;
    g.fields[field::kPosition] = 'G';
    g.fields[field::kNumber] = 35;
    g.fields[field::kHeight] = 73;
    g.fields[field::kWeight] = 190;
    g.fields[field::kStatus] = 78;
    g.fields[8] = 1; // catches left
    // Pairs of field index and stored value. The card shows 5 * value + 25: 10 prints as 75, 15 as
    // 100 and 0 as 25.
    const std::pair<int, int> ratings[] = {{9, 10}, {10, 9}, {11, 8},  {12, 7}, {14, 6},
                                           {15, 5}, {18, 1}, {19, 15}, {23, 2}, {24, 0}};
    for (const auto& [f, v] : ratings) {
        g.fields[static_cast<std::size_t>(f)] = v;
    }
}

// Labels are right-aligned to ten characters and lines end in CR LF, the last one too. The height
// is feet and inches: 73 is 6 * 12 + 1, so 6'1.
const char* const kKnownGoalieCard = "      Name: Kari Lehtonen\r\n"
                                     "  Position: G\r\n"
                                     "    Number: 35\r\n"
                                     "    Height: 6'1\r\n"
                                     "    Weight: 190\r\n"
                                     "Experience: Player\r\n"
                                     "   Catches: Left\r\n"
                                     "  Left Glv: 75\r\n"
                                     " Right Glv: 70\r\n"
                                     "  Left Stk: 65\r\n"
                                     " Right Stk: 60\r\n"
                                     "     Speed: 55\r\n"
                                     "   Agility: 50\r\n"
                                     "   Offense: 30\r\n"
                                     "   Defense: 100\r\n"
                                     "Puck Contr: 25\r\n";

bool ReshapeTeam(const std::filesystem::path& keyFile, int team,
                 const std::function<void(LoadedTeam&)>& change) {
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(keyFile));
    LoadedTeam loaded;
    if (!LoadTeam(set, team, loaded).ok()) {
        return false;
    }
    change(loaded);
    ScriptedDialogs dialogs;
    // SaveTeam runs before the records are looked at, so a box shown during the save counts. A
    // false result therefore does not prove that the disk is unchanged.
    return SaveTeam(set, team, loaded, {}, dialogs).written && dialogs.Records().empty();
}

} // namespace rinkwright::ui::testing
