// A team as a spreadsheet and back: the RFC 4180 reader, the limits every editable cell
// is held to (the same as the command line's `set`), and the import's refusals.

#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/team_csv.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/testing/demo_set.h"

#include <gtest/gtest.h>
#include <regex>

namespace rinkwright {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows may end in CRLF or LF, and a line end after the last row adds no empty row. Empty cells at
// either edge of a row are kept, and a line break inside quotes stays as it was written. Empty
// text gives a table with no rows and no error; it is the team import that refuses an empty file.
TEST(CsvReader, ReadsWhatSpreadsheetsWrite) {
    // The byte-order mark stands in a literal of its own because a hex escape takes every hex
    // digit that follows: "\xBFa" would be read as one escape and swallow the cell's "a".
    const struct {
        std::string_view text;
        Rows rows;
    } cases[] = {
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}}, // LF, no final line end
        {"\xEF\xBB\xBF"
         "a\r\n",
         {{"a"}}},                                                   // the byte-order mark
        {"\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"x,y", "say \"hi\""}}}, // quoted comma and quote
        {"\"two\r\nlines\",z\r\n", {{"two\r\nlines", "z"}}},
        {"a,,\r\n", {{"a", "", ""}}},
        {"a,\r\n,b", {{"a", ""}, {"", "b"}}},
        {"Bj\xC3\xB6rkov,Mi\xC5\xA1in\r\n", {{"Bj\xC3\xB6rkov", "Mi\xC5\xA1in"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto table = ReadCsv(c.text);
        ASSERT_TRUE(table.ok()) << c.text << ": " << table.error().message;
        EXPECT_EQ(table->rows, c.rows) << c.text;
    }
}

// Each refusal names the row, counting the first one as 1. A stray quote, text after a closing
// quote or a lone carriage return is an error and is not guessed at, since a wrong guess would
// move text into other cells.
TEST(CsvReader, RefusesWhatItCannotReadSafely) {
    const struct {
        std::string_view text;
        std::string_view message;
    } cases[] = {
        {"a\r\nBj\xF6rkov\r\n", "the file is not UTF-8 text (row 2)"}, // Windows-1252 ö
        {"a\r\n\xC0\xAF\r\n", "the file is not UTF-8 text (row 2)"},   // overlong
        {"\xED\xA0\x80", "the file is not UTF-8 text (row 1)"},        // a surrogate
        {"a\r\nb\"c\r\n", "row 2 of the file: a quote inside a cell that does not start"},
        {"\"ab\"c\r\n", "row 1 of the file: text after the closing quote"},
        {"a\r\n\"open", "row 2 of the file: a quoted cell never ends"},
        {"a\rb\r\n", "row 1 of the file: a carriage return that does not end a line"},
    };
    for (const auto& c : cases) {
        const auto table = ReadCsv(c.text);
        ASSERT_FALSE(table.ok()) << c.text;
        // The expected text is just a part of the message, so the reader may add detail around it.
        EXPECT_NE(table.error().message.find(c.message), std::string::npos)
            << table.error().message;
    }
}

// A comma, a quote or a line break forces quotes around a cell. A space, an apostrophe as in 6'1
// and an empty cell do not. Inside quotes a quote is doubled, so a cell holding one quote is
// written as four.
TEST(CsvWriter, QuotesOnlyWhereNeededAndEndsWithCrLf) {
    EXPECT_EQ(CsvRecord({"a", "b c", "6'1", "x,y", "say \"hi\"", "", "l1\nl2"}),
              "a,b c,6'1,\"x,y\",\"say \"\"hi\"\"\",,\"l1\nl2\"\r\n");
    // The three cells are those that need quoting, and they must come back unchanged, the CRLF
    // inside the last one included.
    const auto back = ReadCsv(CsvRecord({"x,y", "\"", "\r\n"}));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->rows, (Rows{{"x,y", "\"", "\r\n"}}));
}

