/*
 * Closes a season over in-memory copies of five files: team season figures move into the team
 * history, players' season figures into their career records, and the moved bytes are zeroed.
 * RollSeasonOver handles the teams first, then the players that each team's squad and farm
 * pointers lead to, passing them to RollPlayer, which writes through Put. The byte version changes
 * a private copy and hands it over at the end; the path version wraps it with reading and writing
 * the disk files.
 */
#include "rinkwright/frame/records/season_rollover.h"

#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/statistics_layout.h"
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>
#include <array>

namespace rinkwright {
namespace {

// The zeros every cleared block and record is written from: a roll-over clears a thousand
// records, and none needs a buffer of its own.
constexpr std::size_t kMostCleared =
    std::max({team_layout::kSeasonBlockSize, team_layout::kSeasonDataSize,
              statistics_layout::kRollOverSkaterBytes, statistics_layout::kRollOverGoalieBytes});
constexpr std::array<std::uint8_t, kMostCleared> kZeros{};

// `count` may be at most kMostCleared, the size of the zero array the returned view looks into.
ByteView Zeros(std::size_t count) {
    return ByteView(kZeros).first(count);
}

// Overwrites `count` bytes at a 1-based position inside `file`; refuses anything that
// would not lie wholly inside it except a record that ends past the end of the file,
// which grows it (a skater's career record is written 40 bytes long).
Status Put(Bytes& file, std::string_view name, std::uint64_t position, ByteView bytes) {
    // In a 100-byte file, 40 bytes at position 81 grow it to 120, position 101 appends, and 102 is
    // refused.
    if (position < 1 || position - 1 > file.size()) {
        return Fail(std::string(name) + ": cannot write " + std::to_string(bytes.size()) +
                    " bytes at position " + std::to_string(position) +
                    ", past the end of the file (" + std::to_string(file.size()) + " bytes)");
    }
    const auto at = static_cast<std::size_t>(position - 1);
    if (file.size() < at + bytes.size()) {
        // The resize may move the vector's storage, so `bytes` must not be a view of `file`
        // itself.
        file.resize(at + bytes.size(), 0);
    }
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return Ok();
}

Status RollPlayer(RollOverScratch& s, const ByteReader& season, const Pointer& p) {
    const ByteReader key(s.key, "the key file");
    auto record = key.At(p.Position(), key_layout::kRecordSize, "a key record");
    if (!record) {
        return record.error();
    }
    // The record is changed in a local array, so the key copy stays as it was until the season
    // record has been read.
    std::array<std::uint8_t, key_layout::kRecordSize> rewritten;
    std::copy(record->begin(), record->end(), rewritten.begin());
    rewritten[key_layout::kInjuryByte - 1] = 0;
    const bool goalie = rewritten[key_layout::kPositionByte - 1] == key_layout::kGoalie;
    // A pointer takes three bytes in the key record; the fourth is filled with zero.
    const Pointer career{{rewritten[40], rewritten[41], rewritten[42], 0}};
    const Pointer current{{rewritten[44], rewritten[45], rewritten[46], 0}};
    const std::size_t n =
        goalie ? statistics_layout::kRollOverGoalieBytes : statistics_layout::kRollOverSkaterBytes;
    // Read from the set's season file, not from s.season: a player reached by two pointers is then
    // moved twice with the same figures, where the scratch copy would already give zeros.
    auto moved = season.At(current.Position(), n, "a season record");
    if (!moved) {
        return moved.error();
    }
    if (auto st = Put(s.key, "the key file", p.Position(), rewritten); !st) {
        return st;
    }
    if (auto st = Put(s.career, "the career file", career.Position(), *moved); !st) {
        return st;
    }
    return Put(s.season, "the season file", current.Position(), Zeros(n));
}

} // namespace

Status RollSeasonOver(RollOverScratch& scratch, ByteView setFarm, ByteView setSeason) {
    using namespace team_layout;
    // Changes go to a copy, so an early return at any step below leaves the caller's bytes
    // untouched.
    RollOverScratch s = scratch;
    const ByteReader farm(setFarm, "the farm file");
    const ByteReader season(setSeason, "the season file");

    for (int k = 0; k < kLeagueTeams; ++k) {
        const ByteReader team(s.team, "the team file");
        auto block =
            team.At(BytePosition(k, kSeasonBlockByte), kSeasonBlockSize, "a team's season block");
        if (!block) {
            return block.error();
        }
        // The block is a view of the team copy, and the history copy is another vector.
        if (auto st = Put(s.teamHistory, "the team-history file",
                          statistics_layout::team_history::RecordPosition(k), *block);
            !st) {
            return st;
        }
        // Zeroing has to follow the copy into the history, because `block` looks at these same
        // bytes. At() has shown that they lie inside the file, so Put does not resize the vector
        // and the `team` reader stays usable.
        if (auto st = Put(s.team, "the team file", BytePosition(k, kSeasonBlockByte),
                          Zeros(kSeasonBlockSize));
            !st) {
            return st;
        }
        // The bytes in `data` are not used: the check refuses a file too short for this block,
        // which Put would otherwise lengthen.
        if (auto data =
                team.At(BytePosition(k, kSeasonDataByte), kSeasonDataSize, "a team's season data");
            !data) {
            return data.error();
        }
        if (auto st = Put(s.team, "the team file", BytePosition(k, kSeasonDataByte),
                          Zeros(kSeasonDataSize));
            !st) {
            return st;
        }
    }

    for (int k = 0; k < kLeagueTeams; ++k) {
        auto squad = ReadSquadPointers(ByteReader(s.team, "the team file"), k);
        if (!squad) {
            return squad.error();
        }
        auto farmed = ReadFarmPointers(farm, k);
        if (!farmed) {
            return farmed.error();
        }
        std::vector<Pointer> players(squad->begin(), squad->end());
        players.insert(players.end(), farmed->begin(), farmed->end());
        for (const Pointer& p : players) {
            if (p.IsEmptyAtRollOver()) {
                continue;
            }
            if (auto st = RollPlayer(s, season, p); !st) {
                return st;
            }
        }
    }
    scratch = std::move(s);
    return Ok();
}

Status RollSeasonOver(FileAccess& files, const RollOverPaths& paths,
                      const std::filesystem::path& setFarm,
                      const std::filesystem::path& setSeason) {
    RollOverScratch s;
    // One table pairs each path with its buffer, so the reading and writing loops go through the
    // same files in the same order.
    const std::pair<const std::filesystem::path*, Bytes*> parts[] = {
        {&paths.key, &s.key},
        {&paths.teamHistory, &s.teamHistory},
        {&paths.career, &s.career},
        {&paths.team, &s.team},
        {&paths.season, &s.season}};
    for (const auto& [path, bytes] : parts) {
        auto read = files.ReadAll(*path);
        if (!read) {
            return read.error();
        }
        *bytes = std::move(*read);
    }
    auto farm = files.ReadAll(setFarm);
    if (!farm) {
        return farm.error();
    }
    auto season = files.ReadAll(setSeason);
    if (!season) {
        return season.error();
    }
    if (auto st = RollSeasonOver(s, *farm, *season); !st) {
        return st;
    }
    for (const auto& [path, bytes] : parts) {
        if (auto st = files.WriteAll(*path, *bytes); !st) {
            return st;
        }
    }
    return Ok();
}

} // namespace rinkwright
