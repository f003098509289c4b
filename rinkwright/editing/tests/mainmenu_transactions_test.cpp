/*
 * Sends click and menu events to the main window of a generated league and checks what the lists,
 * the window state, the recorded dialogs and the files hold afterwards. SetUp writes the league to
 * a temporary folder, starts the program on it and clears the dialogs of the start, so a test sees
 * what its own events raise. Answers to prompts are queued before the event that asks for them.
 * The window's team lives in memory until a save or a confirmed trade writes it, so the tests read
 * the files separately to tell the two states apart.
 */
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

using testing::MessageRecord;

// The editing program on a generated league, MAINMENU showing team 0.
class TransactionsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        keyFile = testing::WriteLeague(dir.Path(), std::nullopt);
        program = testing::StartEditing(world, keyFile);
        main = program->MainMenu();
        ASSERT_NE(main, nullptr);
        world.dialogs.ClearRecords();
    }
    void Do(const Event& event) { program->Windows().Dispatch(MAINMENU_NAME, event); }
    const std::vector<std::string>& Items(const char* list) { return main->Ctl(list).items; }
    // A new SetFiles for each call holds nothing read earlier, so a read through it sees the files
    // as the last command left them.
    SetFiles Set() { return SetFiles(world.files, (dir.Path() / "DEMO1").string()); }
    LoadedTeam OnDisk(int team) {
        LoadedTeam t;
        EXPECT_TRUE(LoadTeam(Set(), team, t).ok());
        return t;
    }
    static std::string Entry(const LoadedTeam& t, int row) {
        return t.table[row].texts[text::kFirstName].bytes() + " " +
               t.table[row].texts[text::kLastName].bytes();
    }
    // Identifies players by key pointer, since a row number has meaning within one team's table
    // alone. Row 0 marks an empty line or slot and is skipped. Squad keys come before farm keys,
    // so comparing two results also compares the players' order.
    std::vector<std::string> KeysOf(const LoadedTeam& t) {
        std::vector<std::string> keys;
        for (int row : t.squad.rows) {
            if (row != 0) {
                keys.push_back(t.table[row].texts[text::kKeyPointer].bytes());
            }
        }
        for (int row : t.farm.rows) {
            if (row != 0) {
                keys.push_back(t.table[row].texts[text::kKeyPointer].bytes());
            }
        }
        return keys;
    }
    static bool Holds(const std::vector<std::string>& keys, const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    // Members are destroyed in reverse order, so the program goes before the world it was started
    // with, and the folder goes last.
    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    std::filesystem::path keyFile;
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

constexpr int kFreeFarmEntry = kDemoFarmPlayers; // list index of farm slot 11

TEST_F(TransactionsWindow, SendToFarmSelectsTheNewFarmEntryAsAClickWould) {
    // List indexes count from 0 and squad lines from 1, so entry 2 of List1 is squad[3]. Name and
    // row are kept now because the move empties the entry.
    const std::string name = Items("List1")[2];
    const int row = main->Team().squad[3];
    Do(ClickOn("List1", 2));
    Do(MenuCommand("Send_to_farm"));
    EXPECT_EQ(Items("List1")[2], "");
    EXPECT_EQ(Items("Combo3")[kFreeFarmEntry], name);
    EXPECT_EQ(main->Ctl("Combo3").listIndex, kFreeFarmEntry);
    // The selection follows the player to the other list while his table row stays the same; what
    // changes is the slot that refers to it.
    EXPECT_EQ(main->State().ActiveList, OwnList::Farm);
    EXPECT_EQ(main->State().CurrentRow, row);
    EXPECT_EQ(main->Ctl("Label48").caption, main->Team().table[row].texts[text::kLastName].bytes());
    EXPECT_TRUE(world.dialogs.Records().empty());

    // Promoting him again puts him on the line he left, the first free one.
    Do(MenuCommand("Promote"));
    EXPECT_EQ(Items("List1")[2], name);
    EXPECT_EQ(main->Ctl("List1").listIndex, 2);
    EXPECT_EQ(main->State().ActiveList, OwnList::Squad);
    EXPECT_EQ(main->State().CurrentRow, row);
    // The team is not written until it is saved.
    EXPECT_EQ(OnDisk(0).squad[3], 3);
}

TEST_F(TransactionsWindow, PromotingIntoAFullSquadSaysSoAndTheAllStarsRelease) {
    Do(ClickOn("Combo3", 3));
    // Clicked entry 3 is farm[4]. Goalies and skaters are refused in different words, so the
    // expected text depends on whom the generated league put there.
    const bool goalie = main->Team().table[main->Team().farm[4]].IsGoalie();
    Do(MenuCommand("Promote"));
    ASSERT_EQ(world.dialogs.Records().size(), 1u);
    EXPECT_EQ(world.dialogs.Records()[0].title, "Squad Full");
    EXPECT_EQ(world.dialogs.Records()[0].text,
              goalie ? "Your can't have more than 3 goalies in your squad."
                     : "Your squad is full. You'll have to relegate a player before promoting "
                       "this player.");

    // An all-star team's farm is its pool of spare records: a full pool takes nobody.
    Do(ClickOn("Combo1", 27));
    EXPECT_EQ(main->Item("Send_to_farm").caption, "Release");
    EXPECT_FALSE(main->Ctl("Combo3").visible);
    world.dialogs.ClearRecords();
    Do(ClickOn("List1", 0));
    Do(MenuCommand("Send_to_farm"));
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{MessageRecord("Your farm-team is full. You'll have to promote a player "
                                        "before relegating this player.",
                                        "Farm-team Full", MessageStyle::OkQuestion)});
    EXPECT_NE(Items("List1")[0], "");
}

