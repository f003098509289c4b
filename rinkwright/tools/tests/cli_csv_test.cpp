// The command line keeps the window editors' limits, and a team goes out to a spreadsheet
// and back in: run as a user runs rinkwright-cli, comparing every byte of the set.

#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/team_csv.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/testing/known_players.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/run_program.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace rinkwright {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

testing::ProgramRun Cli(const std::vector<std::string>& args) {
    testing::ProgramRun run = testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args);
    EXPECT_EQ(run.failure, "");
    return run;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file of the folder, whatever its name: a refused command leaves no journal or
// working file behind either.
Files FilesIn(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = ReadText(entry.path());
    }
    return files;
}

class CliCsvTest : public ::testing::Test {
protected:
    void SetUp() override { key = League("a", "CSVCL"); }

    // A new league in dir/name; its key file.
    std::string League(const std::string& name, const std::string& prefix) {
        const fs::path folder = dir.Path() / name;
        EXPECT_EQ(
            Cli({"new-league", Utf8FromPath(folder), "--prefix", prefix, "--seed", "7"}).exitCode,
            0);
        return Utf8FromPath(folder / (prefix + "key.db"));
    }
    fs::path Folder(const std::string& keyFile) const {
        return PathFromUtf8(keyFile).parent_path();
    }

    // The exported sheet of team 1 with some cells changed: {line, column, value}.
    struct Edit {
        std::string line, column, value;
    };
    std::string EditedSheet(const std::vector<Edit>& edits) {
        const testing::ProgramRun out = Cli({"export", key, "--team", "1"});
        EXPECT_EQ(out.exitCode, 0) << out.err;
        auto table = ReadCsv(out.out);
        EXPECT_TRUE(table.ok());
        auto& rows = table->rows;
        std::map<std::string, std::size_t> column;
        for (std::size_t i = 0; i < rows[0].size(); ++i) {
            column[rows[0][i]] = i;
        }
        for (const Edit& e : edits) {
            bool found = false;
            for (auto& row : rows) {
                if (row[column.at("line")] == e.line) {
                    row[column.at(e.column)] = e.value;
                    found = true;
                }
            }
            EXPECT_TRUE(found) << "no line " << e.line;
        }
        std::string text;
        for (const auto& row : rows) {
            text += CsvRecord(row);
        }
        return text;
    }

    ui::testing::TempDirectory dir;
    std::string key;
};

