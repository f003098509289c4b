#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/toolkit/random.h"

#include <array>
#include <cstdint>

// What the season tools share. The small facts about the loaded team (live rows, the squad
// line or farm slot of a row) and the one move between squad and farm, RelegateToFarm,
// belong to the roster transactions of the editing layer and are used from there.

namespace rinkwright {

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