TEST_F(TransactionsWindow, DeletingAFarmPlayerAsksThenShowsSquadLineOne) {
    Do(ClickOn("Combo3", 1));
    const std::string name = Items("Combo3")[1];
    world.dialogs.QueueAnswer(Answer::Yes);
    Do(MenuCommand("Delete_Player"));
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{MessageRecord("Remove " + name + " from your team.", "Confirm Delete",
                                        MessageStyle::YesNoQuestion)});
    EXPECT_EQ(Items("Combo3")[1], "");
    EXPECT_EQ(main->Ctl("List1").listIndex, 0);
    EXPECT_EQ(main->State().CurrentRow, main->Team().squad[1]);
}

TEST_F(TransactionsWindow, AddingFromAnEmptyFarmEntrySelectsTheNewPlayer) {
    // Entry 13 is farm slot 14, empty and therefore row 0. The new player still goes to the first
    // free entry, 10, and the selection moves there from 13.
    Do(ClickOn("Combo3", kFreeFarmEntry + 3));
    EXPECT_EQ(main->State().CurrentRow, 0);
    world.dialogs.QueueLine("Nils");
    world.dialogs.QueueLine("Newcombe");
    world.dialogs.QueueAnswer(Answer::Ok);
    Do(MenuCommand("Add_Player"));
    EXPECT_EQ(Items("Combo3")[kFreeFarmEntry], "Nils Newcombe");
    EXPECT_EQ(main->Ctl("Combo3").listIndex, kFreeFarmEntry);
    EXPECT_NE(main->State().CurrentRow, 0);
    EXPECT_EQ(main->Ctl("Label48").caption, "Newcombe");
    EXPECT_EQ(main->Ctl("Label20").caption, "6-1");
    Do(MenuCommand("Save_A"));
    EXPECT_EQ(Entry(OnDisk(0), OnDisk(0).farm[kFreeFarmEntry + 1]), "Nils Newcombe");
}

