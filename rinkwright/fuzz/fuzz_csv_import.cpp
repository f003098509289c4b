// A spreadsheet imported into a team of the league, the input being the sheet's bytes:
// a sheet with any problem changes nothing; an accepted one holds every changed field to
// the editors' limits and every name to its record, exports and imports again as no
// change, and saves a team that reads back with exactly those names and values.
#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/team_csv.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/testing/scripted_dialogs.h"

namespace rinkwright::fuzz {
namespace {

// The team the seeds were exported from.
constexpr int kTeam = 1;

std::vector<int> LiveRows(const LoadedTeam& t) {
    std::vector<int> rows;
    for (int row : t.squad.rows) {
        if (row != 0) {
            rows.push_back(row);
        }
    }
    for (int row : t.farm.rows) {
        if (row != 0) {
            rows.push_back(row);
        }
    }
    return rows;
}

void RequireWithinLimits(const PlayerRow& before, const PlayerRow& after) {
    const bool goalie = before.IsGoalie();
    for (const EditableField& f : EditableFields()) {
        const int n = f.FieldOf(goalie);
        if (n < 0 || before.fields[static_cast<std::size_t>(n)] ==
                         after.fields[static_cast<std::size_t>(n)]) {
            continue;
        }
        Require(ParseFieldValue(f, std::to_string(after.fields[static_cast<std::size_t>(n)]))
                    .value.has_value(),
                "a changed " + std::string(f.name) + " is inside the editors' limits");
    }
    for (int t = 0; t < kTextFields; ++t) {
        const auto i = static_cast<std::size_t>(t);
        if (t == text::kFirstName || t == text::kLastName) {
            const std::size_t width =
                t == text::kFirstName ? key_layout::kFirstNameWidth : key_layout::kLastNameWidth;
            Require(before.texts[i] == after.texts[i] ||
                        (after.texts[i].bytes().size() <= width &&
                         after.texts[i].bytes().find('\0') == std::string::npos),
                    "a changed name fits its record");
        } else {
            Require(before.texts[i] == after.texts[i], "an import changes no pointer");
        }
    }
    for (int f = 0; f < kIntegerFields; ++f) {
        const auto i = static_cast<std::size_t>(f);
        const bool editable = [&] {
            for (const EditableField& e : EditableFields()) {
                if (e.FieldOf(goalie) == f) {
                    return true;
                }
            }
            return false;
        }();
        Require(editable || before.fields[i] == after.fields[i],
                "an import changes only editable fields");
    }
}

// The sheet to import: the input's bytes as they are or, when the input starts with
// kEditMode, the team's own export with cells the input rewrites, so that most sheets get
// past the header and the apply step and the save see many more edits.
constexpr std::string_view kEditMode = "EDIT\n";

std::string Sheet(const LoadedTeam& loaded, const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (raw.substr(0, kEditMode.size()) != kEditMode) {
        return std::string(raw);
    }
    FuzzedDataProvider input(data + kEditMode.size(), size - kEditMode.size());
    auto table = ReadCsv(TeamCsv(kTeam, loaded));
    Require(table.ok() && table->rows.size() > 1, "the team's own export reads");
    auto& rows = table->rows;
    const int edits = input.ConsumeIntegralInRange(1, 8);
    for (int i = 0; i < edits && input.remaining_bytes() > 0; ++i) {
        auto& row = rows[input.ConsumeIntegralInRange<std::size_t>(1, rows.size() - 1)];
        row[input.ConsumeIntegralInRange<std::size_t>(0, row.size() - 1)] =
            input.ConsumeRandomLengthString(24);
    }
    std::string text;
    for (const auto& row : rows) {
        text += CsvRecord(row);
    }
    return text;
}

} // namespace

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    MemoryFiles& files = FreshLeagueFiles();
    const SetFiles set(files, SetDatabasePath());
    Outcome outcome;
    LoadedTeam loaded;
    const Status load = LoadTeam(set, kTeam, loaded);
    Require(load.ok(), "the undamaged league loads");

    const std::string sheet = Sheet(loaded, data, size);
    const CsvImport result = ImportTeamCsv(kTeam, loaded, sheet);
    if (!result.problems.empty()) {
        Require(result.edited.table.rows == loaded.table.rows, "a refused sheet changes nothing");
        for (const CsvProblem& p : result.problems) {
            Require(!Describe(p).empty(), "every problem is worded");
        }
        outcome.push_back({"import", Fail(Describe(result.problems.front()))});
        return outcome;
    }
    const std::vector<int> live = LiveRows(loaded);
    for (int row = 0; row < kPlayerRows; ++row) {
        const bool isLive = std::find(live.begin(), live.end(), row) != live.end();
        Require(isLive || result.edited.table[row] == loaded.table[row],
                "only the team's players change");
        RequireWithinLimits(loaded.table[row], result.edited.table[row]);
    }
    Require(result.changes.empty() == (result.edited.table.rows == loaded.table.rows),
            "every change is reported, and only changes");
    const CsvImport again = ImportTeamCsv(kTeam, result.edited, TeamCsv(kTeam, result.edited));
    Require(again.problems.empty() && again.changes.empty(),
            "an accepted sheet exports and imports again as no change");
    outcome.push_back({"import", Ok()});
    if (result.changes.empty()) {
        return outcome;
    }

    LoadedTeam edited = result.edited;
    ui::testing::ScriptedDialogs dialogs;
    const SaveResult saved = SaveTeam(set, kTeam, edited, {}, dialogs);
    if (!saved.written) {
        outcome.push_back(
            {"save", Fail(dialogs.Records().empty() ? std::string("not saved")
                                                    : dialogs.Records().back().text)});
        return outcome;
    }
    LoadedTeam reloaded;
    Require(LoadTeam(set, kTeam, reloaded).ok(), "a saved import reads back");
    for (int row : live) {
        const PlayerRow& want = result.edited.table[row];
        const PlayerRow& got = reloaded.table[row];
        Require(got.texts[text::kFirstName] == want.texts[text::kFirstName] &&
                    got.texts[text::kLastName] == want.texts[text::kLastName],
                "the names read back as imported");
        // A player who changed between skater and goalie is read with the other layout.
        if (want.IsGoalie() != loaded.table[row].IsGoalie()) {
            continue;
        }
        for (const EditableField& f : EditableFields()) {
            const int n = f.FieldOf(want.IsGoalie());
            // A fighting level of 0 is written as the game's own stand-in.
            if (n < 0 || n == field::kFighting) {
                continue;
            }
            Require(got.fields[static_cast<std::size_t>(n)] ==
                        want.fields[static_cast<std::size_t>(n)],
                    "the imported " + std::string(f.name) + " reads back");
        }
    }
    outcome.push_back({"save", Ok()});
    return outcome;
}

} // namespace rinkwright::fuzz
