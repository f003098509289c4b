/*
 * Drives the editor through its menus with scripted answers and checks what opening, undoing,
 * using as default and quitting do to the files of a database set. A test writes a league into a
 * temporary folder, queues the answers, starts the program or sends a command, then compares the
 * recorded dialogs and a snapshot of the folder. Answers are queued first because the dialogs come
 * up inside the step that asks. The program remembers which sets it took working copies of even
 * after the program object is gone, so tests that play a later run clear that memory first.
 */
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/windows/database_set.h"
#include "rinkwright/testing/crafted_journal.h"
#include "rinkwright/testing/program_fixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;
using testing::DialogRecord;
using testing::MessageRecord;
using testing::OpenFileRecord;
using testing::PromptRecord;
using Records = std::vector<DialogRecord>;

// Paths in dialogs are compared as text, so they need the platform's own separator. On Windows it
// is a wide character, hence the cast.
constexpr char Sep = static_cast<char>(fs::path::preferred_separator);

// Expected dialogs are compared as whole records, title and style included, so a text changed in
// the program has to be changed here too.
const DialogRecord OpenDialog = OpenFileRecord("?????key.db", "Open Database");
const DialogRecord FarmError =
    MessageRecord("An error has occured. The editor can't find the farm-team-files.", "Error",
                  MessageStyle::OkStop);
const DialogRecord UndoQuestion = MessageRecord(
    "This will erase all changes that you have made since loading the database. Are you sure "
    "you want to undo your changes?",
    "Undo changes", MessageStyle::YesNoQuestion);
const DialogRecord DefaultQuestion =
    MessageRecord("Are you sure you want to use this database as your default?", "Use as default",
                  MessageStyle::YesNoQuestion);
const DialogRecord SeasonsQuestion =
    MessageRecord("Do you want to use this years stats as historical data?", "Multiple seasons",
                  MessageStyle::YesNoQuestion);
const DialogRecord LeftoverQuestion = MessageRecord(
    "This database was not closed with Quit last time, and the working copies taken when it was "
    "opened then are still there. Do you want to restore the database from them, undoing every "
    "change made since? No keeps the database as it is and keeps those working copies for Undo "
    "changes.",
    "Working copies found", MessageStyle::YesNoQuestion);
const DialogRecord Complete =
    MessageRecord("Update complete", "Complete", MessageStyle::OkInformation);

// A function, since the suggested path depends on the temporary folder of the test.
DialogRecord FarmPrompt(const std::string& suggestion) {
    return PromptRecord("If you would like the editor to get the farm-team-files, input the "
                        "path to your default set of db's:",
                        "Input Path", suggestion);
}
DialogRecord DefaultPrompt(const std::string& suggestion) {
    return PromptRecord("Input path to your default set of db's:", "Input Path", suggestion);
}

