#include "rinkwright/season/auto_lines.h"
#include "rinkwright/season/roster.h"
#include "rinkwright/season/tests/team_builder.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace rinkwright {
namespace {

using season_testing::PutPlayer;

// A squad as the dressing leaves it: forwards on lines 1..16 by the letters of `forwards`
// (C, L, R; '.' an empty line), `defencemen` on 17.., `goalies` on 26... Rows are
// line + 40, as for players promoted from the farm, unless `rowOf` says otherwise.
LoadedTeam Dressed(const std::string& forwards, int defencemen, int goalies,
                   std::map<int, int> rowOf = {}) {
    LoadedTeam team;
    auto put = [&](int line, char position) {
        const int row = rowOf.count(line) ? rowOf[line] : line + 40;
        PutPlayer(team, row, position);
        team.squad[line] = row;
    };
    for (std::size_t i = 0; i < forwards.size(); ++i) {
        if (forwards[i] != '.') {
            put(static_cast<int>(i) + 1, forwards[i]);
        }
    }
    for (int i = 0; i < defencemen; ++i) {
        put(17 + i, 'D');
    }
    for (int i = 0; i < goalies; ++i) {
        put(26 + i, 'G');
    }
    return team;
}

TEST(AssignLineRoles, BestSixByPosition) {
    LoadedTeam team = Dressed("LCRRCLCLRCLRCLRC", 9, 3);
    SquadLines squad = team.squad;
    const LineRoles t = AssignLineRoles(squad, team.table);
    // Centres of lines 1 and 2 are on squad lines 2 and 5, left wings on 1 and 6, right
    // wings on 3 and 4.
    const int expected[] = {0, 2, 5, 1, 6, 3, 4, 7, 10, 8, 11, 9, 12};
    for (int role = 1; role <= 12; ++role) {
        EXPECT_EQ(t[static_cast<std::size_t>(role)], expected[role] + 40) << "T(" << role << ")";
    }
    for (int role = 13; role <= 18; ++role) {
        EXPECT_EQ(t[static_cast<std::size_t>(role)], 17 + role - 13 + 40);
    }
    // Extras: the four forwards left (lines 13..16), then defencemen 23..25.
    const int extras[] = {13, 14, 15, 16, 23, 24, 25};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t[static_cast<std::size_t>(19 + i)], extras[i] + 40);
    }
    EXPECT_EQ(t[26], 66);
    EXPECT_EQ(t[27], 67);
    EXPECT_EQ(t[28], 68);
    for (int line = 1; line <= 28; ++line) {
        EXPECT_EQ(squad[line], 0) << "line " << line << " was not taken";
    }
}

TEST(AssignLineRoles, ThirdCentreFillsTheFreeLeftWingRole) {
    LoadedTeam team = Dressed("CCCLRRRRRCCRRRRR", 9, 3);
    SquadLines squad = team.squad;
    const LineRoles t = AssignLineRoles(squad, team.table);
    EXPECT_EQ(t[1], 41);
    EXPECT_EQ(t[2], 42);
    EXPECT_EQ(t[3], 44);
    EXPECT_EQ(t[4], 43); // the third centre, by the fill step
    EXPECT_EQ(t[5], 45);
    EXPECT_EQ(t[6], 46);
    EXPECT_EQ(t[7], 50);
    EXPECT_EQ(t[8], 51);
    EXPECT_EQ(t[9], 49); // no left wing left: the next forwards in line order
    EXPECT_EQ(t[10], 52);
    EXPECT_EQ(t[11], 47);
    EXPECT_EQ(t[12], 48);
}

TEST(AssignLineRoles, FourteenForwardsLeaveFiveExtras) {
    LoadedTeam team = Dressed("CLRCLRCLRCLRCL..", 9, 3);
    SquadLines squad = team.squad;
    const LineRoles t = AssignLineRoles(squad, team.table);
    for (int role = 19; role <= 23; ++role) {
        EXPECT_NE(t[static_cast<std::size_t>(role)], 0) << role;
    }
    EXPECT_EQ(t[24], 0);
    EXPECT_EQ(t[25], 0);
    EXPECT_EQ(t[28], 68);
}

// The role each line-up byte stands for (0: the goalie bytes).
const int kRoles[54] = {3, 1, 5, 4,  2,  6,  9, 7, 11, 10, 8, 12, 13, 14, 15, 16, 17, 18,
                        3, 1, 5, 13, 14, 4,  2, 6, 15, 16, 3, 1,  13, 14, 4,  2,  15, 16,
                        1, 2, 3, 1,  13, 14, 9, 7, 17, 18, 1, 13, 14, 2,  15, 16, 0,  0};

