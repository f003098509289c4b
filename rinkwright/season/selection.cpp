/*
 * Rates the players of a team, chooses who dresses and settles their jersey numbers. RateRows
 * heals finished injuries, updates the classes and makes one entry per row; SortEntries puts the
 * entries in order, and DressTeam fills the squad from them and sends the other live players to
 * the farm. FixJerseyNumbers comes last, since it looks only at players in the squad. Ratings are
 * held in 16 bits and rounded at fixed points, so changing the order of the arithmetic can change
 * who plays.
 */
#include "rinkwright/season/selection.h"

#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/season_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rinkwright {
namespace {

using namespace season_field;

constexpr int kForwardLines = 16;
constexpr int kFirstDefenceLine = 17;
constexpr int kDefenceLines = 9;
constexpr int kFirstGoalieLine = 26;
constexpr int kGoalieLines = 3;
// Bounds the random redraws in FixJerseyNumbers, which might otherwise go on without end when few
// numbers are free.
constexpr int kMostRedraws = 1000;

// Cuts the fraction towards zero and then holds the value at the 16-bit limits instead of
// wrapping: -3.9 becomes -3 and 40000 becomes 32767.
std::int16_t Hold16(double v) {
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(std::trunc(v), lo, hi));
}

// Int(a / b * 100) for whole a and b > 0, computed exactly.
long long Percent(long long a, long long b) {
    const long long n = a * 100;
    // Integer division cuts towards zero, so a negative value is rounded down by hand: -50 over
    // 100 gives -(149 / 100) = -1, where plain division would give 0.
    return n >= 0 ? n / b : -((-n + b - 1) / b);
}

// The limits must fall from first to last, and a value equal to a limit does not pass it. With 80,
// 65, 50, 30, 10 a value of 65 gives class 3, and 10 gives class 0.
int ClassOf(long long p, const std::array<int, 5>& above) {
    int cls = 5;
    for (int limit : above) {
        if (p > limit) {
            return cls;
        }
        --cls;
    }
    return 0;
}

// What field j adds to the rating of group column k.
double Term(const PlayerRow& row, int j, int k, const SelectionWeights& weights) {
    const int weight = weights(j, k);
    const double a = row.fields[static_cast<std::size_t>(j)];
    // This test must come before the class term, which divides by the weight.
    if (weight == 0) {
        return 0.0;
    }
    if (j == kClass) {
        // The class counts more than in proportion: with weight 5, class 2 adds 2 * 1.4^2 = 3.92
        // and class 5 adds 5 * 2^5 = 160.
        return a * std::pow(1.0 + a / weight, a);
    }
    return a * weight;
}

// Int(sum / (W / 100)), exactly.
std::int16_t Scaled(std::int16_t sum, int weightSum) {
    // The weight sum must be above 0, which RateRow checks before calling. A sum of 900 with
    // weights adding up to 45 gives 90000 / 45 = 2000.
    return Hold16(static_cast<double>(Percent(sum, weightSum)));
}

bool IsRetired(int team, int number) {
    return FindRetiredNumber(team, number) != nullptr;
}

// The numbers DrawJerseyNumber can return for each kind of player; the two must stay in step,
// since the fallback in FixJerseyNumbers picks from this range.
bool InRange(int number, bool goalie) {
    if (goalie) {
        return number == 1 || (number >= 27 && number <= 41);
    }
    return number >= 2 && number <= 98 && number != 66;
}

} // namespace

SelectionWeights SelectionWeights::Defaults() {
    SelectionWeights s;
    struct Row {
        int j, forwards, defence, goalies;
    };
    constexpr Row rows[] = {
        {9, 4, 3, 3},  {10, 4, 3, 3}, {11, 0, 0, 2}, {12, 5, 2, 2}, {13, 2, 5, 0}, {14, 5, 5, 5},
        {15, 3, 4, 4}, {17, 3, 4, 0}, {18, 5, 2, 1}, {19, 2, 5, 3}, {20, 2, 4, 0}, {21, 3, 3, 0},
        {22, 0, 0, 0}, {23, 5, 5, 5}, {24, 0, 0, 5}, {27, 2, 0, 0}, {28, 0, 0, 0}};
    for (const Row& r : rows) {
        s(r.j, 1) = r.forwards;
        s(r.j, 2) = r.defence;
        s(r.j, 3) = r.goalies;
    }
    // Ratings are divided by these totals, so they have to be computed after the last weight is
    // set. The forward and defence columns each add up to 45 here, the goalie column to 33.
    s.Sum();
    return s;
}

