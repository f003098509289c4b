/*
 * Collects the player pointers of every team and then checks them for players listed twice. League
 * teams are counted by key and all-star teams only noted, so a key repeated among the all-stars is
 * not reported.
 */
#include "rinkwright/testing/league_rosters.h"

#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"

#include <vector>

namespace rinkwright::testing {

std::string CountRosters(const ByteReader& teamFile, const ByteReader& farmFile, Rosters& rosters) {
    for (int t = 0; t < team_layout::kTeams; ++t) {
        auto squad = ReadSquadPointers(teamFile, t);
        auto farm = ReadFarmPointers(farmFile, t);
        // Returning here leaves the teams before this one already counted in the caller's rosters.
        if (!squad || !farm) {
            return "the pointer lists of team " + std::to_string(t) + " do not read";
        }
        std::vector<Pointer> players(squad->begin(), squad->end());
        // An all-star team's farm is its pool of spare records, not players.
        if (t < team_layout::kLeagueTeams) {
            players.insert(players.end(), farm->begin(), farm->end());
        }
        for (const Pointer& p : players) {
            if (p.IsEmptyWhenLoading()) {
                continue;
            }
            if (t < team_layout::kLeagueTeams) {
                // A key's first sight creates its count at 0 and raises it to 1. Counting the same
                // files twice into one Rosters would give 2, which RosterProblem reports as a
                // duplicate.
                ++rosters.league[p.AsText()];
            } else {
                rosters.allStars.insert(p.AsText());
            }
        }
    }
    return {};
}

std::string RosterProblem(const Rosters& rosters) {
    for (const auto& [key, count] : rosters.league) {
        if (count != 1) {
            return "key " + HexOf(key) + " is on " + std::to_string(count) + " lines or slots";
        }
        if (rosters.allStars.contains(key)) {
            return "key " + HexOf(key) + " is both a league player and an all-star";
        }
    }
    return {};
}

} // namespace rinkwright::testing
