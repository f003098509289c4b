#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/random.h"

#include <array>
#include <cstdint>

// Small facts about the loaded team that the season tools share, and the one move they make
// between squad and farm.

namespace rinkwright {

// A row is live while a squad line or a farm slot refers to it. Rows keep their contents
// after a player is deleted or traded, so only live rows are players of the team.
using LiveRows = std::array<bool, kPlayerRows>;
LiveRows FindLiveRows(const LoadedTeam& team);

// The squad line (1..28) that holds `row`, 0 when none does.
int SquadLineOf(const LoadedTeam& team, int row);
// The farm slot (1..64) that holds `row`, 0 when none does.
int FarmSlotOf(const LoadedTeam& team, int row);
int FreeFarmSlots(const LoadedTeam& team);

struct Relegation {
    enum Kind { Moved, EmptyLine, FarmFull } kind = EmptyLine;
    int farmSlot = 0; // where he went, when moved
};

// Moves the player on `squadLine` to the first free farm slot and empties the line. A full
// farm or an empty line changes nothing. This is the whole of "Send to farm" on the loaded
// team; the caller tells the user about a full farm, rebuilds its lists and selects the slot.
Relegation RelegateToFarm(LoadedTeam& team, int squadLine);

// The program reseeds its generator from the clock before certain draws. A clock read
// twice within one tick would replay the same numbers (a fast league run reseeds many
// times per millisecond), so every reseed also mixes in how many came before it; with a
// fixed clock the whole sequence is still reproducible.
class Reseeder {
public:
    Reseeder(ui::Random& random, ui::Clock& clock) : random_(random), clock_(clock) {}

    void Reseed();
    // A whole number 1..n, the whole part of n * r + 1.
    int Whole(int n) { return random_.Whole(n); }
    ui::Random& Random() { return random_; }

private:
    ui::Random& random_;
    ui::Clock& clock_;
    std::uint64_t reseeds_ = 0;
};

} // namespace rinkwright