// What every run must leave, whatever the squad.
void ExpectFinalOrder(const LoadedTeam& team, const LineRoles& t, const LinesRecord& r) {
    // Lines 1..25: centres, left wings, right wings, defencemen, then empty lines.
    const std::string order = "CLRD";
    std::size_t group = 0;
    bool empty = false;
    for (int line = 1; line <= 25; ++line) {
        const int row = team.squad[line];
        if (row == 0) {
            empty = true;
            continue;
        }
        EXPECT_FALSE(empty) << "a player after an empty line at " << line;
        const auto g = order.find(static_cast<char>(team.table[row].fields[field::kPosition]));
        ASSERT_NE(g, std::string::npos);
        EXPECT_GE(g, group) << "line " << line;
        group = g;
    }
    for (int s = 1; s <= 54; ++s) {
        const int role = kRoles[s - 1];
        if (role == 0) {
            EXPECT_EQ(r.Byte(s), s == 53 ? 25 : 26);
        } else if (t[static_cast<std::size_t>(role)] != 0) {
            EXPECT_EQ(team.squad[r.Byte(s) + 1], t[static_cast<std::size_t>(role)])
                << "byte " << s << " names the wrong line";
        }
    }
    std::set<int> lineup(r.bytes.begin(), r.bytes.begin() + 54);
    std::set<int> spare;
    for (int s = 55; s <= 62; ++s) {
        EXPECT_LT(r.Byte(s), 28);
        EXPECT_EQ(lineup.count(r.Byte(s)), 0u) << "byte " << s << " is in the line-up";
        EXPECT_TRUE(spare.insert(r.Byte(s)).second) << "byte " << s << " twice";
    }
}

LineRoles RolesOf(const LoadedTeam& team) {
    SquadLines squad = team.squad;
    return AssignLineRoles(squad, team.table);
}

TEST(BuildLines, FullSquadNamesEveryPlayerByHisNewLine) {
    LoadedTeam team = Dressed("LCRRCLCLRCLRCLRC", 9, 3);
    const LineRoles t = RolesOf(team);
    const LinesRecord r = BuildLines(team);
    ExpectFinalOrder(team, t, r);
    // Extra attackers: the centres of lines 1 and 2; short-handed 3: a centre and a pair.
    EXPECT_EQ(team.squad[r.Byte(37) + 1], t[1]);
    EXPECT_EQ(team.squad[r.Byte(38) + 1], t[2]);
    EXPECT_EQ(team.table[team.squad[r.Byte(47) + 1]].fields[field::kPosition], 'C');
    EXPECT_EQ(team.squad[r.Byte(48) + 1], t[13]);
    // A full squad: the spare bytes are the extras and the third goalie, in role order.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(team.squad[r.Byte(55 + i) + 1], t[static_cast<std::size_t>(19 + i)]);
    }
    EXPECT_EQ(r.Byte(62), 27);
    EXPECT_EQ(team.squad[28], t[28]);
}

TEST(BuildLines, EmptyRolesNameRowOnesLineOrLineOne) {
    // Ten forwards: T(10) and T(12) stay empty (bytes 10 and 12).
    LoadedTeam team = Dressed("CLRCLRCLRC......", 9, 3);
    const LineRoles t = RolesOf(team);
    ASSERT_EQ(t[10], 0);
    ASSERT_EQ(t[12], 0);
    LinesRecord r = BuildLines(team);
    ExpectFinalOrder(team, t, r);
    EXPECT_EQ(r.Byte(10), 0); // row 1 is nobody's: line 1
    EXPECT_EQ(r.Byte(12), 0);

    // Row 1 is the right wing of squad line 3; he ends on a right-wing line.
    LoadedTeam withRowOne = Dressed("CLRCLRCLRC......", 9, 3, {{3, 1}});
    const LineRoles t1 = RolesOf(withRowOne);
    r = BuildLines(withRowOne);
    ExpectFinalOrder(withRowOne, t1, r);
    const int rowOneLine = SquadLineOf(withRowOne, 1);
    ASSERT_GE(rowOneLine, 1);
    EXPECT_EQ(r.Byte(10), rowOneLine - 1);
    EXPECT_EQ(r.Byte(12), rowOneLine - 1);
}

TEST(BuildLines, ShortSquadStillListsEightLinesOutsideTheLineup) {
    LoadedTeam team = Dressed("CLRCLRCLRCLRCL..", 7, 2);
    const LineRoles t = RolesOf(team);
    const LinesRecord r = BuildLines(team);
    ExpectFinalOrder(team, t, r);
    EXPECT_EQ(team.squad[28], 0);
}

TEST(BuildLines, KeepsEveryPlayer) {
    LoadedTeam team = Dressed("CCCLRRRRRCCRRRRR", 9, 3);
    std::multiset<int> before(team.squad.rows.begin(), team.squad.rows.end());
    BuildLines(team);
    std::multiset<int> after(team.squad.rows.begin(), team.squad.rows.end());
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace rinkwright