TEST_F(TransactionsWindow, AddingOverALivePlayerIsRefusedAndWritesNothing) {
    // A damaged pointer file: its free pointer zeroed names the first record of the key
    // file, the player on Anaheim's squad line 1.
    const std::filesystem::path pointerFile = dir.Path() / "DEMO1pnt.db";
    rinkwright::testing::WriteBytes(pointerFile, Bytes{0, 0, 0, 0});
    const Bytes teams = rinkwright::testing::ReadBytes(dir.Path() / "DEMO1tem.db");
    ASSERT_EQ((Bytes{teams.begin() + 99, teams.begin() + 103}), (Bytes{0, 0, 0, 0}));
    Do(ClickOn("Combo1", 0)); // read again, with the damaged free pointer
    Do(ClickOn("Combo3", kFreeFarmEntry));
    const std::map<std::string, Bytes> before = rinkwright::testing::FolderBytes(dir.Path());
    const std::vector<std::string> farm = Items("Combo3");
    world.dialogs.ClearRecords();
    world.dialogs.QueueLine("Nils");
    world.dialogs.QueueLine("Newcombe");
    world.dialogs.QueueAnswer(Answer::Ok);
    Do(MenuCommand("Add_Player"));
    // One message and no prompts: the refusal comes before the names are asked for, so the queued
    // answers go unused.
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{MessageRecord(
                  "DEMO1pnt.db points to a player record that is in use, so no new player can "
                  "be added: the record at offset 0 of DEMO1key.db is the player on squad line "
                  "1 of Anaheim.",
                  "No spare record", MessageStyle::OkStop)});
    EXPECT_EQ(Items("Combo3"), farm);
    EXPECT_EQ(main->Team().keyFreePointer, 0u);
    EXPECT_EQ(rinkwright::testing::FolderBytes(dir.Path()), before);
}

TEST_F(TransactionsWindow, ATradeThroughTheWindowReachesBothTeams) {
    Do(ClickOn("Combo1", 4));
    Do(MenuCommand("Option_Trade"));
    EXPECT_EQ(main->State().PartnerTeam, 5);
    ASSERT_EQ(Items("List2").size(), 28u);
    ASSERT_EQ(Items("Combo4").size(), 64u);
    const LoadedTeam ownBefore = OnDisk(4);
    const LoadedTeam partnerBefore = OnDisk(5);
    const std::string outgoing = ownBefore.table[2].texts[text::kKeyPointer].bytes();
    const std::string incoming = partnerBefore.table[7].texts[text::kKeyPointer].bytes();
    EXPECT_EQ(Items("List2")[6], Entry(partnerBefore, 7));

    // During a trade a click moves a player to the pending list of his side, List1 to List3 and
    // List2 to List4, instead of just selecting him.
    Do(ClickOn("List1", 1));
    EXPECT_EQ(Items("List1")[1], "");
    EXPECT_EQ(Items("List3")[0], Entry(ownBefore, 2));
    Do(ClickOn("List2", 6));
    EXPECT_EQ(Items("List2")[6], "");
    EXPECT_EQ(Items("List4")[0], Entry(partnerBefore, 7));
    // Taken back, he goes to the farm; moved out again from there.
    Do(ClickOn("List3", 0));
    EXPECT_EQ(Items("List3")[0], "");
    EXPECT_EQ(Items("Combo3")[kFreeFarmEntry], Entry(ownBefore, 2));
    Do(ClickOn("Combo3", kFreeFarmEntry));
    EXPECT_EQ(Items("List3")[0], Entry(ownBefore, 2));

    Do(MenuCommand("Confirm_Trade"));
    EXPECT_TRUE(world.dialogs.Records().empty());
    EXPECT_TRUE(main->State().EditorMode);
    EXPECT_EQ(Items("Combo1").size(), 28u);
    const LoadedTeam own = OnDisk(4);
    const LoadedTeam partner = OnDisk(5);
    EXPECT_FALSE(Holds(KeysOf(own), outgoing));
    EXPECT_TRUE(Holds(KeysOf(own), incoming));
    EXPECT_TRUE(Holds(KeysOf(partner), outgoing));
    EXPECT_FALSE(Holds(KeysOf(partner), incoming));
    // The line the partner's player left stays empty. The player received is placed elsewhere, and
    // KeysOf finds him on squad or farm alike.
    EXPECT_EQ(partner.squad[7], 0);
    // The window shows the own team as the files now hold it.
    EXPECT_EQ(Items("Combo3")[kFreeFarmEntry], Entry(partnerBefore, 7));
    EXPECT_EQ(Items("List1")[1], "");
    EXPECT_EQ(main->Team().table[0], PlayerRow{});
}

