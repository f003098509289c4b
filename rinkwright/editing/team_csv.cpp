/*
 * Turns loaded teams into spreadsheet CSV and takes an edited sheet back as a set of changes. One
 * column table drives both directions: the export writes the header and the rows from it, and the
 * import matches the header against it. Each imported cell is compared with the text the export
 * would write for the unedited player, so only cells that differ are parsed and stored. Edits go
 * into a copy of the teams while the originals stay the reference for each comparison. Problems
 * are collected rather than stopping at the first bad row, and a single one discards the edits of
 * the whole sheet.
 */
#include "rinkwright/editing/team_csv.h"

#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/field_names.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/frame/records/cp1252.h"

#include <algorithm>
#include <map>
#include <set>

namespace rinkwright {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The suffix is part of the column name, so the import expects it in the header as well.
constexpr std::string_view kReadOnly = " (read-only)";

// Where the first byte that is not part of valid UTF-8 is; npos when there is none.
std::size_t FirstNonUtf8(std::string_view text) {
    // Walks one character at a time. The lead byte sets the sequence length and the smallest code
    // point that length may carry; a length of 0 marks a byte that cannot start a character.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t least = 0;
        char32_t c = b;
        if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            least = 0x10000;
            c = b & 0x07;
        } else if (b >= 0xE0) {
            length = b <= 0xEF ? 3 : 0;
            least = 0x800;
            c = b & 0x0F;
        } else if (b >= 0xC2) {
            length = 2;
            least = 0x80;
            c = b & 0x1F;
        } else if (b >= 0x80) {
            length = 0;
        }
        // The length test comes before the inner loop reads ahead, so a sequence cut off by the
        // end of the text is reported instead of being read past the end.
        if (length == 0 || i + length > text.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, surrogates and values above the Unicode range. For example, E0
        // 80 80 has the right shape but decodes to 0, which is below the 0x800 a three-byte form
        // must reach.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Runs before the text is split into records, so it counts line feeds up to the offset. With no
// line feed before it, the byte is in row 1.
int RowOf(std::string_view text, std::size_t offset) {
    int row = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        row += text[i] == '\n' ? 1 : 0;
    }
    return row;
}

// The kind decides both what Cell writes and whether ApplyCell accepts a change: First, Last and
// Editable can be changed.
enum class ColumnKind { Team, Line, Player, First, Last, Editable, Shown, Height, Statistic };

struct Column {
    std::string name;
    ColumnKind kind;
    const EditableField* field = nullptr; // Editable, Shown
    int skaterStatistic = -1;             // Statistic: the field of a skater, of a goalie
    int goalieStatistic = -1;
};

// Recognises a rating by its shape, no codes and the range 0 to 15. A new editable field of that
// shape therefore also gains a "shown" column.
bool IsRating(const EditableField& f) {
    return f.codes.empty() && f.lowest == 0 && f.highest == 15;
}

// The order of the add calls is the column order of the export. The import finds columns by name,
// so moving one here does not affect reading, while renaming one makes sheets with the old header
// fail.
std::vector<Column> BuildColumns() {
    std::vector<Column> columns;
    const auto add = [&columns](std::string name, ColumnKind kind, const EditableField* f = nullptr,
                                int skater = -1, int goalie = -1) {
        columns.push_back({std::move(name), kind, f, skater, goalie});
    };
    add("team" + std::string(kReadOnly), ColumnKind::Team);
    add("line", ColumnKind::Line);
    add("player" + std::string(kReadOnly), ColumnKind::Player);
    add("first", ColumnKind::First);
    add("last", ColumnKind::Last);
    for (const EditableField& f : EditableFields()) {
        // The column keeps the address of the table entry, so EditableFields() has to refer to
        // storage that outlives the column table.
        add(std::string(f.name), ColumnKind::Editable, &f);
    }
    add("height shown" + std::string(kReadOnly), ColumnKind::Height);
    for (const EditableField& f : EditableFields()) {
        if (IsRating(f) || f.name == "fighting") {
            add(std::string(f.name) + " shown" + std::string(kReadOnly), ColumnKind::Shown, &f);
        }
    }
    // Each statistics view: the skater's columns, then those only a goalie has.
    std::vector<std::string> views;
    // Collects each distinct view name once, in field order, skipping fields that belong to no
    // view.
    for (int f = field::kFirstSeason; f < kIntegerFields; ++f) {
        const std::string view(StatisticsViewOf(f, false));
        if (!view.empty() && std::find(views.begin(), views.end(), view) == views.end()) {
            views.push_back(view);
        }
    }
    // The field that holds a statistics column's value for one kind of player; -1 for none.
    const auto statisticOf = [](const std::string& view, const std::string& label, bool goalie) {
        for (int f = field::kFirstSeason; f < kIntegerFields; ++f) {
            if (StatisticsViewOf(f, goalie) == view && FieldLabel(f, goalie) == label) {
                return f;
            }
        }
        return -1;
    };
    for (const std::string& view : views) {
        std::set<std::string> seen;
        // Skaters go first, so labels both kinds share take the skater's place and the goalie pass
        // adds just the labels not yet seen. A shared label becomes one column that may read a
        // different field for each kind; a label one kind lacks gets -1 there and exports as an
        // empty cell.
        for (bool goalie : {false, true}) {
            for (int f = field::kFirstSeason; f < kIntegerFields; ++f) {
                if (StatisticsViewOf(f, goalie) != view) {
                    continue;
                }
                const std::string label = FieldLabel(f, goalie);
                if (seen.insert(label).second) {
                    add(view + ": " + label + std::string(kReadOnly), ColumnKind::Statistic,
                        nullptr, statisticOf(view, label, false), statisticOf(view, label, true));
                }
            }
        }
    }
    return columns;
}

const std::vector<Column>& Columns() {
    // Built once, on the first call. Positions in this vector also index the `where` vector of the
    // import, so the table must not change afterwards.
    static const std::vector<Column> columns = BuildColumns();
    return columns;
}

std::string LineLabel(int line) {
    return line <= SquadLines::size() ? std::to_string(line)
                                      : "F" + std::to_string(line - SquadLines::size());
}

// Squad lines 1..28, farm slots as 29..92; 0 for a text that names neither.
int LineFromLabel(std::string_view label) {
    const bool farm = !label.empty() && (label[0] == 'F' || label[0] == 'f');
    const std::string_view digits = farm ? label.substr(1) : label;
    // At most two digits and no leading zero, so "07" and "100" are turned down and the stoi below
    // can neither throw nor overflow.
    if (digits.empty() || digits.size() > 2 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos || digits[0] == '0') {
        return 0;
    }
    const int n = std::stoi(std::string(digits));
    const int highest = farm ? FarmSlots::size() : SquadLines::size();
    // "29" without the F is above the 28 squad lines and gives 0, while "F64" gives 28 + 64 = 92.
    if (n > highest) {
        return 0;
    }
    return farm ? SquadLines::size() + n : n;
}

// Expects a line from 1 to 92 and does not check it. An empty line yields kScratchRow, which
// callers test before using the row.
int RowAt(const LoadedTeam& loaded, int line) {
    return line <= SquadLines::size() ? loaded.squad[line] : loaded.farm[line - SquadLines::size()];
}

// The space is added only between two non-empty parts. The import compares this exact text to
// identify a player, so a change of format here stops older sheets from matching.
std::string NameText(const PlayerRow& row) {
    std::string name = Utf8Of(row.texts[text::kFirstName]);
    const std::string last = Utf8Of(row.texts[text::kLastName]);
    if (!last.empty()) {
        name += (name.empty() ? "" : " ") + last;
    }
    return name;
}

int Value(const PlayerRow& row, int f) {
    return row.fields[static_cast<std::size_t>(f)];
}

// The import compares file cells with this output as text, so what is written here is also the
// definition of an unchanged cell. A field that the player's kind does not have is an empty cell,
// not 0.
std::string Cell(const Column& c, int team, int line, const PlayerRow& row) {
    const bool goalie = row.IsGoalie();
    switch (c.kind) {
    case ColumnKind::Team:
        // Team indexes start at 0 and the abbreviation table is addressed from 1; TeamOf makes the
        // same shift in reverse.
        return std::string(TeamNameTable::Abbreviation(team + 1));
    case ColumnKind::Line:
        return LineLabel(line);
    case ColumnKind::Player:
        return NameText(row);
    case ColumnKind::First:
        return Utf8Of(row.texts[text::kFirstName]);
    case ColumnKind::Last:
        return Utf8Of(row.texts[text::kLastName]);
    case ColumnKind::Editable: {
        const int f = c.field->FieldOf(goalie);
        return f < 0 ? "" : std::to_string(Value(row, f));
    }
    case ColumnKind::Shown: {
        const int f = c.field->FieldOf(goalie);
        if (f < 0) {
            return "";
        }
        return f == field::kFighting ? std::to_string(FightingShown(Value(row, f)))
                                     : RatingText(Value(row, f));
    }
    case ColumnKind::Height: {
        // Feet'inches: "6-1" would be taken for a date by a spreadsheet.
        const int inches = Value(row, field::kHeight);
        // 73 inches gives 6'1.
        return std::to_string(inches / 12) + "'" + std::to_string(inches % 12);
    }
    case ColumnKind::Statistic: {
        const int f = goalie ? c.goalieStatistic : c.skaterStatistic;
        return f < 0 ? "" : std::to_string(Value(row, f));
    }
    }
    return "";
}

// Checks the header against the columns; the position of each column in the file.
std::vector<std::size_t> MatchHeader(const std::vector<std::string>& header,
                                     std::vector<CsvProblem>& problems) {
    const auto& columns = Columns();
    std::map<std::string, std::size_t> known;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        known.emplace(columns[i].name, i);
    }
    // header.size() stands for "not found", since it is one past the last valid position. The
    // result may be used as an index only when no problem was added, because a missing column
    // keeps that value.
    std::vector<std::size_t> where(columns.size(), header.size());
    for (std::size_t k = 0; k < header.size(); ++k) {
        // Names must match exactly, including case and the read-only suffix, but the columns may
        // stand in any order.
        const auto it = known.find(header[k]);
        if (it == known.end()) {
            problems.push_back({1, header[k], header[k], "no such column"});
        } else if (where[it->second] != header.size()) {
            problems.push_back({1, header[k], header[k], "the column is there twice"});
        } else {
            where[it->second] = k;
        }
    }
    // Runs after the whole header has been read, so one pass over the sheet reports unknown,
    // repeated and missing columns together.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (where[i] == header.size()) {
            problems.push_back({1, columns[i].name, "", "the column is missing"});
        }
    }
    return where;
}