void SelectionWeights::Sum() {
    for (int k = 1; k <= 3; ++k) {
        int sum = 0;
        for (int j = kFirstRating; j <= kLastRating; ++j) {
            // The total of column k is kept in row 1 of the same table, outside the ratings 9..28,
            // so it is never added to itself.
            sum += (*this)(j, k);
        }
        (*this)(1, k) = sum;
    }
}

SelectionGroup GroupOfPosition(int position) {
    switch (position) {
    case 0:
        return kEmptyGroup;
    case key_layout::kGoalie:
        return kGoalieGroup;
    case key_layout::kDefence:
        return kDefenceGroup;
    default:
        return kForwardGroup;
    }
}

// The class comes from wins per 100 games for a goalie and points per 100 games for a skater, from
// the playoff fields once the regular season is over. A skater with 46 points in 50 games has 92,
// above 90 but not 125, and gets class 4. No games played gives class 0.
int EarnedClass(const PlayerRow& row, int currentGame) {
    auto f = [&row](int i) {
        return static_cast<long long>(row.fields[static_cast<std::size_t>(i)]);
    };
    const bool playoffs = currentGame > kRegularSeasonGames;
    long long p = 0;
    if (row.IsGoalie()) {
        const long long games = playoffs ? f(kPlayoffGoalieGames) : f(kGamesPlayed);
        const long long wins = playoffs ? f(kPlayoffPointsOrWins) : f(kGoalsOrWins);
        p = games > 0 ? Percent(wins, games) : 0;
        return ClassOf(p, {80, 65, 50, 30, 10});
    }
    const long long games = playoffs ? f(kPlayoffGames) : f(kGamesPlayed);
    const long long points = playoffs ? f(kPlayoffPointsOrWins) : f(kPoints);
    p = games > 0 ? Percent(points, games) : 0;
    return ClassOf(p, {125, 90, 55, 30, 10});
}

SelectionEntry RateRow(const PlayerRow& row, int rowIndex, const SelectionWeights& weights) {
    SelectionEntry e;
    e.group = GroupOfPosition(row.fields[field::kPosition]);
    e.row = static_cast<std::int16_t>(rowIndex);
    if (e.group == kForwardGroup || e.group == kDefenceGroup) {
        std::int16_t r1 = 0;
        std::int16_t r2 = 0;
        for (int j = kFirstRating; j <= kLastRating; ++j) {
            // The running sum is cut to a whole number after every field, so the fraction of the
            // class term is dropped at that step and not carried on.
            r1 = Hold16(r1 + Term(row, j, 1, weights));
            r2 = Hold16(r2 + Term(row, j, 2, weights));
        }
        // A skater is rated both as a forward and as a defenceman; if either total is not
        // positive, neither rating is set.
        if (weights(1, 1) > 0 && weights(1, 2) > 0) {
            e.rating1 = Scaled(r1, weights(1, 1));
            e.rating2 = Scaled(r2, weights(1, 2));
        }
    } else if (e.group == kGoalieGroup) {
        std::int16_t r1 = 0;
        for (int j = kFirstRating; j <= kLastGoalieRating; ++j) {
            r1 = Hold16(r1 + Term(row, j, 3, weights));
        }
        e.rating1 = weights(1, 3) > 0 ? Scaled(r1, weights(1, 3)) : std::int16_t{0};
    }
    return e;
}

namespace {

// An injured player's line of the list of all injuries.
std::string InjuredLine(int teamIndex, const PlayerRow& row, int currentGame) {
    // The injury field is a game number, so the difference is the number of games still to miss:
    // 30 at game 28 leaves 2.
    return InjuryLine(teamIndex, row.texts[text::kFirstName].bytes(),
                      row.texts[text::kLastName].bytes(), row.fields[field::kInjury] - currentGame,
                      InjuryText(row.fields[kInjuryKind]));
}

} // namespace

// Applies the same test as RateRows but changes nothing in the team, neither healing a player nor
// touching his class.
std::vector<std::string> StillInjured(const LoadedTeam& team, int teamIndex, int currentGame) {
    const LiveRows live = FindLiveRows(team);
    std::vector<std::string> injured;
    for (int i = kFirstSquadRow; i <= kLastFarmRow; ++i) {
        const PlayerRow& row = team.table[i];
        if (live[static_cast<std::size_t>(i)] && row.fields[field::kInjury] - currentGame >= 1) {
            injured.push_back(InjuredLine(teamIndex, row, currentGame));
        }
    }
    return injured;
}

