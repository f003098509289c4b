#include "rinkwright/season/roster.h"

namespace rinkwright {

LiveRows FindLiveRows(const LoadedTeam& team) {
    LiveRows live{};
    for (int row : team.squad.rows) {
        if (row > kScratchRow && row < kPlayerRows) {
            live[static_cast<std::size_t>(row)] = true;
        }
    }
    for (int row : team.farm.rows) {
        if (row > kScratchRow && row < kPlayerRows) {
            live[static_cast<std::size_t>(row)] = true;
        }
    }
    return live;
}

int SquadLineOf(const LoadedTeam& team, int row) {
    if (row == kScratchRow) {
        return 0;
    }
    for (int line = 1; line <= SquadLines::size(); ++line) {
        if (team.squad[line] == row) {
            return line;
        }
    }
    return 0;
}

int FarmSlotOf(const LoadedTeam& team, int row) {
    if (row == kScratchRow) {
        return 0;
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        if (team.farm[slot] == row) {
            return slot;
        }
    }
    return 0;
}

int FreeFarmSlots(const LoadedTeam& team) {
    int free = 0;
    for (int row : team.farm.rows) {
        free += row == kScratchRow ? 1 : 0;
    }
    return free;
}

Relegation RelegateToFarm(LoadedTeam& team, int squadLine) {
    if (squadLine < 1 || squadLine > SquadLines::size() || team.squad[squadLine] == kScratchRow) {
        return {Relegation::EmptyLine, 0};
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        if (team.farm[slot] == kScratchRow) {
            team.farm[slot] = team.squad[squadLine];
            team.squad[squadLine] = kScratchRow;
            return {Relegation::Moved, slot};
        }
    }
    return {Relegation::FarmFull, 0};
}

void Reseeder::Reseed() {
    const auto clock = static_cast<std::uint64_t>(clock_.MillisecondsSinceMidnight());
    random_.Seed(clock ^ (reseeds_++ * 0x9E3779B97F4A7C15ULL));
}

} // namespace rinkwright