// One changed cell of an editable column into `edited`; a problem when it is refused.
void ApplyCell(const Column& c, const std::string& cell, const PlayerRow& original,
               PlayerRow& edited, int rowNumber, const std::string& player, LeagueCsvImport& out) {
    // Asked of the original row, so the cells of one record all resolve against the same kind of
    // player whatever has already been written to `edited`.
    const bool goalie = original.IsGoalie();
    const auto refuse = [&](std::string reason) {
        out.problems.push_back({rowNumber, c.name, cell, std::move(reason)});
    };
    if (c.kind == ColumnKind::First || c.kind == ColumnKind::Last) {
        const bool first = c.kind == ColumnKind::First;
        const NameValue name = StorableName(cell, first);
        if (!name.name) {
            refuse(name.refusal);
            return;
        }
        edited.texts[first ? text::kFirstName : text::kLastName] = *name.name;
        // The text of a name column depends on neither team nor line, so zeros serve for both.
        out.changes.push_back({player, c.name, Cell(c, 0, 0, original), cell});
        return;
    }
    if (c.kind != ColumnKind::Editable) {
        const std::string held = Cell(c, 0, 0, original);
        refuse(held.empty() ? "the column is read-only and empty for this player"
                            : "the column is read-only; it holds " + held + " for this player");
        return;
    }
    // The same column can map to different fields for a goalie and a skater; a negative result
    // means this kind has no such field, and then only an empty cell is accepted.
    const int f = c.field->FieldOf(goalie);
    if (f < 0) {
        refuse(std::string("a ") + (goalie ? "goalie" : "skater") + " has no " + c.name +
               "; leave it empty");
        return;
    }
    const FieldValue value = ParseFieldValue(*c.field, cell);
    if (!value.value) {
        refuse(value.refusal);
        return;
    }
    // The cell text differed, but the number may not: if the parser takes another spelling of the
    // held value, no change is recorded.
    if (*value.value != Value(original, f)) {
        edited.fields[static_cast<std::size_t>(f)] = *value.value;
        out.changes.push_back(
            {player, c.name, std::to_string(Value(original, f)), std::to_string(*value.value)});
    }
}

} // namespace