// A value is the stored number, not the rating shown in the window. Speed is shown as 25 + 5 times
// the stored value, so 90 on screen is 13 in the record, and typing 90 is refused. The whole text
// must be a number: "9.5" and an empty text are refused, where the stats prompt would read 9 and
// 0.
TEST(EditableFields, HoldEveryValueToWhatTheEditorsProduce) {
    // A position may be given as its character code or by letter in either case: "g" gives 71, the
    // code of G, and "LW" gives 76, the code of L. The lookup by name ignores case and spaces, so
    // "Glove Left" finds gloveleft.
    const struct {
        std::string_view name;
        bool goalie;
        std::string_view text;
        std::optional<int> stored;
    } cases[] = {
        {"speed", false, "15", 15},
        {"speed", false, "16", std::nullopt},
        {"speed", false, "-1", std::nullopt},
        {"speed", false, "90", std::nullopt},
        {"speed", false, "9.5", std::nullopt},
        {"speed", false, "", std::nullopt},
        {"speed", true, "0", 0},
        {"Glove Left", true, "12", 12},
        {"number", false, "0", 0},
        {"number", false, "99", 99},
        {"number", false, "100", std::nullopt},
        {"height", false, "59", std::nullopt},
        {"height", false, "60", 60},
        {"height", false, "90", 90},
        {"height", false, "91", std::nullopt},
        {"weight", false, "79", std::nullopt},
        {"weight", false, "80", 80},
        {"weight", false, "255", 255},
        {"weight", false, "256", std::nullopt},
        {"position", false, "67", 67},
        {"position", false, "g", 71},
        {"position", false, "LW", 76},
        {"position", false, "R", 82},
        {"position", false, "0", std::nullopt},
        {"position", false, "X", std::nullopt},
        {"status", false, "89", 89},
        {"status", false, "1", 1},
        {"status", false, "0", std::nullopt},
        {"status", false, "2", std::nullopt},
        {"experience", false, "5", 5},
        {"experience", false, "6", std::nullopt},
        {"fighting", false, "13", 13},
        {"fighting", false, "14", std::nullopt},
        {"hand", true, "1", 1},
        {"hand", true, "2", std::nullopt},
    };
    for (const auto& c : cases) {
        // The same name can lead to different fields for a skater and a goalie, so the lookup
        // needs to know which one is meant.
        const EditableField* f = EditableFieldNamed(c.name, c.goalie);
        ASSERT_NE(f, nullptr) << c.name;
        const FieldValue v = ParseFieldValue(*f, c.text);
        EXPECT_EQ(v.value, c.stored) << c.name << "=" << c.text;
        if (!c.stored) {
            // A refusal repeats the allowed range, built by the same RangeText for each field, so
            // the user sees what would be accepted.
            EXPECT_NE(v.refusal.find(std::string(f->name) + " takes " + RangeText(*f)),
                      std::string::npos)
                << v.refusal;
        }
    }
    // Fields no editor changes have no name here: the team byte, the injury, a goalie's
    // fighting, a skater's glove, the statistics.
    for (const auto& [name, goalie] :
         std::vector<std::pair<std::string_view, bool>>{{"team", false},
                                                        {"injury", false},
                                                        {"injurykind", false},
                                                        {"fighting", true},
                                                        {"gloveleft", false},
                                                        {"40", false},
                                                        {"60", true},
                                                        {"0", false}}) {
        EXPECT_EQ(EditableFieldNamed(name, goalie), nullptr) << name;
    }
    // A field can also be asked for by its number or by another name, and the answer carries its
    // main name. Numbers of fields that are not editable, such as 40, find nothing.
    EXPECT_EQ(EditableFieldNamed("9", true)->name, "gloveleft");
    EXPECT_EQ(EditableFieldNamed("shoots", false)->name, "hand");
}