std::vector<SelectionEntry> RateRows(LoadedTeam& team, int teamIndex, int currentGame,
                                     const SelectionWeights& weights,
                                     std::vector<std::string>& injured) {
    const LiveRows live = FindLiveRows(team);
    // Row i has entry i - 1. A row that is not live keeps a default entry, so the size does not
    // depend on how many players there are.
    std::vector<SelectionEntry> entries(static_cast<std::size_t>(kLastFarmRow));
    for (int i = kFirstSquadRow; i <= kLastFarmRow; ++i) {
        if (!live[static_cast<std::size_t>(i)]) {
            continue;
        }
        PlayerRow& row = team.table[i];
        int& out = row.fields[field::kInjury];
        // A player is out through the game before the stored one: with 30 stored he is healed at
        // game 30.
        if (out - currentGame < 1) {
            out = 0;
        }
        if (currentGame > 0) {
            // Must run before RateRow, because the class is one of the rated fields. Before the
            // first game there are no results to judge by, and the class stays as stored.
            row.fields[kClass] = EarnedClass(row, currentGame);
        }
        SelectionEntry e = RateRow(row, i, weights);
        // The injured player stays in his group with rating 0, normally behind the fit ones, but
        // without his row. DressTeam can then give him no line and finds him again among the
        // players left over.
        if (out > 0) {
            e.rating1 = 0;
            e.rating2 = 0;
            e.row = 0;
            injured.push_back(InjuredLine(teamIndex, row, currentGame));
        }
        entries[static_cast<std::size_t>(i - 1)] = e;
    }
    return entries;
}

// Sorts by group and, within a group, by falling rating, with defencemen compared by their defence
// rating. Equal players keep their row order, so the same ratings give the same squad each time.
void SortEntries(std::vector<SelectionEntry>& entries) {
    auto key = [](const SelectionEntry& e) {
        return e.group == kDefenceGroup ? e.rating2 : e.rating1;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&key](const SelectionEntry& a, const SelectionEntry& b) {
                         if (a.group != b.group) {
                             return a.group > b.group;
                         }
                         // Empty entries count as equal to one another, whatever their ratings
                         // hold.
                         return a.group != kEmptyGroup && key(a) > key(b);
                     });
}

