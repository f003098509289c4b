#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"

namespace rinkwright {

// The bytes of the files a team is read from.
struct TeamFiles {
    Bytes pointer;
    Bytes team;
    Bytes farm;
    Bytes key;
    Bytes attribute;
    Bytes career;
    Bytes season;
    // Names for messages, e.g. "ABCDEkey.db".
    std::string pointerName = "pnt.db", teamName = "tem.db", farmName = "frm.db",
                keyName = "key.db", attributeName = "att.db", careerName = "car.db",
                seasonName = "sea.db";
};

Result<TeamFiles> ReadTeamFiles(const SetFiles& set);

// The same files as views into bytes held elsewhere (the open set's own copies), so that
// a load copies nothing it does not keep.
struct TeamFileViews {
    ByteView pointer, team, farm, key, attribute, career, season;
    std::string pointerName = "pnt.db", teamName = "tem.db", farmName = "frm.db",
                keyName = "key.db", attributeName = "att.db", careerName = "car.db",
                seasonName = "sea.db";

    TeamFileViews() = default;
    explicit TeamFileViews(const TeamFiles& f);
};
Result<TeamFileViews> ViewTeamFiles(const SetFiles& set);

// Reads team `team` (0..27) into `into`: the free pointer, squad lines 1..28 into rows
// 1..28, the occupied farm slots packed into rows 29 onward, each player's key,
// attribute, career and season records. Row 0 and the outgoing rows keep their contents.
// Every pointer must lie inside its file; if anything is missing `into` is left
// untouched, so a half-read team can never be saved over the good one.
Status LoadTeam(const TeamFileViews& files, int team, LoadedTeam& into);
Status LoadTeam(const TeamFiles& files, int team, LoadedTeam& into);
Status LoadTeam(const SetFiles& set, int team, LoadedTeam& into);

// Reads one player's records into a row, as a load does.
Status ReadPlayerInto(const TeamFileViews& files, const Pointer& key, PlayerRow& row);
Status ReadPlayerInto(const TeamFiles& files, const Pointer& key, PlayerRow& row);

struct CurrentGameInfo {
    int currentGame = 0; // sum of the team's two game counters
    int statsView = 1;   // 1 before the first game, 3 during the season, 4 after game 84
};

Result<CurrentGameInfo> ReadCurrentGame(const SetFiles& set, int team);
CurrentGameInfo CurrentGameFromCount(int currentGame);

} // namespace rinkwright