// Length is counted in characters and not in UTF-8 bytes: 16 for a first name, 17 for a last name.
// Å is two bytes in UTF-8 but one in Windows-1252. Nothing is cut or replaced to make a name fit;
// a control character such as a tab is refused too.
TEST(EditableFields, NamesCrossIntoWindows1252OrAreRefused) {
    const struct {
        std::string_view utf8;
        bool first;
        std::optional<std::string> bytes;
    } cases[] = {
        {"Zo\xC3\xAB", true, "Zo\xEB"},
        {"\xC3\x85ngstr\xC3\xB6m", false, "\xC5ngstr\xF6m"},
        {"", true, ""},
        {"Abcdefghijklmnop", true, "Abcdefghijklmnop"},    // 16: fits
        {"Abcdefghijklmnopq", true, std::nullopt},         // 17 first-name characters
        {"Abcdefghijklmnopq", false, "Abcdefghijklmnopq"}, // 17: a last name fits
        {"\xC5\x81ukasz", false, std::nullopt},            // Ł has no byte
        {"Tab\there", true, std::nullopt},
        {"Bj\xF6rkov", true, std::nullopt}, // not UTF-8
    };
    for (const auto& c : cases) {
        const NameValue v = StorableName(c.utf8, c.first);
        EXPECT_EQ(v.name ? std::optional<std::string>(v.name->bytes()) : std::nullopt, c.bytes)
            << c.utf8;
        // A reason is given exactly when there is no name. An empty name is a valid result, so
        // callers must test whether the name is set and not whether it has text.
        EXPECT_EQ(v.refusal.empty(), c.bytes.has_value()) << c.utf8;
    }
}

// The list is built from the field table, so each editable field has to appear. The patterns allow
// any number of spaces between name and range, which leaves the column width free to change.
TEST(EditableFields, HelpListsEveryFieldWithItsRange) {
    const std::string help = FieldRangesHelp();
    for (const EditableField& f : EditableFields()) {
        EXPECT_NE(help.find("  " + std::string(f.name)), std::string::npos) << f.name;
    }
    EXPECT_TRUE(std::regex_search(help, std::regex("\n  speed +0 to 15  rating"))) << help;
    EXPECT_TRUE(std::regex_search(help, std::regex("\n  weight +80 to 255  pounds"))) << help;
    EXPECT_TRUE(std::regex_search(help, std::regex("\n  puckcontrol \\(goalie\\) +0 to 15 ")))
        << help;
    EXPECT_NE(help.find("stored values"), std::string::npos);
}

class TeamCsvTest : public ::testing::Test {
protected:
    testing::DemoSet demo{"CSVTS", 5};
    // Must stay below demo: members are initialized in the order they are declared, and this one
    // loads from the set.
    LoadedTeam team = demo.Load(4);

