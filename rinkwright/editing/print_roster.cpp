/*
 * Lays out the players sheet of a loaded team and hands it to SaveReport. LiveRows gathers the
 * distinct rows in use, RosterSheet sorts them into three groups by position code, and RosterLine
 * turns each into fixed-width columns. Joined then orders the finished lines of a group as text,
 * which works as a sort by last name because each line starts with it. The team is only read, from
 * memory and not from the set's files.
 */
#include "rinkwright/editing/print_roster.h"

#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/print_player.h"
#include "rinkwright/frame/records/key_layout.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace rinkwright {
namespace {

constexpr std::string_view kDashes = "------------------------------------";
constexpr std::size_t kHeightWidth = 4;
constexpr std::size_t kSeparatorWidth = 2; // ", "

int F(const PlayerRow& row, int f) {
    return row.fields[static_cast<std::size_t>(f)];
}

// "Last, First", or "Last, F" when that is too long. A last name too long even for the
// initial is cut so that the initial still follows it within the column.
std::string NameColumn(const PlayerRow& row) {
    const std::string& first = row.texts[text::kFirstName].bytes();
    const std::string& last = row.texts[text::kLastName].bytes();
    std::string name = last + ", " + first;
    // Sizes count bytes, which equal columns in the single-byte set. A last name of 14 and a first
    // of 12 need 14 + 2 + 12 = 28, over 25, so only the initial stays. `room` is 25 - 2 - 1 = 22.
    if (name.size() > kRosterNameWidth) {
        const std::size_t room = kRosterNameWidth - kSeparatorWidth - 1;
        name = last.substr(0, room) + ", " + first.substr(0, 1);
    }
    // This only pads, since both forms above are at most 25 long.
    name.resize(kRosterNameWidth, ' ');
    return name;
}

std::string_view HandColumn(const PlayerRow& row) {
    const int hand = F(row, field::kFirstAttribute);
    // Goalies and skaters use opposite codes, as on the player card. A value other than 0 or 1
    // leaves the column out here, while the card would print "Right".
    const bool right = row.IsGoalie() ? hand == 0 : hand == 1;
    const bool left = row.IsGoalie() ? hand == 1 : hand == 0;
    return right ? "  R" : left ? "  L" : "";
}

// Every row a squad line or farm slot holds, once. Rows that no line refers to any more
// (players deleted or traded away since the load) still hold their names and stay out.
std::set<int> LiveRows(const LoadedTeam& team) {
    std::set<int> rows;
    for (int line = 1; line <= SquadLines::size(); ++line) {
        rows.insert(team.squad[line]);
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        rows.insert(team.farm[slot]);
    }
    // Empty lines and slots all put 0 into the set, where they collapse into one entry, so one
    // erase removes them.
    rows.erase(kScratchRow);
    return rows;
}

std::string Joined(std::vector<std::string> lines) {
    // Comparison is by byte, so capitals come before small letters. Equal names fall back to the
    // height and weight text that follows.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) {
        out += l;
    }
    return out;
}

} // namespace

std::string RosterLine(const PlayerRow& row) {
    std::string height = HeightText(F(row, field::kHeight));
    // The maximum keeps a longer height whole; it then pushes the later columns right instead of
    // being cut.
    height.resize(std::max(height.size(), kHeightWidth), ' ');
    return NameColumn(row) + height + LeadingSpaceNumber(F(row, field::kWeight)) +
           std::string(HandColumn(row)) + std::string(kLineEnd);
}

std::string RosterSheet(const LoadedTeam& team, int currentTeam) {
    std::vector<std::string> forwards, defence, goalies;
    for (const int r : LiveRows(team)) {
        const PlayerRow& row = team.table[r];
        // The test is on the first name alone, so a player with only a last name is missing here
        // although PlayerCard still prints him.
        if (row.texts[text::kFirstName].empty()) {
            continue;
        }
        switch (F(row, field::kPosition)) {
        case key_layout::kGoalie:
            goalies.push_back(RosterLine(row));
            break;
        case key_layout::kDefence:
            defence.push_back(RosterLine(row));
            break;
        case key_layout::kCentre:
        case key_layout::kLeftWing:
        case key_layout::kRightWing:
            forwards.push_back(RosterLine(row));
            break;
        default:
            break;
        }
    }
    // The heading letters sit over the columns: 25 for the name, 4 for height, 4 for a three-digit
    // weight and 3 for the hand put the last letter in column 36. An empty group still gets its
    // heading and dashes.
    const std::string end(kLineEnd);
    const std::string dashes = std::string(kDashes) + end;
    return std::string(TeamNameTable::DisplayName(currentTeam + 1)) + " Player Personnel" + end +
           end + "Forwards                 HT   WT   S" + end + dashes + Joined(forwards) + end +
           "Defensemen" + end + dashes + Joined(defence) + end +
           "Goaltenders              HT   WT   C" + end + dashes + Joined(goalies) + end +
           "Rinkwright v1.0" + end;
}

std::string RosterFileName(int currentTeam) {
    // Team 10 is entry 11, "LA  Los Angeles", and gives "LA rost.txt". An index outside the table
    // has an empty entry and gives just "rost.txt".
    return std::string(TeamNameTable::Entry(currentTeam + 1).substr(0, 3)) + "rost.txt";
}

PrintResult PrintRoster(const LoadedTeam& team, int currentTeam, FileAccess& files,
                        ui::Dialogs& dialogs, const SetFiles* openSet) {
    return SaveReport(RosterSheet(team, currentTeam), "Print Roster", RosterFileName(currentTeam),
                      files, dialogs, openSet);
}

} // namespace rinkwright