// Every file of a directory by its lower-case name, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string name = entry.path().filename().string();
        // Lower-case keys let one test body serve both spellings: DEMO1KEY.DB and DEMO1key.db both
        // become demo1key.db. The cast to unsigned char is needed because tolower is undefined for
        // negative values.
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST(SuggestedDefaultPath, IsTheDataDirectoryBesideTheSetsDirectory) {
    struct Case {
        const char* path;
        // Passed in, so that both styles of path can be checked on one platform.
        char separator;
        const char* previous;
        const char* suggestion;
    };
    const Case cases[] = {
        {"C:\\HOCKEY\\SAVE\\ABCDE", '\\', "", "C:\\HOCKEY\\DATA\\"},
        {"/home/u/HOCKEY/SAVE/ABCDE", '/', "", "/home/u/HOCKEY/DATA/"},
        {"D:\\X\\ABCDE", '\\', "", "D:\\DATA\\"},
        {"ABCDE", '\\', "", ""},
        {"D:\\ABCDE", '\\', "E:\\OLD\\", "E:\\OLD\\"}, // one separator: the last one stays
        // A separator right after another is not counted: the scan goes on two further.
        {"C:\\\\A\\B\\ABCDE", '\\', "", "C:\\\\A\\DATA\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SuggestedDefaultPath(c.path, c.previous, c.separator), c.suggestion) << c.path;
    }
}

// The set flows, on a set whose names are lower case and on one written as the game did.
class SetFlows : public ::testing::TestWithParam<bool> {
protected:
    // Writes the files but does not start the program, because many tests first have to damage a
    // file or queue an answer.
    void SetUp() override {
        setDir = dir.Path() / "HOCKEY" / "SAVE";
        dataDir = dir.Path() / "HOCKEY" / "DATA";
        keyFile = testing::WriteLeague(setDir, dataDir, GetParam());
        // The text the program should suggest for this set: the folder above SAVE, then DATA with
        // a closing separator.
        suggestion = (dir.Path() / "HOCKEY").string() + Sep + "DATA" + Sep;
    }
    // Opens the set with nothing in its way. `atOpening` is taken afterwards, so it holds the
    // working copies as well as the set's own files. The records are cleared so that a test lists
    // only the dialogs of its own commands. A failed ASSERT here leaves this helper, not the test
    // that called it.
    void Open() {
        program = testing::StartEditing(world, keyFile);
        main = program->MainMenu();
        // A list of 28 teams is the sign that a set is open; an opening that fails leaves the list
        // empty.
        ASSERT_EQ(main->Ctl("Combo1").items.size(), 28u);
        atOpening = Snapshot(setDir);
        world.dialogs.ClearRecords();
    }
    void Do(const char* item) { program->Windows().Dispatch(MAINMENU_NAME, MenuCommand(item)); }
    // Asks the open set for the path, so the name is spelled as on disk; Open must have run.
    // Within the class this name hides the enum, which is therefore written with its namespace.
    fs::path SetFile(const std::string& suffix) const {
        return main->Set().Files()->Path(ParseSuffix(suffix));
    }
    // Finds the file whose suffix matches exactly, such as "att". A suffix that matches none gives
    // Key, so callers pass only known ones.
    static rinkwright::SetFile ParseSuffix(const std::string& suffix) {
        for (rinkwright::SetFile f : kAllSetFiles) {
            if (SetFileSuffix(f) == suffix) {
                return f;
            }
        }
        return rinkwright::SetFile::Key;
    }
    // A set file's name as messages spell it: as it is on disk.
    std::string Spelled(std::string suffix) const {
        // DEMO1 is the same in both runs and only the suffix changes: "frm.db" gives DEMO1frm.db
        // or DEMO1FRM.DB. Where the file system tells case apart, another spelling would miss the
        // file.
        if (GetParam()) {
            for (char& c : suffix) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        return "DEMO1" + suffix;
    }
    void Scribble(const fs::path& path) {
        // Opening for reading and writing keeps the rest of the file, where writing alone would
        // cut it to nothing. Only the first four bytes change and the length stays, but the file
        // must already exist.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(0);
        out.write("XXXX", 4);
    }

    testing::TempDirectory dir;
    // Declared before `program`, so it is destroyed after the program that was started on it.
    testing::ScriptedWorld world;
    fs::path setDir, dataDir, keyFile;
    std::string suggestion;
    std::unique_ptr<testing::EditingProgram> program;
    // Comes from `program`, so it has to be fetched again once the program is replaced.
    MAINMENU* main = nullptr;
    std::map<std::string, std::string> atOpening;
};

INSTANTIATE_TEST_SUITE_P(NameCase, SetFlows, ::testing::Values(false, true),
                         [](const auto& name) { return name.param ? "UpperCase" : "LowerCase"; });

TEST_P(SetFlows, OpeningTakesTheSevenWorkingCopies) {
    Open();
    EXPECT_EQ(main->Set().DatabasePath(), (setDir / "DEMO1").string());
    const std::map<std::string, std::string> files = Snapshot(setDir);
    std::set<std::string> copies;
    for (const auto& [name, bytes] : files) {
        if (name.ends_with(".tmp")) {
            copies.insert(name);
            // Swaps the ending to find the original: demo1key.tmp has 12 characters, the first 8
            // are kept, and demo1key.db results.
            const std::string original = name.substr(0, name.size() - 4) + ".db";
            EXPECT_EQ(bytes, files.at(original)) << name;
        }
    }
    // The crt, sch and set files get no working copy.
    EXPECT_EQ(copies,
              (std::set<std::string>{"demo1att.tmp", "demo1car.tmp", "demo1frm.tmp", "demo1key.tmp",
                                     "demo1pnt.tmp", "demo1sea.tmp", "demo1tem.tmp"}));
    if (GetParam()) {
        EXPECT_TRUE(fs::exists(setDir / "DEMO1ATT.TMP")); // spelled like the set's own files
    }
}

TEST_P(SetFlows, AJournalReachingOutsideTheSetIsSetAsideAndTheSetOpens) {
    {
        // The set lies in HOCKEY/SAVE, so two levels up is the temporary folder itself, where this
        // file waits to be hit. Both streams are temporaries, so the files are closed before the
        // program starts.
        std::ofstream(dir.Path() / "victim.txt") << "keep";
        std::ofstream(setDir / "DEMO1wal.jnl", std::ios::binary) << rinkwright::testing::AsText(
            rinkwright::testing::FirstLayoutJournal({{1, "../../victim.txt", ""}}));
    }
    const auto before = Snapshot(setDir);
    program = testing::StartEditing(world, keyFile);
    const Records records = world.dialogs.Records();
    // Searched for, not compared as a full list: only the title and the words that nothing was
    // applied matter here.
    const auto told = std::find_if(records.begin(), records.end(), [](const auto& r) {
        return r.title == "Unfinished change" &&
               r.text.find("was not applied") != std::string::npos;
    });
    ASSERT_NE(told, records.end());
    EXPECT_EQ(program->MainMenu()->Ctl("Combo1").items.size(), 28u); // and the set is open
    std::ifstream victim(dir.Path() / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
    auto files = Snapshot(setDir);
    // The journal is renamed, not deleted: its contents stay, but no journal is left under the
    // name an opening looks for.
    EXPECT_EQ(files.count("demo1wal.jnl"), 0u);
    EXPECT_EQ(files.count("demo1wal.jnl.refused"), 1u);
    for (const auto& [name, bytes] : before) {
        // Only the .db files can be compared, since opening adds working copies and renames the
        // journal.
        if (name.ends_with(".db")) {
            EXPECT_EQ(files.at(name), bytes) << name;
        }
    }
}

TEST_P(SetFlows, AnUnfinishedUseAsDefaultIsCompletedOnlyWhenTheUserSaysSo) {
    DiskFiles disk;
    // No has to come first. Yes puts "staged" into the default files, and after that the check for
    // No could no longer tell that they were left alone.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        Journal journal;
        journal.defaultSetFolder = fs::absolute(dataDir);
        for (std::size_t i = 0; i < kDefaultSetNames.size(); ++i) {
            const fs::path target =
                DefaultSetPath(disk, Utf8FromPath(dataDir / ""), kDefaultSetNames[i].name);
            // The new contents already lie beside each target under its name with .new added. What
            // the journal still holds is the renames, each naming its target by its index in
            // kDefaultSetNames.
            std::ofstream(target.string() + ".new") << "staged";
            JournalEntry e;
            e.kind = JournalEntry::Kind::Rename;
            e.place = {JournalPlace::Area::DefaultSet, static_cast<std::uint8_t>(i)};
            journal.entries.push_back(e);
        }
        const Bytes bytes = EncodeJournal(journal);
        std::ofstream(setDir / "DEMO1wal.jnl", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Queued before the start, because the question comes up while the set is being opened.
        world.dialogs.QueueAnswer(answer);
        program = testing::StartEditing(world, keyFile);
        const Records records = world.dialogs.Records();
        const auto asked = std::find_if(records.begin(), records.end(), [](const auto& r) {
            return r.kind == testing::DialogKind::Message && r.title == "Use as default";
        });
        ASSERT_NE(asked, records.end());
        EXPECT_EQ(asked->style, MessageStyle::YesNoQuestion);
        // The change would reach a folder outside the set being opened, so the question has to
        // name it.
        EXPECT_NE(asked->text.find(Utf8FromPath(fs::absolute(dataDir))), std::string::npos)
            << asked->text;
        const auto defaults = Snapshot(dataDir);
        // Both checks hold exactly for the given answer: after Yes key.db has the staged contents
        // and key.db.new is gone, after No the old key.db stands and the .new file still lies
        // beside it.
        EXPECT_EQ(defaults.at("key.db") == "staged", answer == Answer::Yes);
        EXPECT_EQ(defaults.count("key.db.new"), answer == Answer::Yes ? 0u : 1u);
        // The journal goes with either answer, so the next opening would not ask again. The second
        // round writes its own.
        EXPECT_FALSE(fs::exists(setDir / "DEMO1wal.jnl"));
        program.reset();
        world.dialogs.ClearRecords();
    }
}

TEST_P(SetFlows, UndoRestoresTheStateAtOpeningOnYesOnly) {
    Open();
    Do("File_undo"); // right after opening: nothing changes
    EXPECT_EQ(Snapshot(setDir), atOpening);

    // Two files are changed, so that an undo which stops after the first would show.
    Scribble(SetFile("att"));
    Scribble(SetFile("tem"));
    world.dialogs.QueueAnswer(Answer::No);
    Do("File_undo");
    EXPECT_NE(Snapshot(setDir), atOpening);
    world.dialogs.QueueAnswer(Answer::Yes);
    Do("File_undo");
    EXPECT_EQ(Snapshot(setDir), atOpening);
    // Three commands, three questions: the first had no answer queued, the second got No, the
    // third Yes. A successful undo adds no message of its own.
    EXPECT_EQ(world.dialogs.Records(), (Records{UndoQuestion, UndoQuestion, UndoQuestion}));
}

TEST_P(SetFlows, AFailedUndoSaysWhichFileAndRestoresNothing) {
    Open();
    Scribble(SetFile("att"));
    Scribble(SetFile("key"));
    const auto scribbled = Snapshot(setDir);
    // The farm file can no longer be restored. Copying file by file and stopping here would mix
    // restored files with changed ones, so the undo has to be all or nothing.
    fs::remove(main->Set().Files()->Path(rinkwright::SetFile::Farm, Copy::Working));
    world.dialogs.QueueAnswer(Answer::Yes);
    Do("File_undo");
    // An ASSERT, since the second record is read right after it.
    ASSERT_EQ(world.dialogs.Records().size(), 2u);
    const DialogRecord& error = world.dialogs.Records()[1];
    EXPECT_EQ(error.title, "Error");
    EXPECT_EQ(error.style, MessageStyle::OkStop);
    EXPECT_NE(error.text.find("Undo changes stopped: " + Spelled("frm.tmp") +
                              " could not be copied over " + Spelled("frm.db") +
                              ". Nothing has been restored."),
              std::string::npos)
        << error.text;
    // Neither the file before the missing copy nor the one after it was restored.
    auto now = Snapshot(setDir);
    EXPECT_EQ(now.at("demo1att.db"), scribbled.at("demo1att.db"));
    EXPECT_EQ(now.at("demo1key.db"), scribbled.at("demo1key.db"));
    // Shows that the scribbling really changed the file; otherwise the two checks above would also
    // hold after a restore.
    EXPECT_NE(now.at("demo1att.db"), atOpening.at("demo1att.db"));
    // The earlier snapshot still has the working copy this test removed, so that name is taken out
    // of both maps and everything else must match.
    std::erase_if(now, [](const auto& file) { return file.first == "demo1frm.tmp"; });
    std::map<std::string, std::string> expected = scribbled;
    std::erase_if(expected, [](const auto& file) { return file.first == "demo1frm.tmp"; });
    EXPECT_EQ(now, expected);
}

TEST_P(SetFlows, UseAsDefaultWithoutRollOverCopiesNineFiles) {
    Open();
    // Taken away so that finding it afterwards proves it was copied: without the roll-over the
    // schedule goes along too.
    fs::remove(dataDir / "schedule.db");
    // Queued in the order File_New asks: the confirmation, the path, then the question about this
    // year's stats, where No means plain copies.
    world.dialogs.QueueAnswer(Answer::Yes);
    world.dialogs.QueueLine(dataDir.string()); // no closing separator: one is added
    world.dialogs.QueueAnswer(Answer::No);
    Do("File_New");
    EXPECT_EQ(world.dialogs.Records(),
              (Records{DefaultQuestion, DefaultPrompt(suggestion), SeasonsQuestion, Complete}));
    const auto set = Snapshot(setDir);
    const auto defaults = Snapshot(dataDir);
    // The default set has fixed names of its own, so each is paired with the suffix it comes from:
    // stats95.db must equal demo1car.db.
    const std::pair<const char*, const char*> copies[] = {
        {"att.db", "att"},      {"stats95.db", "car"}, {"carteams.db", "crt"},
        {"farm.db", "frm"},     {"key.db", "key"},     {"pointer.db", "pnt"},
        {"schedule.db", "sch"}, {"season.db", "sea"},  {"teams.db", "tem"}};
    for (const auto& [target, suffix] : copies) {
        ASSERT_TRUE(defaults.count(target)) << target;
        EXPECT_EQ(defaults.at(target), set.at("demo1" + std::string(suffix) + ".db")) << target;
    }
    // This is the name that would result from joining the typed folder and key.db without a
    // separator.
    EXPECT_FALSE(fs::exists(dir.Path() / "HOCKEY" / "DATAkey.db"));
    EXPECT_EQ(set, atOpening);
}

TEST_P(SetFlows, UseAsDefaultWithRollOverCopiesEightFilesAndKeepsTheSchedule) {
    Open();
    const auto defaultsBefore = Snapshot(dataDir);
    // Makes the default schedule differ from the set's, so that keeping it and copying over it can
    // be told apart.
    Scribble(dataDir / "schedule.db");
    const std::string ownSchedule = Snapshot(dataDir).at("schedule.db");
    world.dialogs.QueueAnswer(Answer::Yes);
    world.dialogs.QueueLine(suggestion);
    world.dialogs.QueueAnswer(Answer::Yes);
    Do("File_New");
    EXPECT_EQ(world.dialogs.Records(),
              (Records{DefaultQuestion, DefaultPrompt(suggestion), SeasonsQuestion, Complete}));
    const auto set = Snapshot(setDir);
    const auto defaults = Snapshot(dataDir);
    EXPECT_EQ(defaults.at("schedule.db"), ownSchedule);
    // With the roll-over these three files are still copied byte for byte. The five in the next
    // loop must differ from the set's files yet keep their size, which makes eight, and the
    // schedule is left out.
    for (const auto& [target, suffix] :
         {std::pair{"att.db", "att"}, {"farm.db", "frm"}, {"pointer.db", "pnt"}}) {
        EXPECT_EQ(defaults.at(target), set.at("demo1" + std::string(suffix) + ".db"));
    }
    for (const auto& [target, suffix] : {std::pair{"season.db", "sea"},
                                         {"key.db", "key"},
                                         {"teams.db", "tem"},
                                         {"stats95.db", "car"},
                                         {"carteams.db", "crt"}}) {
        EXPECT_NE(defaults.at(target), set.at("demo1" + std::string(suffix) + ".db")) << target;
        EXPECT_EQ(defaults.at(target).size(), set.at("demo1" + std::string(suffix) + ".db").size());
    }
    // The set, its working copies and its directory are as they were: no scratch left.
    EXPECT_EQ(set, atOpening);
    // The working copies must still be good after a roll-over: an undo gives the state at opening.
    world.dialogs.QueueAnswer(Answer::Yes);
    Do("File_undo");
    EXPECT_EQ(Snapshot(setDir), atOpening);
    (void)defaultsBefore;
}

TEST_P(SetFlows, UseAsDefaultEndsOnNoOrAnEmptyPath) {
    Open();
    const auto defaults = Snapshot(dataDir);
    world.dialogs.QueueAnswer(Answer::No);
    Do("File_New");
    world.dialogs.QueueAnswer(Answer::Yes);
    world.dialogs.QueueLine("");
    Do("File_New");
    // No ends the command at the first question and an empty path ends it at the prompt. Neither
    // gets to the question about the stats, and nothing is written.
    EXPECT_EQ(world.dialogs.Records(),
              (Records{DefaultQuestion, DefaultQuestion, DefaultPrompt(suggestion)}));
    EXPECT_EQ(Snapshot(dataDir), defaults);
}

TEST_P(SetFlows, AFailedCopyIntoTheDefaultSetSaysWhichFile) {
    Open();
    world.dialogs.QueueAnswer(Answer::Yes);
    // This folder is never created, so the copying has nowhere to go.
    world.dialogs.QueueLine((dir.Path() / "nowhere").string() + Sep);
    world.dialogs.QueueAnswer(Answer::No);
    Do("File_New");
    // The two questions and the prompt come first; the error then stands where "Update complete"
    // would be.
    ASSERT_EQ(world.dialogs.Records().size(), 4u);
    const DialogRecord& error = world.dialogs.Records()[3];
    EXPECT_EQ(error.title, "Error");
    EXPECT_NE(
        error.text.find("Use as default stopped: " + Spelled("att.db") + " could not be copied"),
        std::string::npos)
        << error.text;
}

TEST_P(SetFlows, MissingFarmFilesAreFetchedFromTheDefaultSetAfterAskingAgain) {
    const fs::path empty = dir.Path() / "empty";
    fs::create_directories(empty);
    // Both farm files are taken away. Names are compared in lower case, so the loop finds
    // DEMO1FRM.DB and DEMO1frm.db alike.
    for (const char* suffix : {"frm.db", "pnt.db"}) {
        for (const auto& entry : fs::directory_iterator(setDir)) {
            std::string name = entry.path().filename().string();
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (name == std::string("demo1") + suffix) {
                fs::remove(entry.path());
            }
        }
    }
    world.dialogs.QueueLine(empty.string()); // no farm.db there: asked again
    world.dialogs.QueueLine(suggestion);
    program = testing::StartEditing(world, keyFile);
    main = program->MainMenu();
    // A folder without farm.db brings the same error and prompt again. The suggestion stays the
    // one derived from the set and does not turn into the answer just given.
    EXPECT_EQ(world.dialogs.Records(), (Records{OpenDialog, FarmError, FarmPrompt(suggestion),
                                                FarmError, FarmPrompt(suggestion)}));
    EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
    const auto set = Snapshot(setDir);
    const auto defaults = Snapshot(dataDir);
    EXPECT_EQ(set.at("demo1frm.db"), defaults.at("farm.db"));
    EXPECT_EQ(set.at("demo1pnt.db"), defaults.at("pointer.db"));
    // The working copy equals the fetched file, so it was taken after the fetch and an undo would
    // keep the farm files.
    EXPECT_EQ(set.at("demo1frm.tmp"), defaults.at("farm.db"));
    EXPECT_EQ(set.count("demo1key.tmp"), 1u);
}

TEST_P(SetFlows, AnEmptyAnswerToTheFarmPromptLoadsNothing) {
    // WriteLeague returns the path of the key file, so its parent is the set's folder. One missing
    // farm file is enough to bring up the prompt.
    fs::remove(testing::WriteLeague(setDir, std::nullopt, GetParam()).parent_path() /
               (GetParam() ? "DEMO1FRM.DB" : "DEMO1frm.db"));
    world.dialogs.QueueLine("");
    program = testing::StartEditing(world, keyFile);
    EXPECT_EQ(world.dialogs.Records(), (Records{OpenDialog, FarmError, FarmPrompt(suggestion)}));
    // With no answer the opening is given up, so no teams are listed.
    EXPECT_TRUE(program->MainMenu()->Ctl("Combo1").items.empty());
}

TEST_P(SetFlows, AnotherMissingFileIsNamedAndTheFarmFilesAreLeftAlone) {
    const auto before = Snapshot(setDir);
    fs::remove(setDir / (GetParam() ? "DEMO1SEA.DB" : "DEMO1sea.db"));
    program = testing::StartEditing(world, keyFile);
    // The open dialog and one error, but no prompt for a path: only missing farm files are fetched
    // from a default set.
    ASSERT_EQ(world.dialogs.Records().size(), 2u);
    EXPECT_EQ(world.dialogs.Records()[1].title, "Error");
    EXPECT_NE(world.dialogs.Records()[1].text.find("could not be opened"), std::string::npos);
    EXPECT_TRUE(program->MainMenu()->Ctl("Combo1").items.empty());
    // The farm file was there all along and must not be replaced by the one in the default folder.
    EXPECT_EQ(Snapshot(setDir).at("demo1frm.db"), before.at("demo1frm.db"));
}

// An Open that fails, before or after it has taken working copies, removes the ones it took
// and lets the set go: the folder is as it was, and once the set is mended the next run's
// Open asks nothing about working copies.
TEST_P(SetFlows, AFailedOpenLeavesNoWorkingCopiesAndTheNextOpenAsksNothing) {
    const fs::path empty = dir.Path() / "empty";
    fs::create_directories(empty);
    // Only the start of the text is compared, since what follows may differ with the cause.
    const auto couldNotOpen = [](const DialogRecord& told) {
        return told.title == "Error" && told.text.starts_with("The database could not be opened.");
    };
    struct Case {
        const char* what;
        const char* file; // taken away, or cut short, and put back afterwards
        bool cut;
        std::vector<std::string> answers;
        // A std::function, because the lambdas capture: the last one needs the fixture's suggested
        // path.
        std::function<bool(const Records&)> told;
    };
    const Case cases[] = {
        {"the settings file is missing",
         "set.db",
         false,
         {},
         [&](const Records& r) {
             return r.size() == 2 && r[0] == OpenDialog && couldNotOpen(r[1]);
         }},
        {"the team file is too short for the team names",
         "tem.db",
         true,
         {},
         [&](const Records& r) {
             return r.size() == 2 && r[0] == OpenDialog && couldNotOpen(r[1]);
         }},
        {"the farm file is not where the user says",
         "frm.db",
         false,
         {empty.string(), ""},
         [&](const Records& r) {
             return r == Records{OpenDialog, FarmError, FarmPrompt(suggestion), FarmError,
                                 FarmPrompt(suggestion)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the league anew each round, so that the damage of one case does not reach the
        // next.
        testing::WriteLeague(setDir, dataDir, GetParam());
        const fs::path damaged = setDir / Spelled(c.file);
        // Read before the damage is done, to mend the file afterwards.
        const std::string whole = Snapshot(setDir).at(std::string("demo1") + c.file);
        if (c.cut) {
            // The file can still be found and opened at 100 bytes, so this opening fails later
            // than one whose file is missing.
            fs::resize_file(damaged, 100);
        } else {
            fs::remove(damaged);
        }
        // Taken after the damage: the failed opening must leave exactly this, with no .tmp file
        // added.
        const auto before = Snapshot(setDir);
        // Without this, a set opened in an earlier round would count as opened in this run, and
        // leftover working copies would raise no question.
        DatabaseSet::ForgetCopiesTakenThisRun();
        // Each start gets a world of its own, so its dialogs and queued answers do not mix with
        // those of another.
        testing::ScriptedWorld failing;
        for (const std::string& answer : c.answers) {
            failing.dialogs.QueueLine(answer);
        }
        program = testing::StartEditing(failing, keyFile);
        EXPECT_TRUE(c.told(failing.dialogs.Records()))
            << ::testing::PrintToString(failing.dialogs.Records());
        EXPECT_TRUE(program->MainMenu()->Ctl("Combo1").items.empty());
        EXPECT_EQ(program->MainMenu()->Set().Files(), nullptr) << "the set is let go";
        EXPECT_EQ(Snapshot(setDir), before);
        program.reset();

        std::ofstream(damaged, std::ios::binary) << whole;
        DatabaseSet::ForgetCopiesTakenThisRun(); // as the next run of the program sees it
        testing::ScriptedWorld next;
        program = testing::StartEditing(next, keyFile);
        // Nothing but the open dialog: a working copy left by the failed opening would have
        // brought up the question about leftovers.
        EXPECT_EQ(next.dialogs.Records(), (Records{OpenDialog}));
        EXPECT_EQ(program->MainMenu()->Ctl("Combo1").items.size(), 28u);
        // Quit removes the working copies, so that the next case does not start with them.
        program->Windows().Dispatch(MAINMENU_NAME, MenuCommand("Quit"));
        program.reset();
    }
}

// Working copies an interrupted run left, kept when the user answers No, survive an Open
// that then fails: they are the user's only way back to the set as it was.
TEST_P(SetFlows, AFailedOpenKeepsTheWorkingCopiesTheUserKept) {
    Open();
    // Makes the set differ from its working copies, so that restoring from them would be noticed.
    Scribble(SetFile("key"));
    program.reset(); // ended without Quit: the copies stay
    // The set can no longer be opened, but that comes out only after the question about the
    // working copies has been answered.
    fs::remove(setDir / Spelled("set.db"));
    // The changed key file, the older working copies and no settings file: all of this must
    // survive the failed opening.
    const auto interrupted = Snapshot(setDir);
    DatabaseSet::ForgetCopiesTakenThisRun();
    testing::ScriptedWorld next;
    next.dialogs.QueueAnswer(Answer::No);
    program = testing::StartEditing(next, keyFile);
    // The open dialog, the question about the leftovers and the error.
    ASSERT_EQ(next.dialogs.Records().size(), 3u);
    EXPECT_EQ(next.dialogs.Records()[1], LeftoverQuestion);
    EXPECT_TRUE(program->MainMenu()->Ctl("Combo1").items.empty());
    // An opening that fails removes only the working copies it took itself, never those it found.
    EXPECT_EQ(Snapshot(setDir), interrupted);
}

// A run that ended without Quit left its working copies; the set was changed after they
// were taken. Yes restores the set from them; No, or no answer, keeps both as they are.
TEST_P(SetFlows, LeftoverWorkingCopiesAreNotOverwrittenWithoutAsking) {
    // None means that no answer is queued when the question comes up.
    enum class Reply { Yes, No, None };
    for (const Reply reply : {Reply::Yes, Reply::No, Reply::None}) {
        SCOPED_TRACE(static_cast<int>(reply));
        testing::WriteLeague(setDir, dataDir, GetParam());
        // From the second round on, the .tmp files of the round before are still there. The set
        // has been opened since the memory was last cleared, so this opening asks nothing and
        // takes new copies.
        Open();
        Scribble(SetFile("key"));
        Scribble(SetFile("tem"));
        program.reset(); // ended without Quit: the copies stay
        // The changed files beside the older working copies.
        const auto interrupted = Snapshot(setDir);
        // As a new run of the program sees it.
        DatabaseSet::ForgetCopiesTakenThisRun();
        testing::ScriptedWorld next;
        if (reply != Reply::None) {
            next.dialogs.QueueAnswer(reply == Reply::Yes ? Answer::Yes : Answer::No);
        }
        program = testing::StartEditing(next, keyFile);
        main = program->MainMenu();
        EXPECT_EQ(next.dialogs.Records(), (Records{OpenDialog, LeftoverQuestion}));
        EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
        if (reply == Reply::Yes) {
            // `atOpening` includes the .tmp files, so the copies must still be there after the set
            // has been restored from them.
            EXPECT_EQ(Snapshot(setDir), atOpening);
        } else {
            // No and no answer come to the same: the changed files stay, and so do the older
            // copies, which Undo can still use.
            EXPECT_EQ(Snapshot(setDir), interrupted);
        }
        // Opening the same set again in this run asks nothing and takes fresh copies.
        program.reset();
        testing::ScriptedWorld again;
        program = testing::StartEditing(again, keyFile);
        EXPECT_EQ(again.dialogs.Records(), (Records{OpenDialog}));
        program.reset();
    }
}

TEST_P(SetFlows, QuitRemovesTheWorkingCopiesOnly) {
    Open();
    // One copy is already gone, and Quit must pass over it without stopping and without a message.
    fs::remove(main->Set().Files()->Path(rinkwright::SetFile::Season, Copy::Working));
    Do("Quit");
    EXPECT_TRUE(program->Windows().Ended());
    // What Quit should leave is the state at opening without the .tmp files.
    std::map<std::string, std::string> expected = atOpening;
    std::erase_if(expected, [](const auto& file) { return file.first.ends_with(".tmp"); });
    EXPECT_EQ(Snapshot(setDir), expected);
    EXPECT_TRUE(world.dialogs.Records().empty());
}

TEST_P(SetFlows, QuitWithoutASetTouchesNothing) {
    const auto before = Snapshot(setDir);
    // The time of the last write would also give away a rewrite with the same bytes, which the
    // snapshot cannot show.
    const auto modified = fs::last_write_time(keyFile);
    // No key file is given, so the open dialog ends without a set and Quit has no working copies
    // to remove.
    program = testing::StartEditing(world, std::nullopt);
    program->Windows().Dispatch(MAINMENU_NAME, MenuCommand("Quit"));
    EXPECT_TRUE(program->Windows().Ended());
    EXPECT_EQ(Snapshot(setDir), before);
    EXPECT_EQ(fs::last_write_time(keyFile), modified);
    EXPECT_EQ(world.dialogs.Records(), (Records{OpenDialog}));
}

TEST(StartupKeyFile, OpensThatSetInsteadOfAsking) {
    testing::TempDirectory dir;
    const fs::path keyFile = testing::WriteLeague(dir.Path(), std::nullopt);
    for (const bool exists : {true, false}) {
        testing::ScriptedWorld world;
        // An empty choice for the open dialog. If the given file exists it stays in the queue,
        // which the Leftover count of 1 shows below; if not, the dialog comes up after all and
        // takes it.
        world.dialogs.QueueFile(std::nullopt);
        const fs::path given = exists ? keyFile : dir.Path() / "NONE1key.db";
        testing::EditingProgram program(world.services, 19200, 14400, given.string());
        program.Start();
        program.Windows().Dispatch(FRONTPG_NAME, ClickOn(""));
        const MAINMENU* main = program.MainMenu();
        if (exists) {
            // The given file replaces the choice, so not even the open dialog is shown.
            EXPECT_TRUE(world.dialogs.Records().empty());
            EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
            EXPECT_EQ(world.dialogs.Leftover(), 1u);
        } else {
            // The missing file is reported first, and then the program asks for a database as if
            // none had been given.
            EXPECT_EQ(world.dialogs.Records(),
                      (Records{MessageRecord("The database " + given.string() + " does not exist.",
                                             "Error", MessageStyle::OkStop),
                               OpenDialog}));
        }
    }
}

} // namespace
} // namespace rinkwright::ui
