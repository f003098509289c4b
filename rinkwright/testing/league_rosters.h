#pragma once

#include "rinkwright/frame/records/bytes.h"

#include <map>
#include <set>
#include <string>

namespace rinkwright::testing {

// The key pointers of the 26 league teams' squads and farms, each with how often it occurs,
// and those of the all-star squads.
struct Rosters {
    std::map<std::string, int> league;
    std::set<std::string> allStars;
};

// Adds the pointer lists of every team to `rosters`. Empty when they all read, else why not.
std::string CountRosters(const ByteReader& teamFile, const ByteReader& farmFile, Rosters& rosters);

// Empty when every league player stands on one line or slot and none is also an all-star,
// else why not.
std::string RosterProblem(const Rosters& rosters);

} // namespace rinkwright::testing
