/*
 * Gives the players of a dressed squad their roles and writes the lines record from them.
 * AssignLineRoles moves rows out of the squad it is handed into a role table, so a player taken by
 * one step is no longer there for the next. BuildLines runs it on a copy, refills the team's squad
 * in role order, sorts it, and only then turns rows into line bytes, because a row's line is not
 * final before the sort. kScratchRow marks both an empty squad line and a free role.
 */
#include "rinkwright/season/auto_lines.h"

#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/frame/records/key_layout.h"

namespace rinkwright {
namespace {

constexpr int kForwardLines = 16;
constexpr int kFirstDefenceLine = 17;
constexpr int kLastDefencePairLine = 22;
constexpr int kFirstDefenceRole = 13;
constexpr int kFirstExtraRole = 19;
constexpr int kLastExtraRole = 25;
constexpr int kThirdGoalieRole = 28;

// The role each line-up byte names; 0 for the two goalie bytes, which name squad lines 26
// and 27 whoever stands there.
constexpr std::array<int, lines_byte::kLineup> kRoleOfByte = {
    3,  1,  5,  4,  2,  6,  9,  7,  11, 10, 8, 12, // even strength, forwards
    13, 14, 15, 16, 17, 18,                        // defence pairs
    3,  1,  5,  13, 14, 4,  2,  6,  15, 16,        // power play, 5 skaters
    3,  1,  13, 14, 4,  2,  15, 16,                // power play, 4 skaters
    1,  2,                                         // extra attackers
    3,  1,  13, 14, 9,  7,  17, 18,                // short-handed, 4 skaters
    1,  13, 14, 2,  15, 16,                        // short-handed, 3 skaters
    0,  0};                                        // goalies
constexpr std::array<int, lines_byte::kSpareCount> kRoleOfSpare = {19, 20, 21, 22,
                                                                   23, 24, 25, kThirdGoalieRole};

// One pass over the forward lines: the first free role of the player's position.
void TakeByPosition(SquadLines& squad, const PlayerTable& table, LineRoles& t, int centre, int left,
                    int right) {
    for (int line = 1; line <= kForwardLines; ++line) {
        const int row = squad[line];
        if (row == kScratchRow) {
            continue;
        }
        // The position's role on the first line of the pair; the role after it is the same
        // position on the second line.
        int first = 0;
        switch (table[row].fields[field::kPosition]) {
        case key_layout::kCentre:
            first = centre;
            break;
        case key_layout::kLeftWing:
            first = left;
            break;
        case key_layout::kRightWing:
            first = right;
            break;
        default:
            // This continues the loop over the lines, so a player of another position stays in the
            // squad for Fill.
            continue;
        }
        // The squad is in rating order, so the better player gets the lower role. When both are
        // taken he stays where he is for a later step.
        for (int role : {first, first + 1}) {
            if (t[static_cast<std::size_t>(role)] == kScratchRow) {
                t[static_cast<std::size_t>(role)] = row;
                squad[line] = kScratchRow;
                break;
            }
        }
    }
}

// The free roles among `first`..`last` take the remaining forwards in line order.
void Fill(SquadLines& squad, LineRoles& t, int first, int last) {
    int role = first;
    for (int line = 1; line <= kForwardLines; ++line) {
        if (squad[line] == kScratchRow) {
            continue;
        }
        // The role only moves forward, since a filled role is not freed again. With roles 1, 2, 3,
        // 5 and 6 taken, the first remaining forward gets 4 and the next one ends the pass.
        while (role <= last && t[static_cast<std::size_t>(role)] != kScratchRow) {
            ++role;
        }
        if (role > last) {
            return;
        }
        t[static_cast<std::size_t>(role)] = squad[line];
        squad[line] = kScratchRow;
    }
}

} // namespace

LineRoles AssignLineRoles(SquadLines& squad, const PlayerTable& table) {
    LineRoles t{};
    TakeByPosition(squad, table, t, 1, 3, 5);
    Fill(squad, t, 1, 6);
    TakeByPosition(squad, table, t, 7, 9, 11);
    Fill(squad, t, 7, 12);
    for (int line = kFirstDefenceLine; line <= kLastDefencePairLine; ++line) {
        t[static_cast<std::size_t>(kFirstDefenceRole + line - kFirstDefenceLine)] = squad[line];
        squad[line] = kScratchRow;
    }
    for (int line = 26; line <= 27; ++line) {
        t[static_cast<std::size_t>(line)] = squad[line];
        squad[line] = kScratchRow;
    }
    int role = kFirstExtraRole;
    for (int line = 1; line <= team_layout::kSkaterLines && role <= kLastExtraRole; ++line) {
        if (squad[line] != kScratchRow) {
            t[static_cast<std::size_t>(role++)] = squad[line];
            squad[line] = kScratchRow;
        }
    }
    t[kThirdGoalieRole] = squad[team_layout::kSquadLines];
    squad[team_layout::kSquadLines] = kScratchRow;
    return t;
}

LinesRecord BuildLines(LoadedTeam& team) {
    SquadLines squad = team.squad;
    const LineRoles t = AssignLineRoles(squad, team.table);
    // Whoever no role took (more than seven extras) keeps a line rather than vanish; the
    // dressing never leaves more than that, so this is only a safety net.
    for (int line = 1; line <= team_layout::kSquadLines; ++line) {
        // For the moment the role number is the line number; the sort below closes the gaps that
        // empty roles leave.
        team.squad[line] = t[static_cast<std::size_t>(line)];
    }
    for (int line = 1; line <= team_layout::kSkaterLines; ++line) {
        if (squad[line] == kScratchRow) {
            continue;
        }
        for (int free = 1; free <= team_layout::kSkaterLines; ++free) {
            if (team.squad[free] == kScratchRow) {
                team.squad[free] = squad[line];
                break;
            }
        }
    }
    // The sort asks for a lines block, but the record is built afterwards from the final lines, so
    // what is in this one is dropped.
    LinesBlock unused{};
    SortSquadByPosition(team, unused);

    // The squad turned round: the line each row stands on, 0 for a row outside the squad.
    std::array<int, kPlayerRows> lineOf{};
    for (int line = 1; line <= team_layout::kSquadLines; ++line) {
        const int row = team.squad[line];
        if (row != kScratchRow) {
            lineOf[static_cast<std::size_t>(row)] = line;
        }
    }
    const int rowOneLine = lineOf[kFirstSquadRow];
    const auto emptyRole = static_cast<std::uint8_t>(
        rowOneLine >= 1 && rowOneLine <= team_layout::kSkaterLines ? rowOneLine - 1 : 0);
    // Bytes count lines from 0. A row in t must still stand on a line here, since 0 - 1 would wrap
    // to 255 and index past the end of named.
    auto byteFor = [&](int role) {
        const int row = t[static_cast<std::size_t>(role)];
        return row == kScratchRow
                   ? emptyRole
                   : static_cast<std::uint8_t>(lineOf[static_cast<std::size_t>(row)] - 1);
    };

    LinesRecord record;
    std::array<bool, team_layout::kSquadLines> named{};
    for (int s = 1; s <= lines_byte::kLineup; ++s) {
        const int role = kRoleOfByte[static_cast<std::size_t>(s - 1)];
        const std::uint8_t b =
            role != 0 ? byteFor(role)
                      : static_cast<std::uint8_t>(25 + (s - lines_byte::kGoalies)); // lines 26, 27
        record.Byte(s) = b;
        named[b] = true;
    }
    // Empty spare roles wait for a second pass. Filling them at once could hand out a line that a
    // later extra stands on.
    std::array<bool, lines_byte::kSpareCount> open{};
    for (int i = 0; i < lines_byte::kSpareCount; ++i) {
        const int row = t[static_cast<std::size_t>(kRoleOfSpare[static_cast<std::size_t>(i)])];
        if (row == kScratchRow) {
            open[static_cast<std::size_t>(i)] = true;
            continue;
        }
        const auto b = static_cast<std::uint8_t>(lineOf[static_cast<std::size_t>(row)] - 1);
        record.Byte(lines_byte::kSpare + i) = b;
        named[b] = true;
    }
    // The search is not restarted for each byte, because named only gains entries and the lines
    // passed over stay named.
    std::size_t next = 0;
    for (int i = 0; i < lines_byte::kSpareCount; ++i) {
        if (!open[static_cast<std::size_t>(i)]) {
            continue;
        }
        while (next < named.size() && named[next]) {
            ++next;
        }
        const auto b = static_cast<std::uint8_t>(next < named.size() ? next : 0);
        record.Byte(lines_byte::kSpare + i) = b;
        if (next < named.size()) {
            named[next] = true;
        }
    }
    return record;
}

} // namespace rinkwright