Result<CsvTable> ReadCsv(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Checked over the whole text up front, so the parser below can work byte by byte: in valid
    // UTF-8, no byte of a multi-byte character equals a comma, a quote or a line break.
    if (const std::size_t bad = FirstNonUtf8(text); bad != std::string_view::npos) {
        return Fail("the file is not UTF-8 text (row " + std::to_string(RowOf(text, bad)) +
                    "); save it from the spreadsheet as CSV in UTF-8");
    }
    CsvTable table;
    std::vector<std::string> record;
    std::string cell;
    std::size_t i = 0;
    const auto fail = [&](const std::string& what) {
        // Counts finished records, so a line break inside a quoted cell does not advance the row
        // number.
        return Fail("row " + std::to_string(table.rows.size() + 1) + " of the file: " + what);
    };
    while (i < text.size()) {
        // A quote opens a quoted cell only as its first character. Within it commas and line
        // breaks are plain text, and a doubled quote stands for one quote.
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    return fail("a quoted cell never ends");
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') {
                    return fail("a quote inside a cell that does not start with one");
                }
                cell += text[i++];
            }
        }
        // The text ended without a line break; the cell and record still being built are added
        // after the loop.
        if (i == text.size()) {
            break;
        }
        if (text[i] == ',') {
            record.push_back(std::move(cell));
            cell.clear();
            ++i;
            if (i == text.size()) {
                break; // the last cell of the last record is empty
            }
            continue;
        }
        if (text[i] == '\r') {
            // An unquoted cell stops at a carriage return, so one without a line feed after it
            // ends up here and is refused.
            if (i + 1 >= text.size() || text[i + 1] != '\n') {
                return fail("a carriage return that does not end a line");
            }
            ++i;
        }
        // Only a quoted cell can leave another character here, as in "a"b, because an unquoted one
        // runs on to a separator.
        if (text[i] != '\n') {
            return fail("text after the closing quote of a cell");
        }
        ++i;
        // A blank line becomes a record of one empty cell. The import then refuses it for having
        // the wrong number of cells.
        record.push_back(std::move(cell));
        cell.clear();
        table.rows.push_back(std::move(record));
        // Both `cell` and `record` were moved from, which leaves their contents unspecified;
        // clearing them makes the next record start empty.
        record.clear();
    }
    // Picks up a last record without a line break. For the text "a," the loop leaves the record
    // holding "a" and an empty cell, and this adds that cell to give two. A text that ends in a
    // line feed leaves nothing over, so no extra record appears.
    if (!cell.empty() || !record.empty() || (i > 0 && text[i - 1] == ',')) {
        record.push_back(std::move(cell));
        table.rows.push_back(std::move(record));
    }
    return table;
}