    // The exported sheet as rows of cells, and the position of a column.
    Rows Sheet() const { return ReadCsv(TeamCsv(4, team))->rows; }
    // Finds the first column with this name. A missing name is reported as a failure but does not
    // stop the test, which goes on with column 0.
    static std::size_t Column(const Rows& sheet, std::string_view name) {
        for (std::size_t i = 0; i < sheet[0].size(); ++i) {
            if (sheet[0][i] == name) {
                return i;
            }
        }
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    // The sheet with its last name column called "first" as well.
    Rows Twice() const {
        Rows sheet = Sheet();
        // The header now has "first" twice and no "last". The import is expected to report the
        // duplicate first.
        sheet[0][Column(sheet, "last")] = "first";
        return sheet;
    }
    // Joins the rows with no byte-order mark in front, unlike TeamCsv, so imports of this text
    // also cover sheets without one.
    static std::string Text(const Rows& sheet) {
        std::string text;
        for (const auto& r : sheet) {
            text += CsvRecord(r);
        }
        return text;
    }
    // The sheet with one cell replaced (row 1 is the header, as a spreadsheet counts).
    Rows With(int row, std::string_view column, std::string value) const {
        Rows sheet = Sheet();
        sheet[static_cast<std::size_t>(row - 1)][Column(sheet, column)] = std::move(value);
        return sheet;
    }
};

// Squad lines come first, under their plain number, then farm slots with an F in front, as in F12.
// A 0 in either list means that the place is empty and gets no row.
TEST_F(TeamCsvTest, ExportsOneRowPerOccupiedLineInTheTeamsOrder) {
    const Rows sheet = Sheet();
    ASSERT_EQ(TeamCsv(4, team).substr(0, 3), "\xEF\xBB\xBF");
    int occupied = 0;
    std::vector<std::string> lines;
    for (int line = 1; line <= 28; ++line) {
        if (team.squad[line] != 0) {
            ++occupied;
            lines.push_back(std::to_string(line));
        }
    }
    for (int slot = 1; slot <= 64; ++slot) {
        if (team.farm[slot] != 0) {
            ++occupied;
            lines.push_back("F" + std::to_string(slot));
        }
    }
    // The extra row is the header.
    ASSERT_EQ(sheet.size(), static_cast<std::size_t>(occupied) + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(sheet[i + 1][Column(sheet, "line")], lines[i]);
        EXPECT_EQ(sheet[i + 1][Column(sheet, "team (read-only)")], "CHI");
    }
    // Squad line 1: the stored values beside what the window shows for them.
    const PlayerRow& first = team.table[team.squad[1]];
    ASSERT_FALSE(first.IsGoalie());
    const auto& row = sheet[1];
    EXPECT_EQ(row[Column(sheet, "first")], Utf8Of(first.texts[text::kFirstName]));
    EXPECT_EQ(row[Column(sheet, "speed")], std::to_string(first.fields[9]));
    // A stored 15 is shown as 100 and a stored 0 as 25.
    EXPECT_EQ(row[Column(sheet, "speed shown (read-only)")],
              std::to_string(25 + 5 * first.fields[9]));
    // Height is stored in inches: 73 is shown as 6'1.
    EXPECT_EQ(row[Column(sheet, "height shown (read-only)")],
              std::to_string(first.fields[4] / 12) + "'" + std::to_string(first.fields[4] % 12));
    EXPECT_EQ(row[Column(sheet, "gloveleft")], ""); // a goalie's only
    EXPECT_EQ(row[Column(sheet, "Current Season Stats: Goals (read-only)")],
              std::to_string(first.fields[30]));
    // A goalie: his speed is field 14, and a skater's columns stay empty.
    const PlayerRow& goalie = team.table[team.squad[26]];
    ASSERT_TRUE(goalie.IsGoalie());
    // The goalie's row depends on how many lines before 26 are occupied, so it is looked up. The 1
    // added skips the header.
    const auto& g = sheet[static_cast<std::size_t>(std::find(lines.begin(), lines.end(), "26") -
                                                   lines.begin() + 1)];
    EXPECT_EQ(g[Column(sheet, "speed")], std::to_string(goalie.fields[14]));
    // Field 9 is the glove for a goalie but the speed for a skater, so one column cannot be tied
    // to one field number.
    EXPECT_EQ(g[Column(sheet, "gloveleft")], std::to_string(goalie.fields[9]));
    EXPECT_EQ(g[Column(sheet, "shotpower")], "");
    // Field 30 holds wins here and goals for a skater, which is why the sheet has a separate
    // column for each.
    EXPECT_EQ(g[Column(sheet, "Current Season Stats: Wins (read-only)")],
              std::to_string(goalie.fields[30]));
}

TEST_F(TeamCsvTest, AnUnchangedSheetChangesNothing) {
    const CsvImport result = ImportTeamCsv(4, team, TeamCsv(4, team));
    // The text after << is evaluated just on failure, so at(0) is not reached while the list is
    // empty.
    EXPECT_TRUE(result.problems.empty()) << Describe(result.problems.at(0));
    EXPECT_TRUE(result.changes.empty());
    EXPECT_EQ(result.edited.table.rows, team.table.rows);
    // As LibreOffice writes it back: no mark, LF line ends, and only some of the rows.
    Rows part = Sheet();
    // Keeps the header and two players. Players left out of the sheet are neither a problem nor
    // removed from the team.
    part.resize(3);
    std::string lf;
    for (const auto& r : part) {
        std::string record = CsvRecord(r);
        // Each record ends in CR and LF, so the character two from the end is the CR.
        record.erase(record.size() - 2, 1);
        lf += record;
    }
    const CsvImport partial = ImportTeamCsv(4, team, lf);
    EXPECT_TRUE(partial.problems.empty());
    EXPECT_TRUE(partial.changes.empty());
}

// The edits go through the sheet and are also made by hand on a copy of the team. Comparing whole
// tables then catches a cell that reached the wrong field as well as one that was lost.
TEST_F(TeamCsvTest, AppliesEachChangedCellToItsField) {
    Rows sheet = Sheet();
    const int skater = team.squad[2];
    const int goalie = team.squad[26];
    const std::size_t goalieRow = [&] {
        for (std::size_t r = 1; r < sheet.size(); ++r) {
            if (sheet[r][Column(sheet, "line")] == "26") {
                return r;
            }
        }
        return std::size_t{0};
    }();
    // Picks a value that differs from the stored one, so the speed edit always counts as a change.
    const int speed = team.table[skater].fields[9] == 15 ? 3 : 15;
    sheet[2][Column(sheet, "speed")] = std::to_string(speed);
    sheet[2][Column(sheet, "last")] = "Dr\xC3\xB8nard";
    sheet[2][Column(sheet, "position")] = "D";
    sheet[2][Column(sheet, "number")] = "0";
    sheet[goalieRow][Column(sheet, "gloveleft")] = "1";
    sheet[goalieRow][Column(sheet, "first")] = "\xC3\x90\xC3\xA1vi\xC3\xB0";
    const CsvImport result = ImportTeamCsv(4, team, Text(sheet));
    ASSERT_TRUE(result.problems.empty()) << Describe(result.problems.at(0));

    LoadedTeam expected = team;
    expected.table[skater].fields[9] = speed;
    // The sheet carries ø as the two UTF-8 bytes C3 B8, and the record must hold the single
    // Windows-1252 byte F8.
    expected.table[skater].texts[text::kLastName] = SetText::FromBytes("Dr\xF8nard");
    expected.table[skater].fields[3] = 'D';
    expected.table[skater].fields[2] = 0;
    expected.table[goalie].fields[9] = 1;
    expected.table[goalie].texts[text::kFirstName] = SetText::FromBytes("\xD0\xE1vi\xF0");
    // Only what changed is reported: a cell that already held its value is no change.
    std::size_t expectedChanges = 6;
    // Position and number may already be D and 0 in the demo team. Each that is takes one off the
    // six, as does the glove below.
    for (int f : {3, 2}) {
        expectedChanges -= team.table[skater].fields[static_cast<std::size_t>(f)] ==
                                   expected.table[skater].fields[static_cast<std::size_t>(f)]
                               ? 1u
                               : 0u;
    }
    expectedChanges -= team.table[goalie].fields[9] == 1 ? 1u : 0u;
    EXPECT_EQ(result.edited.table.rows, expected.table.rows);
    EXPECT_EQ(result.changes.size(), expectedChanges);
    EXPECT_EQ(result.changes.front().player.substr(0, 8), "line 2 (");
}

TEST_F(TeamCsvTest, RefusesTheWholeSheetNamingEachProblem) {
    const PlayerRow& two = team.table[team.squad[2]];
    const std::string other = Utf8Of(team.table[team.squad[3]].texts[text::kFirstName]);
    // The row number counts the header as 1, as a spreadsheet does, and the reason is a part of
    // the full text.
    const struct {
        Rows sheet;
        int row;
        std::string column;
        std::string reason;
    } cases[] = {
        {With(3, "speed", "16"), 3, "speed", "speed takes 0 to 15, not \"16\""},
        {With(3, "height", "6'1"), 3, "height", "height takes 60 to 90"},
        {With(3, "status", "0"), 3, "status", "status takes 1 (Free Agent)"},
        {With(3, "first", "\xC5\x81ukasz"), 3, "first", "characters the database cannot store"},
        {With(3, "last", "Abcdefghijklmnopqr"), 3, "last", "room for 17 characters, not 18"},
        {With(3, "speed shown (read-only)", "100"), 3, "speed shown (read-only)", "read-only"},
        {With(3, "Current Season Stats: Goals (read-only)", "99"), 3,
         "Current Season Stats: Goals (read-only)", "read-only"},
        {With(3, "gloveleft", "3"), 3, "gloveleft", "a skater has no gloveleft"},
        {With(3, "Current Season Stats: Wins (read-only)", "3"), 3,
         "Current Season Stats: Wins (read-only)",
         "the column is read-only and empty for this player"},
        {With(3, "player (read-only)", other), 3, "player (read-only)", "not on the team"},
        {With(3, "line", "F64"), 3, "line", "holds no player"},
        {With(3, "line", "29"), 3, "line", "a squad line is 1 to 28"},
        {With(3, "team (read-only)", "BOS"), 3, "team (read-only)",
         "the row is for another team; this import is for CHI"},
        {With(3, "team (read-only)", "XYZ"), 3, "team (read-only)", "no team is called so"},
        {With(3, "line", "1"), 3, "line", "a second row for line 1"},
    };
    ASSERT_FALSE(two.IsGoalie());
    for (const auto& c : cases) {
        // The bad cell comes after a good edit, which must not be applied either.
        Rows sheet = c.sheet;
        // Takes 4, or 5 where the cell already says 4, so there is always a real edit that has to
        // be dropped.
        sheet[1][Column(sheet, "speed")] = sheet[1][Column(sheet, "speed")] == "4" ? "5" : "4";
        const CsvImport result = ImportTeamCsv(4, team, Text(sheet));
        // One bad cell must give exactly one problem. A wrong line, for example, must not also
        // bring complaints about the other cells of its row.
        ASSERT_EQ(result.problems.size(), 1u) << c.column;
        const CsvProblem& p = result.problems[0];
        EXPECT_EQ(p.row, c.row) << c.column;
        EXPECT_EQ(p.column, c.column);
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
        EXPECT_NE(Describe(p).find("row " + std::to_string(c.row) + ", column " + c.column),
                  std::string::npos);
        EXPECT_TRUE(result.changes.empty());
        EXPECT_EQ(result.edited.table.rows, team.table.rows) << "the good edit was kept";
    }
}

// Faults in the header or in the width of a row are reported against the sheet, and the team is
// handed back as it was.
TEST_F(TeamCsvTest, RefusesASheetOfAnotherShape) {
    Rows missing = Sheet();
    const auto bias = static_cast<long>(Column(missing, "bias"));
    for (auto& r : missing) {
        // The cell is removed from every row, header included, so the widths still agree and the
        // missing column is all that is wrong.
        r.erase(r.begin() + bias);
    }
    Rows extra = Sheet();
    extra[0].push_back("notes");
    for (std::size_t r = 1; r < extra.size(); ++r) {
        // Gives each player an empty cell under the new heading. Without it the rows would be too
        // short, which is a different refusal.
        extra[r].push_back("");
    }
    Rows shortRow = Sheet();
    // Index 4 is row 5 of the sheet.
    shortRow[4].pop_back();
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {Text(missing), "row 1, column bias: the column is missing"},
        {Text(extra), "row 1, column notes, value \"notes\": no such column"},
        {Text(Twice()), "row 1, column first, value \"first\": the column is there twice"},
        {Text(shortRow), "row 5: the row has"},
        {"", "the file is empty"},
        {"team (read-only);line;player (read-only)\r\nCHI;1;A\r\n",
         "the cells are separated by semicolons"},
        {"team (read-only),line\r\n\"CHI,1\r\n", "a quoted cell never ends"},
        {"\xFF\xFE"
         "t\0e\0a\0m\0",
         "not UTF-8"},
    };
    // The reader's own errors, such as an open quote or bytes that are not UTF-8, come back as
    // problems of the import. FF and FE cannot occur in UTF-8, so a UTF-16 mark is enough to
    // refuse the text.
    for (const auto& c : cases) {
        const CsvImport result = ImportTeamCsv(4, team, c.text);
        // More than one problem is allowed here, as a wrong header can have several, but the first
        // must name the expected cause.
        ASSERT_FALSE(result.problems.empty()) << c.reason;
        EXPECT_NE(Describe(result.problems[0]).find(c.reason), std::string::npos)
            << Describe(result.problems[0]);
        EXPECT_EQ(result.edited.table.rows, team.table.rows);
    }
}

} // namespace
} // namespace rinkwright
