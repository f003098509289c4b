#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/schedule_layout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rinkwright {

struct ScheduledGame {
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t home = 0;
    std::uint8_t visitor = 0;
    std::uint8_t homeGoals = schedule_layout::kNotPlayed;
    std::uint8_t visitorGoals = schedule_layout::kNotPlayed;

    bool Played() const { return homeGoals != schedule_layout::kNotPlayed; }
};

struct Schedule {
    int currentGame = 0; // index of the current game record, 0..1091
    std::vector<ScheduledGame> games;
};

// (L - 2) / 6 held to 0..1091.
int CurrentGameIndex(std::uint16_t value);

// A file shorter than the full season is refused: the standings would otherwise be
// computed from a season with games silently missing.
Result<Schedule> ReadSchedule(const ByteReader& scheduleFile);
Bytes EncodeSchedule(const Schedule& schedule);

} // namespace rinkwright