std::string CsvRecord(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out += i == 0 ? "" : ",";
        const std::string& c = cells[i];
        // Quotes only the cells that need it: say "hi" is written as "say ""hi""", which ReadCsv
        // turns back into the same text.
        if (c.find_first_of(",\"\r\n") == std::string::npos) {
            out += c;
            continue;
        }
        out += '"';
        for (char ch : c) {
            out += ch == '"' ? "\"\"" : std::string(1, ch);
        }
        out += '"';
    }
    return out + "\r\n";
}

std::string TeamCsvHeader() {
    std::vector<std::string> names;
    for (const Column& c : Columns()) {
        names.push_back(c.name);
    }
    // The byte order mark belongs only at the very start of the text and lets spreadsheets
    // recognise UTF-8. As it comes with the header and not the rows, the rows of several teams can
    // follow one header.
    return std::string(kByteOrderMark) + CsvRecord(names);
}

std::string TeamCsvRows(int team, const LoadedTeam& loaded) {
    std::string out;
    for (int line = 1; line <= SquadLines::size() + FarmSlots::size(); ++line) {
        const int row = RowAt(loaded, line);
        // Empty lines are left out. The import does not miss them, because a line without a row in
        // the sheet simply keeps its player as he is.
        if (row == kScratchRow) {
            continue;
        }
        std::vector<std::string> cells;
        for (const Column& c : Columns()) {
            cells.push_back(Cell(c, team, line, loaded.table[row]));
        }
        out += CsvRecord(cells);
    }
    return out;
}

