// Every command of the main window that loads a team, made to fail on a damaged set: the
// window keeps the team it holds (or, when it is the first team of a set being opened,
// opens the set holding none), the user is told which team could not be loaded and why,
// and a later "&Save team" or "&Sort by position" writes nothing over another team.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;
using rinkwright::testing::ReadBytes;
using rinkwright::testing::WriteBytes;
using testing::MessageRecord;

std::uint64_t SquadPointerPosition(int team, int line) {
    return 795u * static_cast<std::uint64_t>(team) + 100 +
           4u * static_cast<std::uint64_t>(line - 1);
}

// What the window shows and holds of the loaded team.
struct Shown {
    int currentTeam = 0;
    bool editorMode = true;
    std::vector<std::string> teams;
    int teamIndex = -1;
    std::vector<std::string> squad;
    std::vector<std::string> farm;
    decltype(PlayerTable::rows) rows;
    std::optional<int> loaded;

    static Shown Of(const MAINMENU& w) {
        return {w.State().CurrentTeam,     w.State().EditorMode, w.Ctl("Combo1").items,
                w.Ctl("Combo1").listIndex, w.Ctl("List1").items, w.Ctl("Combo3").items,
                w.Team().table.rows,       w.LoadedTeamIndex()};
    }
    friend bool operator==(const Shown&, const Shown&) = default;
};

// The cases' steps reach into the fixture, so everything in it is public.
class FailedLoad : public ::testing::Test {
public:
    void SetUp() override { keyFile = testing::WriteLeague(dir.Path(), std::nullopt); }

    void Start() {
        program = testing::StartEditing(world, keyFile);
        main = program->MainMenu();
        ASSERT_NE(main, nullptr);
        world.dialogs.ClearRecords();
    }
    void Do(const Event& event) { program->Windows().Dispatch(MAINMENU_NAME, event); }
    fs::path File(const char* suffix) const { return dir.Path() / (std::string("DEMO1") + suffix); }

    // Aims a squad pointer at the end of the key file, where no record is.
    void PointerPastKeyFile(int team, int line) {
        const auto end = static_cast<std::uint32_t>(fs::file_size(File("key.db")));
        Bytes teams = ReadBytes(File("tem.db"));
        const std::uint64_t at = SquadPointerPosition(team, line) - 1;
        teams.at(at) = static_cast<std::uint8_t>(end & 0xFF);
        teams.at(at + 1) = static_cast<std::uint8_t>((end >> 8) & 0xFF);
        teams.at(at + 2) = static_cast<std::uint8_t>(end >> 16);
        WriteBytes(File("tem.db"), teams);
    }
    // Cuts the team file inside the first team's record, after everything a save writes.
    void CutFirstTeamRecord() {
        Bytes teams = ReadBytes(File("tem.db"));
        teams.resize(400);
        WriteBytes(File("tem.db"), teams);
    }
    std::map<std::string, Bytes> SetFilesOnDisk() const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().extension() == ".db") {
                files[entry.path().filename().string()] = ReadBytes(entry.path());
            }
        }
        return files;
    }

    // `now` with the loaded team's own record of the team file and its farm block taken
    // from `was`: what is left can only have changed by writing over another team.
    std::map<std::string, Bytes> OutsideTheLoadedTeam(std::map<std::string, Bytes> now,
                                                      const std::map<std::string, Bytes>& was) {
        if (!main->LoadedTeamIndex()) {
            return now;
        }
        const auto team = static_cast<std::size_t>(*main->LoadedTeamIndex());
        const std::pair<const char*, std::size_t> own[] = {{"DEMO1tem.db", 795},
                                                           {"DEMO1frm.db", 256}};
        for (const auto& [name, size] : own) {
            Bytes& bytes = now.at(name);
            const Bytes& before = was.at(name);
            const std::size_t end = std::min({team * size + size, bytes.size(), before.size()});
            for (std::size_t i = team * size; i < end; ++i) {
                bytes[i] = before[i];
            }
        }
        return now;
    }

    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    fs::path keyFile;
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

