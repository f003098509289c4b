#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/result.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A team as a spreadsheet: one row per occupied squad line and farm slot, the editable
// fields under the names `set` takes, then the columns a person reads beside them. And
// back: a sheet's changed cells applied to the loaded team, each through the editors'
// limits, or every problem of the sheet and no change at all.
//
// The text is UTF-8 with a byte-order mark, RFC 4180 quoting and CR LF line ends. The
// mark is what tells Excel the file is UTF-8 (without it, it reads the ANSI code page and
// garbles every accent). LibreOffice reads the mark as text unless it is told the file is
// UTF-8, as its import asks anyway, and then drops it; so do most CSV readers.
// The reader takes the file with or without the mark and with LF line ends as well, as
// a spreadsheet may write it back.

namespace rinkwright {

// RFC 4180 records; a record's cells are UTF-8. `rows[i]` starts on row i + 1 as a
// spreadsheet counts them.
struct CsvTable {
    std::vector<std::vector<std::string>> rows;
};

// Refuses a text that is not UTF-8, a quote inside an unquoted cell, text after a closing
// quote and a quoted cell that never ends, naming the row.
Result<CsvTable> ReadCsv(std::string_view text);

// One record, quoted where RFC 4180 needs it, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& cells);

// The byte-order mark, the header and the team's rows.
std::string TeamCsv(int team, const LoadedTeam& loaded);
// The byte-order mark with the header record, and the team's rows alone (several teams in
// one file share one header).
std::string TeamCsvHeader();
std::string TeamCsvRows(int team, const LoadedTeam& loaded);

// What importing a sheet would do.
struct CsvChange {
    std::string player; // "line 3 (Ann Able)"; "BOS line 3 (Ann Able)" for several teams
    std::string field;  // the column
    std::string before, after;
};
struct CsvProblem {
    int row = 0; // as a spreadsheet counts them, the header being row 1; 0 for the file
    std::string column;
    std::string value;
    std::string reason;
};
struct CsvImport {
    LoadedTeam edited; // the loaded team with every change applied
    std::vector<CsvChange> changes;
    std::vector<CsvProblem> problems; // any problem: nothing may be saved
};
// Into team `team` alone: a row for any other team is a problem.
CsvImport ImportTeamCsv(int team, const LoadedTeam& loaded, std::string_view text);

// Into the teams loaded in `teams` (by team index, 0..27), each row into its own team.
struct LeagueCsvImport {
    std::map<int, LoadedTeam> edited; // the teams of `teams` with every change applied
    std::vector<CsvChange> changes;
    std::vector<CsvProblem> problems;
};
LeagueCsvImport ImportLeagueCsv(const std::map<int, LoadedTeam>& teams, std::string_view text);

// "row 4, column speed, value "90": speed takes 0 to 15, not "90"".
std::string Describe(const CsvProblem& problem);

} // namespace rinkwright