TEST_F(CliCsvTest, SetRefusesWhatNoEditorCouldProduceAndWritesNothing) {
    const Files before = FilesIn(Folder(key));
    const struct {
        std::string line, assignment, says;
    } cases[] = {
        {"3", "speed=90", "speed takes 0 to 15, not \"90\""},
        {"3", "speed=-1", "speed takes 0 to 15"},
        {"3", "number=100", "number takes 0 to 99"},
        {"3", "height=91", "height takes 60 to 90"},
        {"3", "weight=79", "weight takes 80 to 255"},
        {"3", "position=X", "position takes 67 (C), 76 (LW), 82 (RW), 68 (D) or 71 (G)"},
        {"3", "status=0", "status takes 1 (Free Agent), 78 (Player) or 89 (Rookie)"},
        {"3", "experience=6", "experience takes 0 to 5"},
        {"3", "fighting=14", "fighting takes 0 to 13"},
        {"3", "hand=2", "hand takes 0 to 1"},
        {"3", "first=\xC5\x81ukasz", "first name has characters the database cannot store"},
        {"3", "last=Abcdefghijklmnopqr", "last name has room for 17 characters, not 18"},
        {"3", "injury=40", "no field injury the editors change for a skater"},
        {"3", "40=2", "no field 40 the editors change"},
        {"26", "shotpower=3", "no field shotpower the editors change for a goalie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        // A good assignment before the bad one is not applied either.
        const testing::ProgramRun run =
            Cli({"set", key, "--team", "1", "--line", c.line, "agility=4", c.assignment});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_EQ(FilesIn(Folder(key)), before) << "a refused set wrote to the set";
    }
    // A new player is held to the same limits.
    const testing::ProgramRun added =
        Cli({"add-player", key, "--team", "1", "--first", "Ann", "--last", "Able", "speed=90"});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_NE(added.err.find("speed takes 0 to 15, not \"90\""), std::string::npos) << added.err;
    EXPECT_EQ(FilesIn(Folder(key)), before);

    const testing::ProgramRun good = Cli({"set", key, "--team", "1", "--line", "3", "speed=15"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(FilesIn(Folder(key)), before);
    const testing::ProgramRun dump = Cli({"dump", key, "--team", "1"});
    EXPECT_TRUE(
        std::regex_search(dump.out, std::regex("\"row\":3,[^}]*\"fields\":\\[(-?[0-9]+,){9}15,")))
        << dump.out;
    const testing::ProgramRun help = Cli({"set", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Fields take the stored values, as dump shows them"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(help.out, std::regex("\n  speed +0 to 15 "))) << help.out;
}

TEST_F(CliCsvTest, AnUnchangedExportImportsAsNoChange) {
    const fs::path sheet = dir.Path() / "team.csv";
    ASSERT_EQ(Cli({"export", key, "--team", "1", "-o", Utf8FromPath(sheet)}).exitCode, 0);
    EXPECT_EQ(ReadText(sheet), Cli({"export", key, "--team", "1", "-o", "-"}).out);
    const Files before = FilesIn(Folder(key));
    const testing::ProgramRun run = Cli({"import", key, "--team", "1", Utf8FromPath(sheet)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testing::PrintedText(run.out), "No change.\n");
    EXPECT_EQ(FilesIn(Folder(key)), before);
}

// A set holding values no editor makes (as sets edited by other tools do): they are
// exported as they are and, left alone, import as no change.
TEST_F(CliCsvTest, ValuesNoEditorMakesSurviveARoundTripUntouched) {
    ASSERT_TRUE(ui::testing::ReshapeTeam(PathFromUtf8(key), 1, [](LoadedTeam& t) {
        PlayerRow& p = t.table[t.squad[4]];
        p.fields[field::kStatus] = 0;
        p.fields[field::kWeight] = 40;
        p.fields[field::kHeight] = 99;
        p.fields[23] = 9;   // experience above Superstar
        p.fields[10] = 200; // agility byte past any rating
    }));
    const fs::path sheet = dir.Path() / "odd.csv";
    ASSERT_EQ(Cli({"export", key, "--team", "1", "-o", Utf8FromPath(sheet)}).exitCode, 0);
    EXPECT_NE(ReadText(sheet).find(",99,40,0,"), std::string::npos);
    const Files before = FilesIn(Folder(key));
    const testing::ProgramRun run = Cli({"import", key, "--team", "1", Utf8FromPath(sheet)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FilesIn(Folder(key)), before);
}

// A set put together byte by byte from the file layouts, as another tool would have written
// it: the West All Stars (no squad minimums) with a skater on line 1, a goalie on line 26
// and a skater in farm slot 3 (loaded as the first farm entry, F1), holding values no editor makes
// (status Unknown, no height or weight, experience 9, a skater's fighting 0).
std::string HandBuiltSet(const fs::path& folder) {
    constexpr std::uint64_t kTeam = 26;
    testing::TinySet s;
    testing::Put(s[SetFile::Pointer], 1, {180, 0, 0, 0}); // the free pointer: after 3 records
    testing::Put(s[SetFile::Team], 795 * kTeam + 100, {0, 0, 0, 0});
    testing::Put(s[SetFile::Team], 795 * kTeam + 100 + 4 * 25, {60, 0, 0, 0});
    testing::Put(s[SetFile::Farm], 256 * kTeam + 1 + 4 * 2, {120, 0, 0, 0});
    Bytes& key = s[SetFile::Key];
    key.assign(180, 0);
    // Skater: attribute 0, career 0, season 0; 0 inches, 0 pounds, Unknown, not injured.
    testing::Put(key, 1, {26, 19, 'L'});
    testing::PutText(key, 4, "S\xF6ren");
    testing::PutText(key, 20, "Brannberg");
    testing::PutText(key, 49, "NONEAB12");
    testing::Put(key, 57, {0, 0, 0, 0});
    // Goalie: attribute 21, career 40, season 47.
    testing::Put(key, 61, {26, 30, 'G'});
    testing::PutText(key, 64, "Edvin");
    testing::PutText(key, 80, "Kastholm");
    testing::Put(key, 97, {21, 0, 0, 0, 40, 0, 0, 0, 47, 0, 0, 0});
    testing::PutText(key, 109, "NONENONE");
    testing::Put(key, 117, {70, 185, 'Y', 0});
    // Farm skater: attribute 38, career 84, season 101.
    testing::Put(key, 121, {26, 8, 'C'});
    testing::PutText(key, 124, "Ulf");
    testing::PutText(key, 140,
                     "\xC5"
                     "berg");
    testing::Put(key, 157, {38, 0, 0, 0, 84, 0, 0, 0, 101, 0, 0, 0});
    testing::PutText(key, 169, "NONENONE");
    testing::Put(key, 177, {72, 190, 'N', 0});
    Bytes& att = s[SetFile::Attribute];
    att.assign(21 + 17 + 21, 0);
    for (std::uint8_t i = 1; i <= 21; ++i) {
        testing::Put(att, i, {static_cast<std::uint8_t>(i % 16)});
        testing::Put(att, 38u + i, {static_cast<std::uint8_t>((i + 5) % 16)});
    }
    testing::Put(att, 16, {9}); // experience 9 (attribute byte 16 is field 23)
    testing::Put(att, 21, {0}); // fighting 0
    for (std::uint8_t i = 1; i <= 17; ++i) {
        testing::Put(att, 21u + i, {static_cast<std::uint8_t>(i % 16)});
    }
    s[SetFile::Career].assign(40 + 44 + 40, 0);
    testing::Put(s[SetFile::Career], 1, {80, 0, 31, 0}); // 80 games, 31 goals
    s[SetFile::Season].assign(47 + 54 + 47, 0);
    fs::create_directories(folder);
    return s.WriteTo(folder, "HANDB") + "key.db";
}

TEST_F(CliCsvTest, ASetThisProjectDidNotWriteGoesOutAndBackByteForByte) {
    const std::string hand = HandBuiltSet(dir.Path() / "hand");
    const std::string copy = HandBuiltSet(dir.Path() / "copy");
    const fs::path sheet = dir.Path() / "hand.csv";
    ASSERT_EQ(Cli({"export", hand, "--team", "26", "-o", Utf8FromPath(sheet)}).exitCode, 0);
    const std::string text = ReadText(sheet);
    // Three rows, the values as they are on disk, names through Windows-1252.
    EXPECT_NE(text.find("\r\nWES,1,S\xC3\xB6ren Brannberg,S\xC3\xB6ren,Brannberg,19,76,0,0,0,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nWES,26,Edvin Kastholm,"), std::string::npos);
    EXPECT_NE(text.find("\r\nWES,F1,Ulf \xC3\x85"
                        "berg,"),
              std::string::npos);
    const Files before = FilesIn(Folder(hand));
    const testing::ProgramRun same = Cli({"import", hand, "--team", "26", Utf8FromPath(sheet)});
    EXPECT_EQ(testing::PrintedText(same.out), "No change.\n") << same.err;
    EXPECT_EQ(FilesIn(Folder(hand)), before);

    // The goalie made a skater: his attribute record has room for a goalie's 17 bytes only,
    // so the save is refused, together with the good edit beside it.
    {
        auto table = ReadCsv(text);
        ASSERT_TRUE(table.ok());
        auto& rows = table->rows;
        const auto column = [&](std::string_view name) {
            return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                            rows[0].begin());
        };
        rows[1][column("speed")] = "14";
        rows[2][column("position")] = "C";
        std::string refused;
        for (const auto& r : rows) {
            refused += CsvRecord(r);
        }
        WriteText(dir.Path() / "refused.csv", refused);
        const testing::ProgramRun run =
            Cli({"import", hand, "--team", "26", Utf8FromPath(dir.Path() / "refused.csv")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("Team not saved: Edvin Kastholm needs 21 bytes in the attribute "
                               "file as a skater, but his record there has room for 17."),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos);
        EXPECT_EQ(FilesIn(Folder(hand)), before);
    }

    // Edited: a name with an accent, a rating, a number and a position.
    auto table = ReadCsv(text);
    ASSERT_TRUE(table.ok());
    auto& rows = table->rows;
    const auto at = [&](std::size_t row, std::string_view column) -> std::string& {
        return rows[row][static_cast<std::size_t>(
            std::find(rows[0].begin(), rows[0].end(), column) - rows[0].begin())];
    };
    at(1, "last") = "Br\xC3\xA4nnberg";
    at(1, "speed") = "15";
    at(1, "position") = "C";
    at(2, "number") = "1";
    at(3, "weight") = "201";
    std::string edited;
    for (const auto& r : rows) {
        edited += CsvRecord(r);
    }
    WriteText(sheet, edited);
    const testing::ProgramRun run = Cli({"import", hand, "--team", "26", Utf8FromPath(sheet)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::vector<std::string>& edit : std::vector<std::vector<std::string>>{
             {"--line", "1", "last=Br\xC3\xA4nnberg", "speed=15", "position=C"},
             {"--line", "26", "number=1"},
             {"--line", "29", "weight=201"}}) {
        std::vector<std::string> args = {"set", copy, "--team", "26"};
        args.insert(args.end(), edit.begin(), edit.end());
        ASSERT_EQ(Cli(args).exitCode, 0);
    }
    EXPECT_NE(FilesIn(Folder(hand)), before);
    EXPECT_EQ(FilesIn(Folder(hand)), FilesIn(Folder(copy)));
    // The edited key record, byte by byte where the edits went: last name at 20..36,
    // position at 3; speed is attribute byte 2.
    const std::string keyBytes = ReadText(PathFromUtf8(hand));
    EXPECT_EQ(keyBytes.substr(19, 17), std::string("Br\xE4nnberg") + std::string(8, '\0'));
    EXPECT_EQ(keyBytes[2], 'C');
    EXPECT_EQ(keyBytes[60 + 1], 1);
    EXPECT_EQ(static_cast<unsigned char>(keyBytes[120 + 57]), 201);
    EXPECT_EQ(ReadText(Folder(hand) / "HANDBatt.db")[1], 15);
}

TEST_F(CliCsvTest, AnEditedSheetChangesTheSetAsTheSameSetCommandsWould) {
    const std::string zoe = "Zo\xC3\xAB", angstrom = "\xC3\x85ngstr\xC3\xB6m",
                      thor = "\xC3\x9E\xC3\xB3r", misin = "Mi\xC5\xA1in";
    const std::string text = EditedSheet({{"2", "first", zoe},
                                          {"2", "last", angstrom},
                                          {"2", "speed", "15"},
                                          {"2", "agility", "0"},
                                          {"2", "number", "0"},
                                          {"2", "position", "D"},
                                          {"26", "gloveleft", "3"},
                                          {"26", "first", thor},
                                          {"F1", "last", misin},
                                          {"F1", "weight", "255"}});
    const fs::path sheet = dir.Path() / "edited.csv";
    WriteText(sheet, text);

    const std::string other = League("b", "CSVCL");
    const Files original = FilesIn(Folder(key));
    ASSERT_EQ(FilesIn(Folder(other)), original);

    const testing::ProgramRun dry =
        Cli({"import", key, "--team", "1", Utf8FromPath(sheet), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.out.find(": first "), std::string::npos) << dry.out;
    EXPECT_NE(testing::PrintedText(dry.out).find(" -> " + zoe + "\n"), std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("nothing was written (--dry-run)"), std::string::npos) << dry.out;
    EXPECT_EQ(FilesIn(Folder(key)), original);

    const testing::ProgramRun run = Cli({"import", key, "--team", "1", Utf8FromPath(sheet)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::vector<std::string>& edit :
         std::vector<std::vector<std::string>>{{"--line", "2", "first=" + zoe, "last=" + angstrom,
                                                "speed=15", "agility=0", "number=0", "position=D"},
                                               {"--line", "26", "gloveleft=3", "first=" + thor},
                                               {"--line", "29", "last=" + misin, "weight=255"}}) {
        std::vector<std::string> args = {"set", other, "--team", "1"};
        args.insert(args.end(), edit.begin(), edit.end());
        const testing::ProgramRun set = Cli(args);
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    const Files imported = FilesIn(Folder(key));
    EXPECT_NE(imported, original);
    EXPECT_EQ(imported, FilesIn(Folder(other)));
    const testing::ProgramRun dump = Cli({"dump", key, "--team", "1"});
    EXPECT_NE(dump.out.find("\"first\":\"" + zoe + "\",\"last\":\"" + angstrom + "\""),
              std::string::npos);
    // And the new state exports and imports as no change.
    const fs::path again = dir.Path() / "again.csv";
    ASSERT_EQ(Cli({"export", key, "--team", "1", "-o", Utf8FromPath(again)}).exitCode, 0);
    EXPECT_EQ(testing::PrintedText(Cli({"import", key, "--team", "1", Utf8FromPath(again)}).out),
              "No change.\n");
}

TEST_F(CliCsvTest, OneBadCellRefusesTheWholeFileNamingItsRowAndColumn) {
    const fs::path sheet = dir.Path() / "bad.csv";
    WriteText(sheet,
              EditedSheet({{"2", "speed", "3"}, {"5", "agility", "3"}, {"F2", "speed", "16"}}));
    const Files before = FilesIn(Folder(key));
    const testing::ProgramRun run = Cli({"import", key, "--team", "1", Utf8FromPath(sheet)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(", column speed, value \"16\": speed takes 0 to 15, not \"16\""),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("1 problem; nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FilesIn(Folder(key)), before);

    // A file the spreadsheet saved in its ANSI code page, and a sheet for another team.
    std::string latin = EditedSheet({{"2", "last", "Dr\xC3\xB8nard"}});
    latin.replace(latin.find("Dr\xC3\xB8nard"), 8, "Dr\xF8nard");
    WriteText(sheet, latin);
    const testing::ProgramRun ansi = Cli({"import", key, "--team", "1", Utf8FromPath(sheet)});
    EXPECT_EQ(ansi.exitCode, 1);
    EXPECT_NE(ansi.err.find("not UTF-8"), std::string::npos) << ansi.err;
    // A file far larger than any sheet is not read (sparse here, so cheap to make).
    const fs::path huge = dir.Path() / "huge.csv";
    WriteText(huge, "");
    fs::resize_file(huge, 40u << 20);
    const testing::ProgramRun big = Cli({"import", key, "--team", "1", Utf8FromPath(huge)});
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_NE(big.err.find("is 40 MB, more than any sheet of a set"), std::string::npos) << big.err;
    WriteText(sheet, EditedSheet({}));
    const testing::ProgramRun elsewhere = Cli({"import", key, "--team", "2", Utf8FromPath(sheet)});
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_NE(elsewhere.err.find("the row is for another team; this import is for BUF"),
              std::string::npos)
        << elsewhere.err;
    EXPECT_EQ(FilesIn(Folder(key)), before);
}

#ifndef _WIN32
// -o replaces a file in one step, by a rename; a pipe or a device named there would be
// replaced by a plain file, so it is refused (-o - writes to standard output).
TEST_F(CliCsvTest, ExportLeavesAPipeAndTheSetsOwnFilesAlone) {
    const fs::path pipe = dir.Path() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const testing::ProgramRun run = Cli({"export", key, "--team", "1", "-o", pipe.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is not a plain file"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_fifo(pipe));
    const Files before = FilesIn(Folder(key));
    const testing::ProgramRun own = Cli({"export", key, "--team", "1", "-o", key});
    EXPECT_EQ(own.exitCode, 1);
    EXPECT_NE(own.err.find("is a file of the set itself; nothing was written"), std::string::npos)
        << own.err;
    EXPECT_EQ(FilesIn(Folder(key)), before);
}
#endif

TEST_F(CliCsvTest, EveryTeamInOneFileAndBack) {
    const testing::ProgramRun all = Cli({"export", key, "--all-teams"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const auto table = ReadCsv(all.out);
    ASSERT_TRUE(table.ok());
    std::string expected = Cli({"export", key, "--team", "0"}).out;
    for (int t = 1; t < 28; ++t) {
        const std::string one = Cli({"export", key, "--team", std::to_string(t)}).out;
        expected += one.substr(one.find("\r\n") + 2); // each team's rows without the header
    }
    EXPECT_EQ(all.out, expected);
    EXPECT_EQ(all.out.find("\xEF\xBB\xBF", 1), std::string::npos);

    // Back in, every team's rows into its team, as one save: changes to two teams land
    // together, as the same two set commands would; one bad cell keeps both out.
    auto rows = table->rows;
    const auto column = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                        rows[0].begin());
    };
    const auto rowOf = [&](const std::string& team, const std::string& line) -> auto& {
        for (auto& r : rows) {
            if (r[column("team (read-only)")] == team && r[column("line")] == line) {
                return r;
            }
        }
        ADD_FAILURE() << team << " " << line;
        return rows[0];
    };
    const auto sheetText = [&] {
        std::string text;
        for (const auto& r : rows) {
            text += CsvRecord(r);
        }
        return text;
    };
    const fs::path sheet = dir.Path() / "league.csv";
    const Files before = FilesIn(Folder(key));
    rowOf("ANA", "4")[column("speed")] = "16";
    rowOf("WIN", "F1")[column("last")] = "Dr\xC3\xB8nard";
    WriteText(sheet, sheetText());
    const testing::ProgramRun bad = Cli({"import", key, "--all-teams", Utf8FromPath(sheet)});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find(", column speed, value \"16\""), std::string::npos) << bad.err;
    EXPECT_EQ(FilesIn(Folder(key)), before);

    rowOf("ANA", "4")[column("speed")] = "14";
    WriteText(sheet, sheetText());
    const testing::ProgramRun run = Cli({"import", key, "--all-teams", Utf8FromPath(sheet)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("WIN line F1 ("), std::string::npos) << run.out;
    const std::string other = League("b", "CSVCL");
    ASSERT_EQ(Cli({"set", other, "--team", "0", "--line", "4", "speed=14"}).exitCode, 0);
    ASSERT_EQ(Cli({"set", other, "--team", "25", "--line", "29", "last=Dr\xC3\xB8nard"}).exitCode,
              0);
    EXPECT_NE(FilesIn(Folder(key)), before);
    EXPECT_EQ(FilesIn(Folder(key)), FilesIn(Folder(other)));
}

TEST_F(CliCsvTest, ArgumentsTheCommandsCannotUseAreRefusedWithTheirUsage) {
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"export"}, "a KEYFILE is needed"},
        {{"export", key}, "--team or --all-teams is needed"},
        {{"export", key, "--team", "28"}, "--team needs a team from 0 to 27"},
        {{"export", key, "--team", "1", "-o"}, "-o needs a file name, or - for standard output"},
        {{"export", key, "--team", "1", "--dry-run"}, "unexpected argument --dry-run"},
        {{"import", key, "--team", "1"}, "the CSV file to import is needed"},
        {{"import", key, "--team", "1", "a.csv", "b.csv"}, "unexpected argument b.csv"},
        {{"import", key, "a.csv"}, "--team or --all-teams is needed"},
        {{"import", key, "--team", "1", "a.csv", "-o", "x"}, "unexpected argument -o"},
    };
    const Files before = FilesIn(Folder(key));
    for (const auto& c : cases) {
        const testing::ProgramRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(testing::PrintedText(run.err).find("rinkwright-cli: " + c.says + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("rinkwright-cli import KEYFILE --team T|--all-teams FILE"),
                  std::string::npos);
    }
    EXPECT_EQ(FilesIn(Folder(key)), before);
}

// The manual lists every field set takes with the range the command holds it to, in one
// entry of its FIELDS section, so the page cannot drift from the table the command uses.
TEST(CliManual, ListsEveryFieldWithItsRange) {
    const std::string page = ReadText(PathFromUtf8(RINKWRIGHT_MAN_PAGE));
    const std::size_t begin = page.find(".SH FIELDS");
    const std::size_t end = page.find(".SH", begin + 1);
    ASSERT_NE(begin, std::string::npos);
    const std::string section = page.substr(begin, end - begin);
    std::vector<std::string> entries;
    for (std::size_t at = section.find(".TP"); at != std::string::npos;) {
        const std::size_t next = section.find(".TP", at + 3);
        entries.push_back(section.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    for (const EditableField& f : EditableFields()) {
        const std::string name(f.name);
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
            const std::string head = e.substr(0, e.find('\n', 4));
            return std::regex_search(head, std::regex("[ \"]" + name + "[\" ]|" + name + "$"));
        });
        ASSERT_NE(entry, entries.end()) << name << " is not in the manual's FIELDS";
        EXPECT_NE(entry->find(RangeText(f)), std::string::npos)
            << name << " is not listed as " << RangeText(f) << " in\n"
            << *entry;
    }
}

// The export in LibreOffice Calc and back, when LibreOffice is installed: every cell comes
// back as it was, and the file Calc writes (without the mark, with LF line ends) imports as
// no change.
TEST_F(CliCsvTest, CalcOpensTheExportAndWritesBackTheSameCells) {
    const std::string soffice = RINKWRIGHT_SOFFICE;
    if (soffice.empty()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    const fs::path work = dir.Path() / "calc";
    fs::create_directories(work / "back");
    const fs::path sheet = work / "team.csv";
    ASSERT_EQ(Cli({"export", key, "--team", "1", "-o", Utf8FromPath(sheet)}).exitCode, 0);
    // A profile of its own, so that the test neither needs nor touches the user's.
    const std::string profile = "-env:UserInstallation=file://" + (work / "profile").string();
    const testing::ProgramRun toOds = testing::RunProgram(
        soffice, {profile, "--headless", "--infilter=CSV:44,34,76,1", "--convert-to", "ods",
                  "--outdir", work.string(), sheet.string()});
    ASSERT_EQ(toOds.exitCode, 0) << toOds.err;
    // Comma, double quote, UTF-8, from line 1; on export: no quotes round every text, cells
    // as stored rather than as shown.
    const testing::ProgramRun toCsv = testing::RunProgram(
        soffice, {profile, "--headless", "--convert-to",
                  "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false",
                  "--outdir", (work / "back").string(), (work / "team.ods").string()});
    ASSERT_EQ(toCsv.exitCode, 0) << toCsv.err;
    const std::string ours = ReadText(sheet);
    const std::string calc = ReadText(work / "back" / "team.csv");
    ASSERT_FALSE(calc.empty()) << toCsv.out << toCsv.err;
    const auto a = ReadCsv(ours);
    const auto b = ReadCsv(calc);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a->rows, b->rows);

    const Files before = FilesIn(Folder(key));
    const testing::ProgramRun run =
        Cli({"import", key, "--team", "1", Utf8FromPath(work / "back" / "team.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testing::PrintedText(run.out), "No change.\n");
    EXPECT_EQ(FilesIn(Folder(key)), before);
}

} // namespace
} // namespace rinkwright
