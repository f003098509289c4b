#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/season/roster.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Automatic team selection: rate every player, sort, dress the best 28, give them free
// jersey numbers. The lines are set up afterwards (auto_lines.h).

namespace rinkwright {

// Position groups of the selection, highest first in the sorted order.
enum SelectionGroup : std::int16_t {
    kEmptyGroup = 0,
    kGoalieGroup = 1,
    kDefenceGroup = 2,
    kForwardGroup = 3,
};

// W(j, k) for rating fields j = 9..28 and k = 1 forwards, 2 defencemen, 3 goalies; W(1, k)
// is the sum of W(9..28, k).
struct SelectionWeights {
    std::array<std::array<int, 3>, 29> w{};

    int& operator()(int j, int k) { return w.at(static_cast<std::size_t>(j)).at(Index(k)); }
    int operator()(int j, int k) const { return w.at(static_cast<std::size_t>(j)).at(Index(k)); }

    static SelectionWeights Defaults();
    // Recomputes W(1, k) from the rating weights.
    void Sum();

private:
    static std::size_t Index(int k) { return static_cast<std::size_t>(k - 1); }
};

// One row's place in the selection; 16-bit values as the program keeps them.
struct SelectionEntry {
    std::int16_t group = kEmptyGroup;
    std::int16_t rating1 = 0; // offence of a skater, the rating of a goalie
    std::int16_t rating2 = 0; // defence of a skater
    std::int16_t row = 0;     // 0 for an injured player, who must not be dressed

    friend bool operator==(const SelectionEntry&, const SelectionEntry&) = default;
};

SelectionGroup GroupOfPosition(int position);

// The class (0..5) a player earns by this season's statistics: points (or, for a goalie,
// wins) per game in percent, from the playoff columns once the team has played more than
// 84 games. Percentages are whole numbers, the fraction dropped.
int EarnedClass(const PlayerRow& row, int currentGame);

// The selection ratings of one row. The class term a * (1 + a / W)^a is the only fraction;
// the running sums are 16-bit whole numbers that drop the fraction after every addition
// (and stay at the 16-bit limits rather than wrap), and the scaling by W(1, k) / 100
// divides exactly and drops the fraction.
SelectionEntry RateRow(const PlayerRow& row, int rowIndex, const SelectionWeights& weights);

// The list lines of the players of the team who are still out after `currentGame`, as
// RateRows collects them, without changing the team.
std::vector<std::string> StillInjured(const LoadedTeam& team, int teamIndex, int currentGame);

// Heals finished injuries, recomputes classes (when the team has played) and rates the live
// rows 1..92; entry i - 1 belongs to row i. Rows that are no player of the team (not on a
// squad line or farm slot) get empty entries. An injured player's entry has row 0; his
// list line (games still out, injury text) is appended to `injured`.
std::vector<SelectionEntry> RateRows(LoadedTeam& team, int teamIndex, int currentGame,
                                     const SelectionWeights& weights,
                                     std::vector<std::string>& injured);

// Forwards, defencemen, goalies, empty rows; within a group by decreasing key (rating 1, or
// rating 2 for defencemen); equal keys keep their order.
void SortEntries(std::vector<SelectionEntry>& entries);

// Puts the first 16 forwards on lines 1..16, 9 defencemen on 17..25 and 3 goalies on
// 26..28, and every other player of the team on the farm in row order. No player is
// dropped: when more than 64 would remain for the farm, fit skaters first fill the skater
// lines left empty; if the farm still cannot take the rest, the team is left as it was and
// the result is false.
bool DressTeam(LoadedTeam& team, const std::vector<SelectionEntry>& sorted);

// A new jersey number: a goalie's is 1 or 27..41, a skater's 2..98; never 66 or 99.
int DrawJerseyNumber(ui::Random& random, bool goalie);

// Gives every dressed player a number no other dressed player wears and the team has not
// retired, the one with the lower class being renumbered. Redrawing stops after a bound;
// any clash left then takes the lowest free number of the player's range. Returns the
// number of players renumbered.
int FixJerseyNumbers(LoadedTeam& team, int teamIndex, Reseeder& reseeder);

} // namespace rinkwright
