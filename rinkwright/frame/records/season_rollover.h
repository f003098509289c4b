#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/set_files.h"

#include <filesystem>

namespace rinkwright {

// The bytes of the roll-over's scratch copies, all taken from the set's current files.
struct RollOverScratch {
    Bytes key;
    Bytes teamHistory;
    Bytes career;
    Bytes team;
    Bytes season;
};

// Moves the season into history in the scratch copies: each league team's season block
// into the team history (then zeroed with the 460-byte season data), and for every squad
// and farm player below the roll-over limit the first 40 (goalie 44) bytes of his season
// record into his career record, zeroed in the season copy, with key byte 60 set to 0.
// Season records are read from `setSeason` (the set's own "sea.db"), farm pointers from
// `setFarm`. On failure `scratch` is left exactly as it was.
Status RollSeasonOver(RollOverScratch& scratch, ByteView setFarm, ByteView setSeason);

struct RollOverPaths {
    std::filesystem::path key;
    std::filesystem::path teamHistory;
    std::filesystem::path career;
    std::filesystem::path team;
    std::filesystem::path season;
};

// The same over scratch files on disk: reads them all, rolls over, and writes them back
// only when every read and every record was in place.
Status RollSeasonOver(FileAccess& files, const RollOverPaths& scratch,
                      const std::filesystem::path& setFarm, const std::filesystem::path& setSeason);

} // namespace rinkwright