std::string TeamCsv(int team, const LoadedTeam& loaded) {
    return TeamCsvHeader() + TeamCsvRows(team, loaded);
}

namespace {

// The team index an abbreviation of the team column names; -1 for none.
int TeamOf(std::string_view abbreviation) {
    for (int t = 0; t < static_cast<int>(TeamNameTable::kEntries.size()); ++t) {
        // The comparison is exact, so the case of the letters matters.
        if (TeamNameTable::Abbreviation(t + 1) == abbreviation) {
            return t;
        }
    }
    return -1;
}

// Applies one record (`cells`, in the file's column order) to its team in `out`.
void ImportRecord(const std::vector<std::string>& cells, std::size_t headerSize,
                  const std::vector<std::size_t>& where, int rowNumber,
                  const std::map<int, LoadedTeam>& teams, std::set<std::pair<int, int>>& seen,
                  LeagueCsvImport& out) {
    const auto& columns = Columns();
    const auto cellOf = [&](ColumnKind kind) -> const std::string& {
        std::size_t i = 0;
        // Has no bound of its own: it ends because the kinds asked for below, Team, Line and
        // Player, are each in the column table.
        while (columns[i].kind != kind) {
            ++i;
        }
        return cells[where[i]];
    };
    const auto problem = [&](ColumnKind kind, std::string reason) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].kind == kind) {
                out.problems.push_back(
                    {rowNumber, columns[i].name, cells[where[i]], std::move(reason)});
                return;
            }
        }
    };
    // Must come before any use of cellOf or problem. The positions in `where` are all below the
    // header size, so equal sizes keep every lookup in `cells` within range.
    if (cells.size() != headerSize) {
        out.problems.push_back({rowNumber, "", "",
                                "the row has " + std::to_string(cells.size()) +
                                    " cells and the header " + std::to_string(headerSize)});
        return;
    }
    const int team = TeamOf(cellOf(ColumnKind::Team));
    // An unknown abbreviation gives -1, which is not expected among the keys of `teams`, so it
    // takes the same path as a team outside this import and differs only in the message.
    const auto loadedTeam = teams.find(team);
    if (loadedTeam == teams.end()) {
        std::string reason = team < 0 ? "no team is called so" : "the row is for another team";
        if (teams.size() == 1) {
            reason += "; this import is for " +
                      std::string(TeamNameTable::Abbreviation(teams.begin()->first + 1));
        }
        problem(ColumnKind::Team, reason);
        return;
    }
    const LoadedTeam& loaded = loadedTeam->second;
    const std::string abbreviation(TeamNameTable::Abbreviation(team + 1));
    const int line = LineFromLabel(cellOf(ColumnKind::Line));
    if (line == 0) {
        problem(ColumnKind::Line, "a squad line is 1 to 28, a farm slot F1 to F64");
        return;
    }
    // Keyed by team and line, so the same line number may occur once in each team. A second row is
    // refused rather than overriding the first.
    if (!seen.insert({team, line}).second) {
        problem(ColumnKind::Line, "a second row for line " + LineLabel(line) +
                                      (teams.size() == 1 ? "" : " of " + abbreviation));
        return;
    }
    const int row = RowAt(loaded, line);
    if (row == kScratchRow) {
        problem(ColumnKind::Line,
                "line " + LineLabel(line) + " of " + abbreviation + " holds no player");
        return;
    }
    const PlayerRow& original = loaded.table[row];
    const std::string name = NameText(original);
    // Guards against a sheet made before the players were moved, which would otherwise put one
    // player's values on another. A rename is typed into the first and last columns, while this
    // cell must keep the old name.
    if (cellOf(ColumnKind::Player) != name) {
        problem(ColumnKind::Player, "not on the team: line " + LineLabel(line) + " holds " +
                                        (name.empty() ? "a player without a name" : name));
        return;
    }
    const std::string player = (teams.size() == 1 ? "" : abbreviation + " ") + "line " +
                               LineLabel(line) + " (" + name + ")";
    // The key is present because `out.edited` started as a copy of `teams`, and for the same
    // reason the row number means the same player in both.
    PlayerRow& edited = out.edited.at(team).table[row];
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& cell = cells[where[i]];
        // Untouched cells skip validation, so a value already held that the parser would refuse
        // does not block the import.
        if (cell != Cell(columns[i], team, line, original)) {
            ApplyCell(columns[i], cell, original, edited, rowNumber, player, out);
        }
    }
}

} // namespace