// Chooses the squad from sorted entries and puts the remaining live players on the farm. Squad and
// farm are built aside and stored only at the end, so a false return leaves the team unchanged.
bool DressTeam(LoadedTeam& team, const std::vector<SelectionEntry>& sorted) {
    const LiveRows live = FindLiveRows(team);
    SquadLines squad;
    LiveRows dressed{};
    int forwards = 0;
    int defence = 0;
    int goalies = 0;
    auto put = [&](int line, int row) {
        squad[line] = row;
        // An entry without a player's row still uses up a line but marks nobody as dressed, so
        // that line stays empty and the injured player is counted among those left over.
        if (row > kScratchRow && row < kPlayerRows) {
            dressed[static_cast<std::size_t>(row)] = true;
        }
    };
    for (const SelectionEntry& e : sorted) {
        if (e.group == kForwardGroup && forwards < kForwardLines) {
            put(1 + forwards++, e.row);
        } else if (e.group == kDefenceGroup && defence < kDefenceLines) {
            put(kFirstDefenceLine + defence++, e.row);
        } else if (e.group == kGoalieGroup && goalies < kGoalieLines) {
            put(kFirstGoalieLine + goalies++, e.row);
        }
    }
    auto remaining = [&] {
        std::vector<int> rows;
        for (int row = kFirstSquadRow; row <= kLastFarmRow; ++row) {
            const auto r = static_cast<std::size_t>(row);
            if (live[r] && !dressed[r]) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    std::vector<int> farm = remaining();
    if (static_cast<int>(farm.size()) > FarmSlots::size()) {
        // Squad lines left empty for want of fit players of their group take the best fit
        // skaters left over, so that nobody has to leave the team.
        auto next = sorted.begin();
        for (int line = 1; line <= team_layout::kSkaterLines; ++line) {
            if (squad[line] != kScratchRow) {
                continue;
            }
            // The position is kept from line to line. A player just placed is marked as dressed,
            // so the next search steps over him.
            while (next != sorted.end() &&
                   (next->row <= kScratchRow || next->row >= kPlayerRows ||
                    dressed[static_cast<std::size_t>(next->row)] ||
                    (next->group != kForwardGroup && next->group != kDefenceGroup))) {
                ++next;
            }
            if (next == sorted.end()) {
                break;
            }
            put(line, next->row);
        }
        farm = remaining();
        if (static_cast<int>(farm.size()) > FarmSlots::size()) {
            return false;
        }
    }
    team.squad = squad;
    team.farm = FarmSlots{};
    for (std::size_t i = 0; i < farm.size(); ++i) {
        team.farm[static_cast<int>(i) + 1] = farm[i];
    }
    return true;
}

// A goalie's draw gives 27..46, and 42..46 become 1. A skater gets 50..98 when the first draw is
// 30 and otherwise 2..49, with 66 moved to 67. Whether the number is free is not checked here; the
// caller scans again.
int DrawJerseyNumber(ui::Random& random, bool goalie) {
    int n = 0;
    if (goalie) {
        n = random.Whole(20) + 26;
        if (n > 41) {
            n = 1;
        }
    } else {
        n = random.Whole(30);
        n = n == 30 ? random.Whole(49) + 49 : random.Whole(48) + 1;
        if (n == 1) {
            n = 2;
        }
    }
    if (n == 99) {
        n = 98;
    }
    if (n == 66) {
        n = 67;
    }
    return n;
}

// Returns the number of changes made, not of players changed, since one player can be redrawn
// several times. Players on the farm are not compared.
int FixJerseyNumbers(LoadedTeam& team, int teamIndex, Reseeder& reseeder) {
    reseeder.Reseed();
    auto number = [&team](int row) -> int& { return team.table[row].fields[field::kNumber]; };
    auto cls = [&team](int row) { return team.table[row].fields[season_field::kClass]; };
    auto goalie = [&team](int row) { return team.table[row].IsGoalie(); };
    int renumbered = 0;
    // One change per scan, then the scan starts again from the first pair.
    auto scanOnce = [&]() -> bool {
        for (int i = 1; i <= SquadLines::size(); ++i) {
            const int ri = team.squad[i];
            if (ri == kScratchRow) {
                continue;
            }
            const bool retired = IsRetired(teamIndex, number(ri));
            for (int m = 1; m <= SquadLines::size(); ++m) {
                const int rm = team.squad[m];
                if (rm == kScratchRow) {
                    continue;
                }
                if (number(ri) == number(rm)) {
                    if (ri != rm) {
                        // If either of the two is a goalie, the new number comes from the goalies'
                        // range, whichever player receives it.
                        const int n = DrawJerseyNumber(reseeder.Random(), goalie(ri) || goalie(rm));
                        // The player of the lower class gives way; with equal classes it is the
                        // one from the outer loop.
                        number(cls(rm) < cls(ri) ? rm : ri) = n;
                        return true;
                    }
                } else if (retired) {
                    number(ri) = DrawJerseyNumber(reseeder.Random(), goalie(ri));
                    return true;
                }
            }
        }
        return false;
    };
    int redraws = 0;
    // The limit is tested before the scan, so exactly 1000 changes can be made. Ending below it
    // means that the last scan found nothing to change.
    while (redraws < kMostRedraws && scanOnce()) {
        ++redraws;
    }
    renumbered = redraws;
    if (redraws < kMostRedraws) {
        return renumbered;
    }
    // The draws did not settle (say, most of a range is retired): every clash left takes
    // the lowest number of its range that is free, or any free number at all.
    for (int i = 1; i <= SquadLines::size(); ++i) {
        const int ri = team.squad[i];
        if (ri == kScratchRow) {
            continue;
        }
        // A player's own row is left out, or his present number would always seem taken. Retired
        // numbers count as taken.
        auto taken = [&](int n) {
            for (int m = 1; m <= SquadLines::size(); ++m) {
                const int rm = team.squad[m];
                if (rm != kScratchRow && rm != ri && number(rm) == n) {
                    return true;
                }
            }
            return IsRetired(teamIndex, n);
        };
        if (!taken(number(ri))) {
            continue;
        }
        int pick = 0;
        for (int n = 1; n <= 98 && pick == 0; ++n) {
            pick = InRange(n, goalie(ri)) && !taken(n) ? n : 0;
        }
        for (int n = 1; n <= 98 && pick == 0; ++n) {
            pick = n != 66 && !taken(n) ? n : 0;
        }
        // With no number free, pick is still 0 and the player keeps the one he has.
        if (pick != 0) {
            number(ri) = pick;
            ++renumbered;
        }
    }
    return renumbered;
}

} // namespace rinkwright
