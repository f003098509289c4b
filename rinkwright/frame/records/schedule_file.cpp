/*
 * Converts a season's schedule between its file bytes and a Schedule. The file opens with a 16-bit
 * value that says where the current game record lies, followed by 1092 six-byte game records;
 * reading turns that value into an index, and encoding turns the index back.
 */
#include "rinkwright/frame/records/schedule_file.h"

#include <algorithm>

namespace rinkwright {

using namespace schedule_layout;

// A value of 2 gives index 0, 8 gives 1, and 65535 gives 10922, which is held to 1091; 0 and 1
// also land on 0.
int CurrentGameIndex(std::uint16_t value) {
    const int index = (int{value} - 2) / static_cast<int>(kGameSize);
    return std::clamp(index, 0, kGames - 1);
}

Result<Schedule> ReadSchedule(const ByteReader& file) {
    auto all = file.At(kCurrentValuePosition, static_cast<std::size_t>(kFileSize),
                       "a schedule of 1092 games");
    if (!all) {
        return all.error();
    }
    Schedule s;
    s.currentGame = CurrentGameIndex(LoadU16(*all, 0));
    s.games.reserve(kGames);
    for (int i = 0; i < kGames; ++i) {
        const ByteView g = all->subspan(static_cast<std::size_t>(GamePosition(i) - 1), kGameSize);
        s.games.push_back(ScheduledGame{g[0], g[1], g[2], g[3], g[4], g[5]});
    }
    return s;
}

Bytes EncodeSchedule(const Schedule& schedule) {
    Bytes out(static_cast<std::size_t>(kFileSize), 0);
    const int value = 2 + static_cast<int>(kGameSize) * schedule.currentGame;
    StoreU16(out, 0, ClampToU16(value));
    // Games past the 1092nd are dropped.
    const std::size_t n = std::min<std::size_t>(schedule.games.size(), kGames);
    for (std::size_t i = 0; i < n; ++i) {
        const ScheduledGame& g = schedule.games[i];
        const std::size_t at = static_cast<std::size_t>(GamePosition(static_cast<int>(i)) - 1);
        out[at] = g.month;
        out[at + 1] = g.day;
        out[at + 2] = g.home;
        out[at + 3] = g.visitor;
        out[at + 4] = g.homeGoals;
        out[at + 5] = g.visitorGoals;
    }
    return out;
}

} // namespace rinkwright