LeagueCsvImport ImportLeagueCsv(const std::map<int, LoadedTeam>& teams, std::string_view text) {
    LeagueCsvImport out;
    // Filled before anything can fail, so each early return hands back the teams unchanged.
    out.edited = teams;
    auto table = ReadCsv(text);
    if (!table) {
        out.problems.push_back({0, "", "", table.error().message});
        return out;
    }
    if (table->rows.empty()) {
        out.problems.push_back({0, "", "", "the file is empty; it needs the header row"});
        return out;
    }
    const std::vector<std::string>& header = table->rows[0];
    // ReadCsv splits on commas only, so a header separated by semicolons arrives as a single cell.
    if (header.size() == 1 && header[0].find(';') != std::string::npos) {
        // Spreadsheets set to a language with a decimal comma save their CSV that way.
        out.problems.push_back(
            {0, "", "",
             "the cells are separated by semicolons; save the sheet as CSV with commas"});
        return out;
    }
    const std::vector<std::size_t> where = MatchHeader(header, out.problems);
    // Stops here because `where` may hold positions past the end; reading rows with it would index
    // outside their cells.
    if (!out.problems.empty()) {
        return out;
    }
    std::set<std::pair<int, int>> seen;
    for (std::size_t r = 1; r < table->rows.size(); ++r) {
        // Rows are numbered from 1 with the header as row 1, so the first player record, r = 1, is
        // reported as row 2.
        ImportRecord(table->rows[r], header.size(), where, static_cast<int>(r) + 1, teams, seen,
                     out);
    }
    if (!out.problems.empty()) {
        // Nothing of a refused sheet is kept, not even its good cells.
        out.edited = teams;
        out.changes.clear();
    }
    return out;
}

CsvImport ImportTeamCsv(int team, const LoadedTeam& loaded, std::string_view text) {
    // With just one team in the map, the messages leave out the team's name and a row for another
    // team is refused.
    LeagueCsvImport league = ImportLeagueCsv({{team, loaded}}, text);
    CsvImport out;
    // The entry is there on failure too, since the league import returns the teams it was given.
    out.edited = std::move(league.edited.at(team));
    out.changes = std::move(league.changes);
    out.problems = std::move(league.problems);
    return out;
}

std::string Describe(const CsvProblem& p) {
    // Row 0 marks a problem with the file as a whole, which has no place to name.
    if (p.row == 0) {
        return p.reason;
    }
    std::string text = "row " + std::to_string(p.row);
    if (!p.column.empty()) {
        text += ", column " + p.column;
    }
    if (!p.value.empty()) {
        text += ", value \"" + p.value + "\"";
    }
    // A full message reads: row 5, column line, value "99": a squad line is 1 to 28, a farm slot
    // F1 to F64.
    return text + ": " + p.reason;
}

} // namespace rinkwright
