/*
 * Converts one team's lines between the bytes of the team file and the parts the season tools
 * handle, and gathers the names shown for its squad lines. Lineup and Spare cut a record after
 * byte 54 and From joins the two parts at the same place, so the three must agree on that
 * boundary. The readers hand a failed read on to their caller as its error, and the writer takes
 * both copies from one record, so a write gives them the same bytes.
 */
#include "rinkwright/season/lines_record.h"

#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>

namespace rinkwright {
namespace {
constexpr std::size_t kShortestDisplayName = 4;
} // namespace

std::array<std::uint8_t, lines_byte::kLineup> LinesRecord::Lineup() const {
    std::array<std::uint8_t, lines_byte::kLineup> out{};
    std::copy_n(bytes.begin(), out.size(), out.begin());
    return out;
}

std::array<std::uint8_t, lines_byte::kSpareCount> LinesRecord::Spare() const {
    std::array<std::uint8_t, lines_byte::kSpareCount> out{};
    std::copy_n(bytes.begin() + lines_byte::kLineup, out.size(), out.begin());
    return out;
}

LinesRecord LinesRecord::From(const std::array<std::uint8_t, lines_byte::kLineup>& lineup,
                              const std::array<std::uint8_t, lines_byte::kSpareCount>& spare) {
    LinesRecord r;
    std::copy(lineup.begin(), lineup.end(), r.bytes.begin());
    std::copy(spare.begin(), spare.end(), r.bytes.begin() + lines_byte::kLineup);
    return r;
}

Result<LinesRecord> ReadLinesRecord(const ByteReader& teamFile, int team) {
    auto block = ReadLinesBlock(teamFile, team);
    if (!block) {
        return block.error();
    }
    return LinesRecord{*block};
}

Result<LinesCopies> ReadLinesCopies(const ByteReader& teamFile, int team) {
    // One request covers both copies, so a failure returns before either half of the result is
    // filled.
    auto both = teamFile.At(team_layout::BytePosition(team, team_layout::kLinesByte),
                            2 * team_layout::kLinesSize, "the two copies of a lines record");
    if (!both) {
        return both.error();
    }
    LinesCopies c;
    std::copy_n(both->begin(), team_layout::kLinesSize, c.first.bytes.begin());
    std::copy_n(both->begin() + team_layout::kLinesSize, team_layout::kLinesSize,
                c.second.bytes.begin());
    return c;
}

Status WriteLinesRecord(const SetFiles& set, int team, const LinesRecord& lines) {
    return set.Write(SetFile::Team, team_layout::BytePosition(team, team_layout::kLinesByte),
                     lines.Twice());
}

LineNames BuildLineNames(const LoadedTeam& team) {
    LineNames names;
    for (int line = 1; line <= team_layout::kSquadLines; ++line) {
        const int row = team.squad[line];
        if (row == kScratchRow) {
            continue;
        }
        const PlayerRow& p = team.table[row];
        LineName& n = names[static_cast<std::size_t>(line - 1)];
        n.firstName = p.texts[text::kFirstName].bytes();
        n.lastName = p.texts[text::kLastName].bytes();
        n.team = p.fields[field::kTeam];
        n.number = p.fields[field::kNumber];
        n.position = p.fields[field::kPosition];
        n.displayName = std::to_string(n.number) + " " + n.lastName;
        // The blank counts too: 7 with Li has 4 characters and stays, while 12 with an empty last
        // name has 3 and is cleared.
        if (n.displayName.size() < kShortestDisplayName) {
            n.displayName.clear();
        }
    }
    return names;
}

} // namespace rinkwright