TEST_F(TransactionsWindow, TheOwnTeamIsNeverItsOwnPartner) {
    Do(ClickOn("Combo1", 3));
    Do(MenuCommand("Option_Trade"));
    for (const std::string& offered : Items("Combo2")) {
        EXPECT_NE(offered, Items("Combo1")[3]);
    }
    // Choosing the partner's team as the own one moves the partner on to the next.
    Do(ClickOn("Combo1", 4));
    EXPECT_EQ(main->State().CurrentTeam, 4);
    EXPECT_EQ(main->State().PartnerTeam, 5);
    EXPECT_EQ(main->Ctl("Combo2").SelectedText(), Items("Combo1")[5]);
    EXPECT_EQ(main->Ctl("Label43").caption, "Trade to Dallas:");
    // Picking from the list maps past the own team.
    Do(ClickOn("Combo2", 4));
    // Combo2 leaves out the own team, so entries from its number on stand for one team higher:
    // with team 4 shown, entry 4 is team 5 while entry 3 is still team 3.
    EXPECT_EQ(main->State().PartnerTeam, 5);
    Do(ClickOn("Combo2", 3));
    EXPECT_EQ(main->State().PartnerTeam, 3);
    EXPECT_EQ(main->Partner().team, 3);
}

TEST_F(TransactionsWindow, ReloadingTheOwnTeamDropsThePendingTrade) {
    Do(MenuCommand("Option_Trade"));
    Do(ClickOn("List1", 0));
    Do(ClickOn("List2", 0));
    Do(ClickOn("Combo1", 0));
    EXPECT_EQ(Items("List3"), std::vector<std::string>(6));
    EXPECT_EQ(Items("List4"), std::vector<std::string>(6));
    EXPECT_NE(Items("List1")[0], "");
    // The partner's player has to return as well, although it was the own team that was chosen
    // again; otherwise he would be missing from his list without standing in a trade.
    EXPECT_NE(Items("List2")[0], "");
}

TEST_F(TransactionsWindow, NamingAnAllStarWhoseTeamIsFullSaysSo) {
    Do(ClickOn("List1", 0));
    world.dialogs.QueueAnswer(Answer::Yes);
    const auto before = rinkwright::testing::ReadBytes(Set().Path(SetFile::Team));
    Do(MenuCommand("All_Star"));
    // The limit is reported after the selection has been confirmed, hence two records. The team
    // file is then compared byte for byte, so a partial write would show.
    ASSERT_EQ(world.dialogs.Records().size(), 2u);
    EXPECT_EQ(world.dialogs.Records()[0].title, "Confirm selection");
    EXPECT_EQ(world.dialogs.Records()[1],
              MessageRecord("You can't name more than 25 skaters to the all-star team.", "Error",
                            MessageStyle::OkStop));
    EXPECT_EQ(rinkwright::testing::ReadBytes(Set().Path(SetFile::Team)), before);
}

TEST_F(TransactionsWindow, UndoAfterATradeShowsTheRestoredTeamSoASaveLosesNobody) {
    Do(ClickOn("Combo1", 4));
    const LoadedTeam ownBefore = OnDisk(4);
    const LoadedTeam partnerBefore = OnDisk(5);
    Do(MenuCommand("Option_Trade"));
    Do(ClickOn("List1", 1));
    Do(ClickOn("List2", 6));
    Do(MenuCommand("Confirm_Trade"));
    const std::string outgoing = ownBefore.table[2].texts[text::kKeyPointer].bytes();
    // Without a trade that really reached the files, finding the player again after the undo would
    // prove nothing.
    ASSERT_FALSE(Holds(KeysOf(OnDisk(4)), outgoing));

    for (const Answer answer : {Answer::No, Answer::Yes}) {
        world.dialogs.QueueAnswer(answer);
        Do(MenuCommand("File_undo"));
        // Declined, the window keeps the traded team; agreed, it shows the team as restored.
        EXPECT_EQ(Holds(KeysOf(main->Team()), outgoing), answer == Answer::Yes);
    }
    EXPECT_EQ(main->State().CurrentTeam, 4);
    EXPECT_EQ(Items("List1")[1], Entry(ownBefore, 2));
    // Saving writes the team the window holds. Were that still the traded one, it would replace
    // the restored team: the outgoing player would then be on neither team and the incoming one on
    // both.
    Do(MenuCommand("Save_A"));
    EXPECT_EQ(KeysOf(OnDisk(4)), KeysOf(ownBefore));
    EXPECT_EQ(KeysOf(OnDisk(5)), KeysOf(partnerBefore));
}

} // namespace
} // namespace rinkwright::ui
