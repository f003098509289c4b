/*
 * Tests the printed player card and roster sheet, from the formatted text down to the bytes on
 * disk. Some tests call the formatting and file name functions directly; others run PrintPlayer
 * and PrintRoster with ScriptedDialogs answering for the user. An answer must be queued before the
 * print call that asks for it, and the recorded prompts and messages are then checked in order.
 * Written files are read back and compared with the formatter's own text. The last print argument
 * is the open set whose files a report must not replace, or null for none.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/loaded_view.h"
#include "rinkwright/editing/print_player.h"
#include "rinkwright/editing/print_roster.h"
#include "rinkwright/editing/text_fit.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <system_error>
#include <vector>

namespace rinkwright {
namespace {

using rinkwright::testing::ReadBytes;
using rinkwright::testing::TempDir;
using ui::MessageStyle;
using ui::testing::MessageRecord;
using ui::testing::PromptRecord;
using ui::testing::ScriptedDialogs;

// Names are passed as raw Windows-1252 bytes, the form a row holds them in. The hand goes into the
// first attribute, and its meaning depends on the position: 1 prints as right for a skater but as
// left for a goalie. Height is in inches, so the default 73 prints as 6 feet 1.
PlayerRow Player(std::string first, std::string last, int position, int height = 73,
                 int weight = 190, int hand = 0) {
    PlayerRow r;
    r.texts[text::kFirstName] = SetText::FromBytes(std::move(first));
    r.texts[text::kLastName] = SetText::FromBytes(std::move(last));
    r.fields[field::kPosition] = position;
    r.fields[field::kHeight] = height;
    r.fields[field::kWeight] = weight;
    r.fields[field::kFirstAttribute] = hand;
    return r;
}

// Copies byte for byte without converting the encoding, so comparisons see the exact Windows-1252
// bytes and line ends that were written.
std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(PlayerCard, GoalieCatchingLeft) {
    PlayerRow g = Player("Tommy", "Salo", 'G', 73, 180, 1);
    g.fields[field::kNumber] = 35;
    g.fields[field::kStatus] = 'N';
    // Pairs of field index and stored rating. The card prints 25 + 5 * rating, so 10 in field 9
    // gives Left Glv 75 and 15 in field 24 gives Puck Contr 100. Field 13 is filled too, but its
    // 30 must not show up, because a goalie's card has no line for it.
    const std::pair<int, int> ratings[] = {{9, 10}, {10, 11}, {11, 12}, {12, 13}, {14, 8},
                                           {15, 9}, {18, 3},  {19, 4},  {24, 15}, {13, 1}};
    for (const auto& [f, v] : ratings) {
        g.fields[static_cast<std::size_t>(f)] = v;
    }
    EXPECT_EQ(PlayerCard(g), "      Name: Tommy Salo\r\n"
                             "  Position: G\r\n"
                             "    Number: 35\r\n"
                             "    Height: 6'1\r\n"
                             "    Weight: 180\r\n"
                             "Experience: Player\r\n"
                             "   Catches: Left\r\n"
                             "  Left Glv: 75\r\n"
                             " Right Glv: 80\r\n"
                             "  Left Stk: 85\r\n"
                             " Right Stk: 90\r\n"
                             "     Speed: 65\r\n"
                             "   Agility: 70\r\n"
                             "   Offense: 40\r\n"
                             "   Defense: 45\r\n"
                             "Puck Contr: 100\r\n");
    // The same goalie with the hand flipped: 0 reads as Right here, the reverse of what it means
    // for a skater.
    g.fields[field::kFirstAttribute] = 0;
    EXPECT_NE(PlayerCard(g)->find("   Catches: Right\r\n"), std::string::npos);
}

TEST(PlayerCard, SkaterWithEveryRatingAndFighting) {
    PlayerRow s = Player("Jarl", "Van Allen", 'R', 82, 215, 1);
    s.fields[field::kNumber] = 7;
    s.fields[field::kStatus] = 'Y';
    // Rising values make a swapped field visible, since neighbouring fields print different
    // numbers. Field 12 holds 3 and prints 40 as Shot Power, field 27 holds 18 and prints 115 as
    // Faceoffs. Fields the card leaves out show as gaps: 35 from field 11 and 60 from field 16
    // appear nowhere.
    for (int f = 9; f <= 27; ++f) {
        s.fields[static_cast<std::size_t>(f)] = f - 9; // 25, 30, 35, ...
    }
    // Fighting does not follow the 25 + 5 * rating scale, which would turn 9 into 70. The stored 9
    // counts as level 2 and prints as 40.
    s.fields[field::kFighting] = 9; // level 2
    // Labels are right-aligned in ten columns, which is why Stickhandl ends where it does. The
    // position letter R is spelled out as RW.
    EXPECT_EQ(PlayerCard(s), "      Name: Jarl Van Allen\r\n"
                             "  Position: RW\r\n"
                             "    Number: 7\r\n"
                             "    Height: 6'10\r\n"
                             "    Weight: 215\r\n"
                             "Experience: Rookie\r\n"
                             "    Shoots: Right\r\n"
                             "     Speed: 25\r\n"
                             "   Agility: 30\r\n"
                             "Shot Power: 40\r\n"
                             "  Checking: 45\r\n"
                             "Stickhandl: 50\r\n"
                             "  Accuracy: 55\r\n"
                             "   Passing: 65\r\n"
                             "   Offense: 70\r\n"
                             "   Defense: 75\r\n"
                             "Aggression: 80\r\n"
                             " Endurance: 85\r\n"
                             "      Bias: 90\r\n"
                             "  Faceoffs: 115\r\n"
                             "  Fighting: 40\r\n");
}

TEST(PlayerCard, PositionAndExperienceWords) {
    struct Case {
        int position, status;
        const char* positionLine;
        const char* experienceLine;
    };
    // Status 'N' prints as Player and 'Y' as Rookie; the other values tried here, 0 and 1, print
    // as Free Agent. C and D stay single letters while L becomes LW.
    const Case cases[] = {
        {'C', 'N', "  Position: C\r\n", "Experience: Player\r\n"},
        {'L', 'Y', "  Position: LW\r\n", "Experience: Rookie\r\n"},
        {'D', 1, "  Position: D\r\n", "Experience: Free Agent\r\n"},
        {'C', 0, "  Position: C\r\n", "Experience: Free Agent\r\n"},
        {0, 'N', "  Position: \r\n", "Experience: Player\r\n"}, // no control byte in the file
    };
    for (const Case& c : cases) {
        PlayerRow r = Player("Ola", "Berg", c.position);
        r.fields[field::kStatus] = c.status;
        const std::string card = *PlayerCard(r);
        EXPECT_NE(card.find(c.positionLine), std::string::npos) << c.position;
        EXPECT_NE(card.find(c.experienceLine), std::string::npos) << c.status;
        // A position of 0 must leave the line's value empty. Copying the field straight into the
        // text would put a zero byte into the file.
        EXPECT_EQ(card.find('\0'), std::string::npos);
    }
}

TEST(PlayerCard, ProposedFileNames) {
    // The name is the first initial, an underscore and up to six characters of the last name, cut
    // earlier at a space within those six. "Van Allen" stops at its space and gives Van, while the
    // space in "Stromberg Lind" is the tenth character and plays no part. An empty first name
    // leaves just the underscore in front.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Tommy", "Salo", "T_Salo.txt"},
        {"Kim", "Lindqvist", "K_Lindqv.txt"},     // six characters of the last name
        {"Jarl", "Van Allen", "J_Van.txt"},       // a three-letter first word alone
        {"Bo", "De Vries", "B_De.txt"},           // any first word within the six
        {"Al", "Stromberg Lind", "A_Stromb.txt"}, // a space past the six does not count
        {"", "Berg", "_Berg.txt"},
        {"\xC5ke",
         "\xD6"
         "berg",
         "\xC5_\xD6"
         "berg.txt"}, // the set's bytes
    };
    for (const auto& [first, last, name] : cases) {
        EXPECT_EQ(PlayerCardFileName(Player(first, last, 'C')), name) << first << " " << last;
    }
}

TEST(PrintPlayer, WritesTheCardToTheNamedFile) {
    TempDir dir;
    DiskFiles files;
    ScriptedDialogs dialogs;
    // The literals are split after \xD6 because a hex escape takes in as many hex digits as
    // follow, and the b and e of "berg" are hex digits.
    const PlayerRow r = Player("\xC5ke",
                               "\xD6"
                               "berg",
                               'D');
    const std::string path = (dir / "card.txt").string();
    dialogs.QueueLine(path);
    const PrintResult result = PrintPlayer(r, files, dialogs, nullptr);
    EXPECT_EQ(result.outcome, PrintOutcome::Written);
    // One record means the prompt was shown and no message followed it. ASSERT stops the test
    // here, so the index below cannot run past the end.
    ASSERT_EQ(dialogs.Records().size(), 1u);
    // The prompt offers the name in the characters the user sees.
    EXPECT_EQ(dialogs.Records()[0], PromptRecord("Input filename:", "Print Player",
                                                 "\xC3\x85_\xC3\x96"
                                                 "berg.txt"));
    // The prompt was converted to UTF-8 for the screen, but the file keeps the single bytes of the
    // row: 0xC5 is one byte here and two in the prompt.
    const std::string written = Text(ReadBytes(dir / "card.txt"));
    EXPECT_EQ(written, *PlayerCard(r));
    EXPECT_TRUE(written.starts_with("      Name: \xC5ke \xD6"
                                    "berg\r\n")); // Windows-1252 bytes
}

TEST(PrintPlayer, TypedNameInUtf8NamesTheFile) {
    TempDir dir;
    DiskFiles files;
    ScriptedDialogs dialogs;
    // Joining an empty name makes the folder end in a separator, so the UTF-8 bytes can be
    // appended as typed text without passing through a path conversion first.
    dialogs.QueueLine((dir.path() / "").string() + "\xC3\x96"
                                                   "berg.txt");
    EXPECT_EQ(PrintPlayer(Player("Ola", "Berg", 'C'), files, dialogs, nullptr).outcome,
              PrintOutcome::Written);
    // Building the path from a u8 literal states its encoding, so the check finds the right name
    // whatever the platform's own narrow encoding is. Had the typed bytes been taken for another
    // encoding, the file would carry a different name.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / std::filesystem::path(u8"\u00D6berg.txt")));
}

TEST(PrintPlayer, EmptyLineAsksNothingAndCancelWritesNothing) {
    TempDir dir;
    DiskFiles files;
    ScriptedDialogs dialogs;
    // Without a name there is no card to print. No answer is queued because the prompt must not be
    // reached, and the empty record list confirms that.
    const PlayerRow nobody = Player("", "", 'C');
    EXPECT_EQ(PrintPlayer(nobody, files, dialogs, nullptr).outcome, PrintOutcome::NothingToPrint);
    EXPECT_TRUE(dialogs.Records().empty());

    // A closed prompt gives no value and an emptied one gives an empty string; both must count as
    // cancelling.
    for (const std::optional<std::string>& reply :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        dialogs.QueueLine(reply);
        EXPECT_EQ(PrintPlayer(Player("Ola", "Berg", 'C'), files, dialogs, nullptr).outcome,
                  PrintOutcome::Cancelled);
    }
    // Two rounds leave two prompts and no message: cancelling is not reported as an error.
    EXPECT_EQ(dialogs.Records().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PrintPlayer, FileThatCannotBeCreatedIsReported) {
    TempDir dir;
    DiskFiles files;
    ScriptedDialogs dialogs;
    // The folder "missing" is not created beforehand, so opening the file fails even though the
    // name itself is valid.
    const std::string path = (dir / "missing" / "card.txt").string();
    dialogs.QueueLine(path);
    EXPECT_EQ(PrintPlayer(Player("Ola", "Berg", 'C'), files, dialogs, nullptr).outcome,
              PrintOutcome::Failed);
    // Record 0 is the prompt and record 1 the error. The message repeats the path as the user
    // typed it.
    ASSERT_EQ(dialogs.Records().size(), 2u);
    EXPECT_EQ(dialogs.Records()[1],
              MessageRecord("The file " + path +
                                " could not be written, so nothing was printed. Check the name "
                                "and the folder and try again.",
                            "Print Player", MessageStyle::OkStop));
}

// Two forwards, a defenceman and a farm winger; no goalie.
LoadedTeam TeamWithoutGoalies() {
    LoadedTeam t;
    // The row number gives the place in the table; the squad and farm lists below decide who
    // belongs to the team. Heights of 82 and 71 inches print as 6-10 and 5-11, which covers
    // two-digit inches.
    t.table[1] = Player("Jarl", "Van Allen", 'C', 82, 200, 1);
    t.table[2] = Player("Kim", "Lindqvist", 'L', 73, 190, 0);
    // The name column is 25 characters wide including the comma and space. 23 letters + 2 fill it
    // exactly and keep the full first name. The next player's 24 + 2 = 26 is one too many, so his
    // first name shrinks to an initial.
    t.table[3] = Player("Fredrik", "Johannesson-Berg", 'D', 74, 205, 1); // 23 together
    t.table[4] = Player("Sebastian", "Vandenbrouck-Ek", 'R', 71, 95, 0); // 24 together
    t.table[5] = Player("Deleted", "Since-Load", 'C'); // no line refers to him any more
    t.table[6] = Player("", "Lastname-Only", 'C');     // listed only with a first name
    t.table[7] = Player("Noposition", "Player", 0);    // no group
    t.table[29] = Player("\xC5ke",
                         "\xD6"
                         "berg",
                         'R', 70, 180, 1);
    // Row 5 is left out on purpose: its data is still in the table, but without a line pointing to
    // it the sheet must skip it.
    for (int line : {1, 2, 3, 4, 6, 7}) {
        t.squad[line] = line;
    }
    // Farm players are listed among the squad's, in the group of their position, and not in a
    // section of their own.
    t.farm[1] = 29;
    return t;
}

TEST(RosterSheet, TeamWithoutGoalies) {
    // Names are sorted by last name inside each group, and the byte 0xD6 comes after the ASCII
    // letters, which puts that name last. A full name column runs straight into the height, as
    // with Fredrik6-2. The goaltender heading is printed although nobody follows it.
    EXPECT_EQ(RosterSheet(TeamWithoutGoalies(), 1), "Boston Player Personnel\r\n"
                                                    "\r\n"
                                                    "Forwards                 HT   WT   S\r\n"
                                                    "------------------------------------\r\n"
                                                    "Lindqvist, Kim           6-1  190  L\r\n"
                                                    "Van Allen, Jarl          6-10 200  R\r\n"
                                                    "Vandenbrouck-Ek, S       5-11 95  L\r\n"
                                                    "\xD6"
                                                    "berg, \xC5ke               5-10 180  R\r\n"
                                                    "\r\n"
                                                    "Defensemen\r\n"
                                                    "------------------------------------\r\n"
                                                    "Johannesson-Berg, Fredrik6-2  205  R\r\n"
                                                    "\r\n"
                                                    "Goaltenders              HT   WT   C\r\n"
                                                    "------------------------------------\r\n"
                                                    "\r\n"
                                                    "Rinkwright v1.0\r\n");
}

TEST(RosterSheet, GoaliesCatchingHandsInOrder) {
    LoadedTeam t;
    // Two goalies share a last name so that the first name has to settle the order: Ari comes
    // before Tommy although his row comes later.
    t.table[26] = Player("Tommy", "Salo", 'G', 73, 180, 1);
    t.table[27] = Player("Ari", "Salo", 'G', 70, 175, 0);
    t.table[28] = Player("Bo", "Ahl", 'G', 75, 200, 1);
    for (int line : {26, 27, 28}) {
        t.squad[line] = line;
    }
    t.farm[5] = 26; // a row held twice is listed once
    const std::string sheet = RosterSheet(t, 10);
    EXPECT_TRUE(sheet.starts_with("Los Angeles Player Personnel\r\n"));
    // For goalies the last column is the catching hand, so 1 prints as L here where a skater's 1
    // prints as R.
    EXPECT_TRUE(sheet.ends_with("Goaltenders              HT   WT   C\r\n"
                                "------------------------------------\r\n"
                                "Ahl, Bo                  6-3  200  L\r\n"
                                "Salo, Ari                5-10 175  R\r\n"
                                "Salo, Tommy              6-1  180  L\r\n"
                                "\r\n"
                                "Rinkwright v1.0\r\n"))
        << sheet;
}

TEST(RosterSheet, LastNameTooLongForTheColumnKeepsTheInitial) {
    // The last name has 25 letters and fills the column alone. Comma, space and initial take three
    // places, so it is cut to 22 letters, ending in v, and 22 + 3 = 25.
    const PlayerRow r = Player("Bo", "Abcdefghijklmnopqrstuvwxy", 'C', 73, 190, 0);
    EXPECT_EQ(RosterLine(r), "Abcdefghijklmnopqrstuv, B6-1  190  L\r\n");
}

TEST(RosterSheet, ProposedFileNames) {
    // The team's short name takes three characters in front of "rost.txt". Two-letter ones are
    // padded with a space, hence the blank in "LA rost.txt".
    EXPECT_EQ(RosterFileName(1), "BOSrost.txt");
    EXPECT_EQ(RosterFileName(10), "LA rost.txt");
    EXPECT_EQ(RosterFileName(21), "TB rost.txt");
    EXPECT_EQ(RosterFileName(26), "WESrost.txt");
}

TEST(PrintRoster, AsksWithTheProposedNameAndWritesTheSheet) {
    TempDir dir;
    DiskFiles files;
    ScriptedDialogs dialogs;
    const LoadedTeam t = TeamWithoutGoalies();
    // The prompt proposes a bare file name, while the scripted user answers with a full path, so
    // the sheet lands in the temporary folder and not in the working directory.
    dialogs.QueueLine((dir / "BOSrost.txt").string());
    EXPECT_EQ(PrintRoster(t, 1, files, dialogs, nullptr).outcome, PrintOutcome::Written);
    EXPECT_EQ(dialogs.Records(),
              std::vector{PromptRecord("Input filename:", "Print Roster", "BOSrost.txt")});
    EXPECT_EQ(Text(ReadBytes(dir / "BOSrost.txt")), RosterSheet(t, 1));

    // The same dialogs object carries on, so its records pile up over the three calls. That is why
    // the checks below look at the last record and not at a fixed index.
    dialogs.QueueLine(std::nullopt);
    EXPECT_EQ(PrintRoster(t, 2, files, dialogs, nullptr).outcome, PrintOutcome::Cancelled);
    const std::string missing = (dir / "no" / "BUFrost.txt").string();
    dialogs.QueueLine(missing);
    EXPECT_EQ(PrintRoster(t, 2, files, dialogs, nullptr).outcome, PrintOutcome::Failed);
    EXPECT_EQ(dialogs.Records().back().title, "Print Roster");
    EXPECT_EQ(dialogs.Records().back().style, MessageStyle::OkStop);
}

// The typed name is the user's to choose, but a report over one of the open set's files
// would replace the league with text: every spelling of such a name is refused, the user
// is told, and every file stays as it was.
TEST(SaveReport, NeverReplacesAFileOfTheOpenSet) {
    rinkwright::testing::GeneratedLeague league;
    const SetFiles& set = *league.set;
    const std::filesystem::path key = set.Path(SetFile::Key);
    const std::filesystem::path folder = key.parent_path();
    std::string upper = key.filename().string();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The upper-case spelling must be refused even where the file system treats it as a different
    // file. The path through ".." reaches the same folder by a detour, so comparing the typed text
    // alone would miss it.
    std::vector<std::filesystem::path> names = {
        key,
        set.Path(SetFile::Season, Copy::Working),
        set.OwnPath(kJournalName),
        folder / upper,
        folder / ".." / folder.filename() / set.Path(SetFile::Farm).filename(),
    };
    // A link to a file of the set, where links can be made (Windows wants a privilege).
    const std::filesystem::path link = league.dir.path() / "elsewhere.db";
    // The overload with an error code does not throw. Where links are not permitted, the link case
    // drops out and the rest of the test still runs.
    std::error_code linked;
    std::filesystem::create_symlink(set.Path(SetFile::Team), link, linked);
    if (!linked) {
        names.push_back(link);
    }
    // Contents are kept by path, so the comparison at the end notices changed bytes as well as a
    // file that was added or removed.
    std::map<std::filesystem::path, Bytes> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        before[entry.path()] = ReadBytes(entry.path());
    }
    for (const std::filesystem::path& name : names) {
        // Fresh dialogs for each name keep the prompt at index 0 and the refusal at index 1.
        ScriptedDialogs dialogs;
        dialogs.QueueLine(name.string());
        const PrintResult result =
            PrintPlayer(Player("Ola", "Berg", 'C'), league.files, dialogs, &set);
        EXPECT_EQ(result.outcome, PrintOutcome::Refused) << name;
        ASSERT_EQ(dialogs.Records().size(), 2u) << name;
        EXPECT_EQ(dialogs.Records()[1],
                  MessageRecord("The file " + name.string() +
                                    " belongs to the open database, so nothing was printed. "
                                    "Choose another name.",
                                "Print Player", MessageStyle::OkStop));
    }
    std::map<std::filesystem::path, Bytes> after;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        after[entry.path()] = ReadBytes(entry.path());
    }
    EXPECT_EQ(after, before);

    // A name of its own beside the set is written as usual.
    ScriptedDialogs dialogs;
    // Being in the set's folder is not a reason to refuse; what counts is whether the name leads
    // to one of the set's files.
    dialogs.QueueLine((folder / "card.txt").string());
    EXPECT_EQ(PrintPlayer(Player("Ola", "Berg", 'C'), league.files, dialogs, &set).outcome,
              PrintOutcome::Written);
    EXPECT_EQ(Text(ReadBytes(folder / "card.txt")), *PlayerCard(Player("Ola", "Berg", 'C')));
}

// A generated team as the window holds it after the load: squad line 1 has been shown and
// carries the display's corrections, the other rows are printed as they were read.
TEST(PrintFromLoadedTeam, ShownRowsCarryTheDisplaysCorrections) {
    rinkwright::testing::GeneratedLeague league;
    const int team = 12;
    LoadedView view;
    ASSERT_TRUE(LoadTeam(*league.set, team, view.team).ok());
    const auto game = ReadCurrentGame(*league.set, team);
    ASSERT_TRUE(game.ok());
    // Both rows get the same zero height, so the difference after the display has run comes from
    // being shown and from nothing else in the data.
    view.team.table[1].fields[field::kHeight] = 0; // as a record without a height reads
    view.team.table[2].fields[field::kHeight] = 0;
    ScriptedDialogs dialogs;
    ShowLoadedTeam(view, team, *game, dialogs);
    EXPECT_EQ(view.team.table[1].fields[field::kHeight], 73);
    EXPECT_EQ(view.team.table[2].fields[field::kHeight], 0);

    const std::string sheet = RosterSheet(view.team, team);
    EXPECT_TRUE(sheet.starts_with("New Jersey Player Personnel\r\n"));
    EXPECT_NE(sheet.find(RosterLine(view.team.table[1])), std::string::npos);
    EXPECT_NE(RosterLine(view.team.table[1]).find("6-1  "), std::string::npos);
    EXPECT_NE(RosterLine(view.team.table[2]).find("0-0  "), std::string::npos);
    int live = 0;
    // Counts rows by the first name, the same condition that decides whether a player is listed.
    // The total then predicts the number of lines in the sheet.
    for (int r = 1; r <= kLastFarmRow; ++r) {
        const PlayerRow& row = view.team.table[r];
        if (!row.texts[text::kFirstName].empty()) {
            ++live;
            EXPECT_NE(sheet.find(RosterLine(row)), std::string::npos) << r;
        }
    }
    std::size_t lines = 0;
    // Steps two bytes past each match, the length of a line end, so that the same one is not
    // counted twice.
    for (std::size_t at = sheet.find("\r\n"); at != std::string::npos;
         at = sheet.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_GE(live, 28);
    // The fixed 12 are the title, the footer, three headings with three rows of dashes, and four
    // blank lines.
    EXPECT_EQ(lines, static_cast<std::size_t>(live) + 12); // headings, dashes, blank lines

    ASSERT_TRUE(ClickLine(view, 26, dialogs));
    ASSERT_TRUE(view.team.table[26].IsGoalie());
    TempDir dir;
    dialogs.QueueLine((dir / "goalie.txt").string());
    EXPECT_EQ(
        PrintPlayer(view.team.table[view.state.currentRow], league.files, dialogs, nullptr).outcome,
        PrintOutcome::Written);
    EXPECT_EQ(Text(ReadBytes(dir / "goalie.txt")), *PlayerCard(view.team.table[26]));
    // The 28 squad rows and 64 farm rows end at 92, so 93 is the first line that does not exist.
    // The click is turned down and the earlier selection stays.
    EXPECT_FALSE(ClickLine(view, 93, dialogs));
    EXPECT_EQ(view.state.currentRow, 26);
}

} // namespace
} // namespace rinkwright
