// A team's lines block as "&Sort by position" reads it, with bytes the input chooses,
// over a team file that may also be cut, patched or grown elsewhere: the sort keeps every
// squad player, writes the block twice and the team back only when it can be saved, and
// the team reads back afterwards.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <algorithm>
#include <vector>

namespace rinkwright::fuzz {

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    using namespace team_layout;
    FuzzedDataProvider input(data, size);
    const int team = input.ConsumeIntegralInRange(0, kTeams - 1);
    MemoryFiles& files = FreshLeagueFiles();
    Bytes& teamFile = files.Change(SetKey(SetFile::Team));
    const auto lines = input.ConsumeBytes<std::uint8_t>(kLinesSize);
    std::copy(lines.begin(), lines.end(),
              teamFile.begin() + static_cast<std::ptrdiff_t>(BytePosition(team, kLinesByte) - 1));
    if (input.ConsumeBool()) {
        Damage(input, teamFile);
    }

    const SetFiles set(files, SetDatabasePath());
    Outcome outcome;
    LoadedTeam loaded;
    const Status load = LoadTeam(set, team, loaded);
    outcome.push_back({"load", load});
    if (!load) {
        return outcome;
    }
    const auto squadRows = [](const LoadedTeam& t) {
        std::vector<int> rows;
        for (int line = 1; line <= kSkaterLines; ++line) {
            rows.push_back(t.squad[line]);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const std::vector<int> before = squadRows(loaded);
    const Bytes teamBefore = files.Change(MemoryFiles::Key(set.Path(SetFile::Team)));

    ui::testing::ScriptedDialogs dialogs;
    const SortResult sorted = SortByPosition(set, team, loaded, SaveSelection{}, dialogs);
    Require(squadRows(loaded) == before, "sorting keeps every squad player");
    const Bytes& teamAfter = files.Change(MemoryFiles::Key(set.Path(SetFile::Team)));
    if (!sorted.saved) {
        outcome.push_back(
            {"sort", Fail(dialogs.Records().empty() ? std::string("not saved")
                                                    : dialogs.Records().back().text)});
        // Only a save that fails after the lines block went out leaves a trace.
        Require(sorted.reselectTeam || teamAfter == teamBefore, "a refused sort writes nothing");
        return outcome;
    }
    const auto at = static_cast<std::ptrdiff_t>(BytePosition(team, kLinesByte) - 1);
    Require(teamAfter.size() >= static_cast<std::size_t>(at) + 2 * kLinesSize &&
                std::equal(teamAfter.begin() + at, teamAfter.begin() + at + kLinesSize,
                           teamAfter.begin() + at + kLinesSize),
            "the lines block is written twice");
    LoadedTeam reloaded;
    const Status again = LoadTeam(set, team, reloaded);
    Require(again.ok(), "a sorted team reads back");
    Require(squadRows(reloaded).size() == before.size(), "the sorted squad reads back whole");
    outcome.push_back({"sort", Ok()});
    return outcome;
}

} // namespace rinkwright::fuzz