TEST_F(FailedLoad, EveryCallerKeepsTheLoadedTeamOrHoldsNoneAndNothingIsSavedOverAnother) {
    using Step = std::function<void(FailedLoad&)>;
    const Step nothing = [](FailedLoad&) {};
    const std::string dallas = "Dallas could not be loaded: the squad pointer of line 3 in "
                               "DEMO1tem.db points past the end of DEMO1key.db.";
    struct Case {
        const char* caller;
        Step prepare; // with the set still whole
        Step damage;
        Step action; // the load that fails
        std::string message;
        bool opensTheSet; // Open then holds no team; the others keep theirs
    };
    const Case cases[] = {
        {"picking a team in Combo1", nothing, [](FailedLoad& t) { t.PointerPastKeyFile(5, 3); },
         [](FailedLoad& t) { t.Do(ClickOn("Combo1", 5)); }, dallas, false},
        {"picking a team in Combo1 in trade mode",
         [](FailedLoad& t) { t.Do(MenuCommand("Option_Trade")); },
         [](FailedLoad& t) { t.PointerPastKeyFile(5, 3); },
         [](FailedLoad& t) { t.Do(ClickOn("Combo1", 5)); }, dallas, false},
        {"switching to trade mode", [](FailedLoad& t) { t.Do(ClickOn("Combo1", 1)); },
         [](FailedLoad& t) { t.PointerPastKeyFile(1, 3); },
         [](FailedLoad& t) { t.Do(MenuCommand("Option_Trade")); },
         "Boston could not be loaded: the squad pointer of line 3 in DEMO1tem.db points past "
         "the end of DEMO1key.db.",
         false},
        {"switching back to editor mode", [](FailedLoad& t) { t.Do(MenuCommand("Option_Trade")); },
         [](FailedLoad& t) { t.PointerPastKeyFile(0, 3); },
         [](FailedLoad& t) { t.Do(MenuCommand("Option_Editor")); },
         "Anaheim could not be loaded: the squad pointer of line 3 in DEMO1tem.db points past "
         "the end of DEMO1key.db.",
         false},
        {"the reload after sorting by position",
         [](FailedLoad& t) { t.Do(MenuCommand("Sort_by_position")); },
         [](FailedLoad& t) { t.CutFirstTeamRecord(); },
         [](FailedLoad& t) { t.Do(MenuCommand("Sort_by_position")); },
         "Anaheim could not be loaded: DEMO1tem.db is too short to hold this team's record.",
         false},
        {"opening a set from the File menu", nothing,
         [](FailedLoad& t) { t.PointerPastKeyFile(0, 3); },
         [](FailedLoad& t) {
             t.world.dialogs.QueueFile(t.keyFile.string());
             t.Do(MenuCommand("Open_file"));
         },
         "Anaheim could not be loaded: the squad pointer of line 3 in DEMO1tem.db points past "
         "the end of DEMO1key.db.",
         true},
        // No action: starting the program is the load.
        {"the first activation's Open", nothing, [](FailedLoad& t) { t.PointerPastKeyFile(0, 3); },
         nullptr,
         "Anaheim could not be loaded: the squad pointer of line 3 in DEMO1tem.db points past "
         "the end of DEMO1key.db.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        keyFile = testing::WriteLeague(dir.Path(), std::nullopt);
        program.reset();
        main = nullptr;
        world.dialogs.ClearRecords();
        const bool startsTheProgram = c.action == nullptr;
        if (!startsTheProgram) {
            Start();
            c.prepare(*this);
            ASSERT_TRUE(world.dialogs.Records().empty());
        }
        c.damage(*this);
        const std::optional<Shown> before =
            main != nullptr ? std::optional(Shown::Of(*main)) : std::nullopt;
        world.dialogs.ClearRecords();
        if (startsTheProgram) {
            program = testing::StartEditing(world, keyFile);
            main = program->MainMenu();
        } else {
            c.action(*this);
        }
        ASSERT_NE(main, nullptr);

        const std::vector<testing::DialogRecord>& told = world.dialogs.Records();
        if (c.opensTheSet) {
            // The open dialog, then the team's failure, which names it and what is wrong.
            // The set is open all the same, with no team loaded and none selected.
            ASSERT_EQ(told.size(), 2u);
            EXPECT_EQ(told[1], MessageRecord(c.message, "Error", MessageStyle::OkStop));
            EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
            EXPECT_EQ(main->Ctl("Combo1").listIndex, -1);
            EXPECT_EQ(main->Ctl("List1").items, std::vector<std::string>(28));
            EXPECT_EQ(main->LoadedTeamIndex(), std::nullopt);
        } else {
            EXPECT_EQ(told, std::vector{MessageRecord(c.message, "Error", MessageStyle::OkStop)});
            ASSERT_TRUE(before.has_value());
            EXPECT_TRUE(Shown::Of(*main) == *before);
            EXPECT_EQ(main->LoadedTeamIndex(), main->State().CurrentTeam);
        }

        // A later save or sort writes the team the table holds, where it was read from:
        // every byte outside that team's own record and farm block stays as it was.
        const std::map<std::string, Bytes> files = SetFilesOnDisk();
        world.dialogs.ClearRecords();
        Do(ClickOn("List1", 0));
        Do(MenuCommand("Save_A"));
        EXPECT_TRUE(OutsideTheLoadedTeam(SetFilesOnDisk(), files) == files);
        Do(MenuCommand("Sort_by_position"));
        EXPECT_TRUE(OutsideTheLoadedTeam(SetFilesOnDisk(), files) == files);
        if (c.opensTheSet) {
            const std::string none = "No team is loaded. Choose a team in the team list first.";
            EXPECT_EQ(world.dialogs.Records(),
                      (std::vector{MessageRecord(none, "Save team", MessageStyle::OkStop),
                                   MessageRecord(none, "Sort by position", MessageStyle::OkStop)}));
        }
    }
}

TEST_F(FailedLoad, ASetWhoseFirstTeamIsDamagedOpensAndAnyOtherTeamIsEditedAndSaved) {
    PointerPastKeyFile(0, 3);
    const testing::DialogRecord anaheim = MessageRecord(
        "Anaheim could not be loaded: the squad pointer of line 3 in DEMO1tem.db points past "
        "the end of DEMO1key.db.",
        "Error", MessageStyle::OkStop);
    program = testing::StartEditing(world, keyFile);
    main = program->MainMenu();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(world.dialogs.Records().size(), 2u);
    EXPECT_EQ(world.dialogs.Records()[1], anaheim);
    ASSERT_EQ(main->Ctl("Combo1").items.size(), 28u);

    // With no team loaded, every command that writes one is refused and writes nothing.
    const std::map<std::string, Bytes> opened = rinkwright::testing::FolderBytes(dir.Path());
    const std::pair<const char*, const char*> writers[] = {{"Save_A", "Save team"},
                                                           {"Sort_by_position", "Sort by position"},
                                                           {"Add_Player", "Add current player"},
                                                           {"All_Star", "Name as All-Star"}};
    for (const auto& [item, title] : writers) {
        SCOPED_TRACE(item);
        world.dialogs.ClearRecords();
        Do(ClickOn("Combo3", 20)); // an empty farm entry, where a new player would go
        Do(MenuCommand(item));
        EXPECT_EQ(
            world.dialogs.Records(),
            std::vector{MessageRecord("No team is loaded. Choose a team in the team list first.",
                                      title, MessageStyle::OkStop)});
        EXPECT_TRUE(rinkwright::testing::FolderBytes(dir.Path()) == opened);
    }

    // Anaheim chosen again, or reloaded for trade mode, says so again and stays unselected;
    // Dallas loads, is edited and saved.
    for (const Event& again : {ClickOn("Combo1", 0), MenuCommand("Option_Trade")}) {
        SCOPED_TRACE(again.source);
        world.dialogs.ClearRecords();
        Do(again);
        EXPECT_EQ(world.dialogs.Records(), std::vector{anaheim});
        EXPECT_EQ(main->LoadedTeamIndex(), std::nullopt);
        EXPECT_TRUE(main->State().EditorMode);
        EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
        EXPECT_EQ(main->Ctl("Combo1").listIndex, -1);
    }
    Do(ClickOn("Combo1", 5));
    EXPECT_EQ(main->LoadedTeamIndex(), 5);
    Do(ClickOn("List1", 1));
    const int weight = main->Team().table[main->Team().squad[2]].fields[field::kWeight];
    Do(SpinUp("Spin3"));
    world.dialogs.ClearRecords();
    Do(MenuCommand("Save_A"));
    EXPECT_TRUE(world.dialogs.Records().empty());
    LoadedTeam dallas;
    ASSERT_TRUE(LoadTeam(SetFiles(world.files, (dir.Path() / "DEMO1").string()), 5, dallas).ok());
    EXPECT_EQ(dallas.table[dallas.squad[2]].fields[field::kWeight], weight + 1);
    // Only Dallas was written: Anaheim's record is still the damaged one.
    const Bytes teams = ReadBytes(File("tem.db"));
    const Bytes openedTeams = opened.at("DEMO1tem.db");
    EXPECT_TRUE(std::equal(teams.begin(), teams.begin() + 795, openedTeams.begin()));
}

} // namespace
} // namespace rinkwright::ui
