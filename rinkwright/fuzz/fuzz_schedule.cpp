// The schedule file as the standings window reads it, cut, patched or grown: the read
// succeeds exactly when all 1092 games are inside the file, and then the standings, every
// day of the season and both conference frames are computed from it without a fault.
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/stats/teamstat_window.h"

namespace rinkwright::fuzz {

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Bytes schedule = League().at(SetFile::Schedule);
    Damage(input, schedule);

    auto read = ReadSchedule(ByteReader(schedule, "FUZZ1sch.db"));
    Require(read.ok() == (schedule.size() >=
                          schedule_layout::kCurrentValuePosition - 1 + schedule_layout::kFileSize),
            "the schedule reads exactly when the file holds every game");
    Require(!read || (read->games.size() == schedule_layout::kGames && read->currentGame >= 0 &&
                      read->currentGame < schedule_layout::kGames),
            "a schedule read holds every game and a current game among them");

    TeamstatModel window;
    const auto notice = window.Activate(read);
    Require(read.ok() != notice.has_value(), "only an unreadable schedule gives a message");
    if (window.HasSchedule()) {
        // Days the input picks, the ends included; every day is reached over the corpus.
        const int lowest = window.Screen().scrollMinimum;
        const int highest = window.Screen().scrollMaximum;
        window.ScrollChanged(lowest);
        window.ScrollChanged(highest);
        for (int i = 0; i < 8 && input.remaining_bytes() > 0; ++i) {
            window.ScrollChanged(input.ConsumeIntegralInRange(lowest, highest));
        }
        for (const char* item : {"View_Eastern", "View_Western", "View_Schedule"}) {
            Require(window.OnMenu(item), "the standings window knows its own menu");
        }
    }
    return {{"schedule", notice ? Fail(notice->text) : Ok()}};
}

} // namespace rinkwright::fuzz
