/*
 * Checks roster moves, trades and the choice of a trade partner. A player's data sits in a table
 * row, while squad lines, farm slots and outgoing entries hold row numbers, with 0 for nobody. The
 * earlier tests build both sides in memory and compare these numbers and the recorded messages.
 * The later trade tests load a generated league from disk, move players into the outgoing entries,
 * confirm, and then read the pointer lists or file bytes again. That order matters: a confirmation
 * works on what the earlier moves left in the two sides.
 */
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/testing/demo_set.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rinkwright {
namespace {

using ui::Answer;
using ui::MessageStyle;
using ui::testing::MessageRecord;
using ui::testing::ScriptedDialogs;

// A key pointer text for the n-th record of a key file.
std::string KeyOf(int n) {
    // Records lie 60 bytes apart, so KeyOf(3) is the text of offset 180. Different n give
    // different keys, which lets a test recognise a player by his key alone.
    return Pointer::FromOffset(60u * static_cast<unsigned>(n))->AsText();
}

// Puts n into the key and both names. The builders pass the row number as n, so "Last30" can only
// have come from row 30. Fields other than the position keep their defaults.
void Name(PlayerRow& row, int n, int position = 'C') {
    row.texts[text::kKeyPointer] = SetText::FromBytes(KeyOf(n));
    row.texts[text::kFirstName] = SetText::FromBytes("First" + std::to_string(n));
    row.texts[text::kLastName] = SetText::FromBytes("Last" + std::to_string(n));
    row.fields[field::kPosition] = position;
}

// A loaded team in memory: `squad` skaters on lines 1.., `goalies` on 26.., `farm`
// players packed into the farm as a load packs them.
LoadedTeam TeamOf(int squad, int goalies, int farm) {
    // Rows 1 to 28 belong to the squad and rows 29 to 92 to the farm. The arguments must stay
    // within 25 skaters, 3 goalies and 64 farm players, or the rows would overlap.
    LoadedTeam t;
    for (int line = 1; line <= squad; ++line) {
        Name(t.table[line], line);
        t.squad[line] = line;
    }
    for (int i = 0; i < goalies; ++i) {
        const int line = 26 + i;
        Name(t.table[line], line, 'G');
        t.squad[line] = line;
    }
    for (int i = 1; i <= farm; ++i) {
        // Farm slot 5 refers to row 33. Tests below rely on this offset when they name a row
        // directly.
        const int row = 28 + i;
        Name(t.table[row], row);
        t.farm[i] = row;
    }
    return t;
}

// A partner side with `farmPlayers` players in the first farm slots and a full squad.
PartnerSide PartnerOf(int team, int farmPlayers) {
    PartnerSide p;
    // Set by hand because nothing is read from disk here; a side left at its default counts as not
    // read.
    p.loaded = true;
    p.team = team;
    for (int line = 1; line <= 28; ++line) {
        // The key comes first, then the two names. Numbers from 501 for the squad and 601 for the
        // farm keep the partner's keys apart from the own team's, which end at 92.
        p.PartnerText[static_cast<std::size_t>(line)] = {
            SetText::FromBytes(KeyOf(500 + line)), SetText::FromBytes("PF" + std::to_string(line)),
            SetText::FromBytes("PL" + std::to_string(line))};
        p.PartnerSquadLines[line] = line;
    }
    for (int slot = 1; slot <= farmPlayers; ++slot) {
        const int row = 28 + slot;
        p.PartnerText[static_cast<std::size_t>(row)] = {SetText::FromBytes(KeyOf(600 + slot)),
                                                        "PF"_set, "PL"_set};
        p.PartnerFarmSlots[slot] = row;
    }
    return p;
}

TEST(RosterMoves, RelegatingMovesTheLineToTheFirstFreeSlotOrSaysTheFarmIsFull) {
    ScriptedDialogs dialogs;
    LoadedTeam team = TeamOf(25, 3, 5);
    // Slots 1 and 3 to 5 stay taken. A move that appended behind the last player would land in
    // slot 6 and fail here.
    team.farm[2] = 0; // a hole: the first free slot
    const Relegation moved = SendToFarm(team, 4, dialogs);
    EXPECT_EQ(moved.kind, Relegation::Moved);
    EXPECT_EQ(moved.farmSlot, 2);
    // The slot receives the row number 4; the player's data stays in its row.
    EXPECT_EQ(team.farm[2], 4);
    EXPECT_EQ(team.squad[4], 0);
    EXPECT_TRUE(dialogs.Records().empty());

    LoadedTeam full = TeamOf(25, 3, 64);
    // A copy to compare with, since a refused move must leave both lists as they were.
    const LoadedTeam before = full;
    EXPECT_EQ(SendToFarm(full, 4, dialogs).kind, Relegation::FarmFull);
    EXPECT_EQ(full.squad.rows, before.squad.rows);
    EXPECT_EQ(full.farm.rows, before.farm.rows);
    // The dialogs are shared with the successful move above, which recorded nothing, so exactly
    // one message is expected.
    EXPECT_EQ(dialogs.Records(),
              std::vector{MessageRecord("Your farm-team is full. You'll have to promote a player "
                                        "before relegating this player.",
                                        "Farm-team Full", MessageStyle::OkQuestion)});
}

TEST(RosterMoves, PromotionRefusalsAndTheLinesEachKindGoesTo) {
    struct Case {
        const char* what;
        int skaters, goalies;
        int position;
        int injury;
        bool emptySlot;
        Promotion::Kind kind;
        // Squad line the player lands on, or 0 when the promotion is refused.
        int line;
        // A null text marks a case that succeeds without a message; the checks below branch on it.
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"empty slot", 20, 2, 'C', 0, true, Promotion::EmptySlot, 0, "No player to promote.",
         "Error"},
        {"injured", 20, 2, 'C', 5, false, Promotion::Injured, 0, "This player is injured.",
         "Error"},
        {"three goalies, free skater lines", 20, 3, 'G', 0, false, Promotion::GoaliesFull, 0,
         "Your can't have more than 3 goalies in your squad.", "Squad Full"},
        {"full skater lines", 25, 2, 'D', 0, false, Promotion::SquadFull, 0,
         "Your squad is full. You'll have to relegate a player before promoting this player.",
         "Squad Full"},
        {"skater", 20, 2, 'L', 0, false, Promotion::Moved, 21, nullptr, nullptr},
        {"goalie", 20, 2, 'G', 0, false, Promotion::Moved, 28, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        LoadedTeam team = TeamOf(c.skaters, c.goalies, 3);
        const int slot = 2;
        // Row 30 is the player in farm slot 2, because farm rows start after 28.
        team.table[30].fields[field::kPosition] = c.position;
        team.table[30].fields[field::kInjury] = c.injury;
        if (c.emptySlot) {
            team.farm[slot] = 0;
        }
        // Taken after the slot was emptied, so the comparison shows only what Promote changed.
        const LoadedTeam before = team;
        const Promotion result = Promote(team, slot, dialogs);
        EXPECT_EQ(result.kind, c.kind) << c.what;
        EXPECT_EQ(result.squadLine, c.line) << c.what;
        if (c.text != nullptr) {
            EXPECT_EQ(dialogs.Records(),
                      std::vector{MessageRecord(c.text, c.title, MessageStyle::OkStop)})
                << c.what;
            EXPECT_EQ(team.squad.rows, before.squad.rows) << c.what;
            EXPECT_EQ(team.farm.rows, before.farm.rows) << c.what;
        } else {
            EXPECT_TRUE(dialogs.Records().empty()) << c.what;
            // The line takes over the row number from the slot, and the slot becomes free.
            EXPECT_EQ(team.squad[c.line], 30) << c.what;
            EXPECT_EQ(team.farm[slot], 0) << c.what;
        }
    }
}

TEST(RosterMoves, DeletingAsksByNameAndEmptiesOnlyOnYes) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        for (const bool farm : {false, true}) {
            ScriptedDialogs dialogs;
            // Queued before the call, because DeletePlayer asks while it runs.
            dialogs.QueueAnswer(answer);
            LoadedTeam team = TeamOf(20, 2, 4);
            const int row = farm ? 31 : 7;
            const PlayerRow kept = team.table[row];
            const bool removed = DeletePlayer(team, farm, farm ? 3 : 7, dialogs);
            EXPECT_EQ(removed, answer == Answer::Yes);
            EXPECT_EQ(dialogs.Records(),
                      std::vector{
                          MessageRecord("Remove " + Utf8Of(kept.SpacedName()) + " from your team.",
                                        "Confirm Delete", MessageStyle::YesNoQuestion)});
            const int now = farm ? team.farm[3] : team.squad[7];
            // Yes clears the reference to the row; No leaves the number where it was.
            EXPECT_EQ(now, removed ? 0 : row);
            EXPECT_EQ(team.table[row], kept); // the row keeps its data either way
        }
    }
}

TEST(TradeLimit, TheReceivingFarmSetsHowManyMayGoAndTheMessageSaysSo) {
    struct Case {
        int partnerFarmPlayers; // of 64 slots
        int movedBeforeRefusal;
        std::string text;
    };
    // The limit is the number of free farm slots on the receiving side, but at most 6. A farm of
    // 62 leaves 2; a farm of 54 leaves 10, yet 6 is the answer because there are six outgoing
    // entries.
    const Case cases[] = {
        {62, 2, "You can't trade more than 2 players to this team."},
        {63, 1, "You can't trade more than 1 player to this team."},
        {64, 0, "You can't trade any players to this team."},
        {54, 6, "You can't trade more than 6 players to this team."},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        LoadedTeam own = TeamOf(25, 3, 10);
        const PartnerSide partner = PartnerOf(5, c.partnerFarmPlayers);
        int moved = 0;
        // Stops at the first message. Ten lines are more than the largest limit, so a refusal is
        // reached in each case.
        for (int line = 1; line <= 10 && dialogs.Records().empty(); ++line) {
            moved += MoveOwnOut(own, partner, false, line, dialogs) ? 1 : 0;
        }
        EXPECT_EQ(moved, c.movedBeforeRefusal) << c.text;
        EXPECT_EQ(dialogs.Records(),
                  std::vector{MessageRecord(c.text, "Tradelimit", MessageStyle::OkQuestion)});
        // The refused player is still on his line.
        EXPECT_EQ(own.squad[c.movedBeforeRefusal + 1], c.movedBeforeRefusal + 1) << c.text;
    }
    // The partner's players are limited by the own farm the same way.
    ScriptedDialogs dialogs;
    PartnerSide partner = PartnerOf(5, 0);
    // 63 farm players leave one free slot, so the first partner player may go and the second is
    // refused.
    const LoadedTeam own = TeamOf(25, 3, 63);
    EXPECT_TRUE(MovePartnerOut(partner, own, false, 1, dialogs));
    EXPECT_FALSE(MovePartnerOut(partner, own, false, 2, dialogs));
    EXPECT_EQ(dialogs.Records(),
              std::vector{MessageRecord("You can't trade more than 1 player to this team.",
                                        "Tradelimit", MessageStyle::OkQuestion)});
}

TEST(TradeMoves, MovingOutCopiesTheNamesIntoTheOutgoingRowsAndEmptiesTheLine) {
    ScriptedDialogs dialogs;
    LoadedTeam own = TeamOf(25, 3, 10);
    const PartnerSide partner = PartnerOf(5, 10);
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 3, dialogs));
    ASSERT_TRUE(MoveOwnOut(own, partner, true, 2, dialogs));
    // Outgoing rows follow the 28 squad and 64 farm rows, so the first entry is row 93 and the
    // second row 94. The list shows these rows in the order of the moves, with 0 for unused
    // entries.
    EXPECT_EQ(TradeOut(own), (TradeOutList{93, 94, 0, 0, 0, 0}));
    EXPECT_EQ(own.table[93].texts[text::kKeyPointer].bytes(), KeyOf(3));
    // Farm slot 2 referred to row 30, so this name proves that the right row was copied.
    EXPECT_EQ(own.table[94].texts[text::kLastName].bytes(), "Last30");
    EXPECT_EQ(own.squad[3], 0);
    EXPECT_EQ(own.farm[2], 0);
    // An empty line moves an entry that carries nobody, whatever the scratch row holds.
    own.table[0].texts[text::kFirstName] = "Typed"_set;
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 3, dialogs));
    // The empty move still takes up an entry, the third, which is row 95.
    EXPECT_EQ(TradeOut(own)[2], 95);
    EXPECT_TRUE(own.table[95].texts[text::kKeyPointer].empty());
    EXPECT_TRUE(own.table[95].texts[text::kFirstName].empty());
}

TEST(TradeMoves, ReturningGoesToTheFarmAndAFullFarmSaysReload) {
    ScriptedDialogs dialogs;
    LoadedTeam own = TeamOf(25, 3, 63);
    const PartnerSide partner = PartnerOf(5, 10);
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 5, dialogs));
    // Relegated into the one free slot, the farm is full again.
    ASSERT_EQ(RelegateToFarm(own, 6).kind, Relegation::Moved);
    const LoadedTeam before = own;
    EXPECT_FALSE(ReturnOwn(own, 1, dialogs));
    EXPECT_EQ(dialogs.Records(),
              std::vector{MessageRecord("Your farm-team is full. Reload this team to cancel the "
                                        "trade.",
                                        "Error", MessageStyle::OkQuestion)});
    // A refused return keeps the player in his outgoing entry, so he is not lost between the
    // lists.
    EXPECT_EQ(TradeOut(own), TradeOut(before));
    EXPECT_EQ(own.farm.rows, before.farm.rows);

    // With room, he goes to the farm, not back to his line.
    LoadedTeam roomy = TeamOf(25, 3, 10);
    ASSERT_TRUE(MoveOwnOut(roomy, partner, false, 5, dialogs));
    ASSERT_TRUE(ReturnOwn(roomy, 1, dialogs));
    EXPECT_EQ(roomy.squad[5], 0);
    // Slots 1 to 10 are taken, so he gets slot 11. It holds his original row 5, not the outgoing
    // row 93.
    EXPECT_EQ(roomy.farm[11], 5);
    EXPECT_EQ(TradeOut(roomy)[0], 0);

    PartnerSide side = PartnerOf(5, 64);
    // One free slot at the end of a farm that is otherwise full: room for the first return, not
    // for the second.
    side.PartnerFarmSlots[64] = 0;
    ASSERT_TRUE(MovePartnerOut(side, roomy, false, 1, dialogs));
    ASSERT_TRUE(MovePartnerOut(side, roomy, false, 2, dialogs));
    // The own team's refusal above is still recorded and would upset the count below.
    dialogs.ClearRecords();
    ASSERT_TRUE(ReturnPartner(side, 1, dialogs));
    // The returned player is referred to by row 1, the squad row he left.
    EXPECT_EQ(side.PartnerFarmSlots[64], 1);
    EXPECT_FALSE(ReturnPartner(side, 2, dialogs));
    EXPECT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].text,
              "Your farm-team is full. Reload this team to cancel the trade.");
}

TEST(TradeMoves, AReturnedPlayerIsNotOverwrittenByTheNextMoveIntoHisOutgoingEntry) {
    ScriptedDialogs dialogs;
    LoadedTeam own = TeamOf(25, 3, 10);
    const PartnerSide partner = PartnerOf(5, 10);
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 1, dialogs));
    ASSERT_TRUE(ReturnOwn(own, 1, dialogs));
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 2, dialogs)); // into outgoing entry 1 again
    // Searches the farm for row 1, the player's original row. A slot that kept the outgoing row 93
    // instead would not be found.
    const int slot = FarmSlotOf(own, 1);
    ASSERT_NE(slot, 0);
    // Read through the slot, as a save would do it. Had the slot shared row 93, the second move
    // would have replaced this key with KeyOf(2).
    EXPECT_EQ(own.table[own.farm[slot]].texts[text::kKeyPointer].bytes(), KeyOf(1));
    EXPECT_EQ(own.table[93].texts[text::kKeyPointer].bytes(), KeyOf(2));
}

// A generated league on disk, for the trades that write.
struct League : testing::DemoSet {
    League() : DemoSet("TRADE", 5) {}
    PartnerSide Partner(int team) {
        PartnerSide p;
        if (!LoadPartner(*set, team, p).ok()) {
            // A value has to be returned, so a gtest fatal assertion cannot be used here; the
            // exception fails the test instead of letting it go on with an unread side.
            throw std::runtime_error("partner");
        }
        return p;
    }
};

std::string Text(const Pointer& p) {
    return p.AsText();
}

TEST(PartnerTeam, IsReadWithNamesOnlyAndItsFarmAsStored) {
    League league;
    const FarmPointers stored = league.Farm(7);
    const PartnerSide p = league.Partner(7);
    EXPECT_TRUE(p.loaded);
    // The full load of the same team supplies the names to compare with.
    const LoadedTeam full = league.Load(7);
    for (int line = 1; line <= 28; ++line) {
        EXPECT_EQ(p.PartnerSquadLines[line], line);
        EXPECT_EQ(p.PartnerText[static_cast<std::size_t>(line)].last,
                  full.table[line].texts[text::kLastName]);
    }
    for (int slot = 1; slot <= 64; ++slot) {
        const Pointer& at = stored[static_cast<std::size_t>(slot - 1)];
        // A partner player keeps the position he has on disk: slot 9 refers to row 37 even when
        // slots before it are empty. The own farm is packed on loading instead.
        EXPECT_EQ(p.PartnerFarmSlots[slot], at.IsEmptyWhenLoading() ? 0 : 28 + slot) << slot;
        if (!at.IsEmptyWhenLoading()) {
            EXPECT_EQ(p.PartnerText[static_cast<std::size_t>(28 + slot)].key.bytes(), Text(at));
        }
    }
}

TEST(ConfirmTrade, BothTeamsPointerListsShowTheExchange) {
    League league;
    constexpr int kOwn = 3;
    constexpr int kPartner = 9;
    LoadedTeam own = league.Load(kOwn);
    PartnerSide partner = league.Partner(kPartner);
    // Pointer lists as they stand before the trade, to tell afterwards which places changed.
    const SquadPointers ownSquad = league.Squad(kOwn);
    const SquadPointers partnerSquad = league.Squad(kPartner);
    const FarmPointers partnerFarm = league.Farm(kPartner);
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 4, league.dialogs));
    ASSERT_TRUE(MoveOwnOut(own, partner, true, 1, league.dialogs));
    ASSERT_TRUE(MovePartnerOut(partner, own, false, 10, league.dialogs));
    // Taken from row 94, the second outgoing entry, because farm slot 1 no longer refers to the
    // player. It is read before the confirmation, which empties the outgoing list.
    const std::string ownFarmFirst = own.table[93 + 1].texts[text::kKeyPointer].bytes();

    const TradeConfirmation done = ConfirmTrade(*league.set, kOwn, own, partner, league.dialogs);
    EXPECT_TRUE(done.attempted);
    EXPECT_TRUE(done.written);
    EXPECT_TRUE(league.dialogs.Records().empty());
    // A confirmed trade leaves both outgoing lists empty, so confirming again could not send the
    // same players twice.
    EXPECT_EQ(TradeOut(own), TradeOutList{});
    EXPECT_EQ(partner.PartnerTradeOut, TradeOutList{});

    const SquadPointers ownAfter = league.Squad(kOwn);
    const SquadPointers partnerAfter = league.Squad(kPartner);
    const FarmPointers ownFarmAfter = league.Farm(kOwn);
    const FarmPointers partnerFarmAfter = league.Farm(kPartner);
    EXPECT_TRUE(ownAfter[3].IsEmptySlot());
    EXPECT_TRUE(partnerAfter[9].IsEmptySlot());
    for (int line = 1; line <= 28; ++line) {
        if (line != 4) {
            EXPECT_EQ(ownAfter[static_cast<std::size_t>(line - 1)],
                      ownSquad[static_cast<std::size_t>(line - 1)]);
        }
        if (line != 10) {
            EXPECT_EQ(partnerAfter[static_cast<std::size_t>(line - 1)],
                      partnerSquad[static_cast<std::size_t>(line - 1)]);
        }
    }
    // The own farm: packed as loaded, less its first player, with the partner's player
    // in the first free slot (the one the departed first player left).
    EXPECT_EQ(Text(ownFarmAfter[0]), Text(partnerSquad[9]));
    // Starts at slot 2 because slot 1 now belongs to the newcomer; the others must be on disk
    // where the packed farm has them in memory.
    for (int slot = 2; slot <= kDemoFarmPlayers; ++slot) {
        EXPECT_EQ(Text(ownFarmAfter[static_cast<std::size_t>(slot - 1)]),
                  own.table[own.farm[slot]].texts[text::kKeyPointer].bytes());
    }
    // One player left and one came, so the farm is as long as before and the next slot is still
    // free.
    EXPECT_TRUE(ownFarmAfter[kDemoFarmPlayers].IsEmptySlot());
    // The partner farm: as stored, with the two newcomers in its first two free slots.
    std::vector<std::string> arrived;
    int kept = 0;
    for (int slot = 1; slot <= 64; ++slot) {
        const Pointer& was = partnerFarm[static_cast<std::size_t>(slot - 1)];
        const Pointer& now = partnerFarmAfter[static_cast<std::size_t>(slot - 1)];
        // A player who was there before must keep his exact slot; a pointer in a formerly empty
        // slot can only be a newcomer.
        if (!was.IsEmptyWhenLoading()) {
            EXPECT_EQ(now, was) << slot;
            ++kept;
        } else if (!now.IsEmptySlot()) {
            arrived.push_back(Text(now));
        }
    }
    // Guards the loop: without this count, a farm that looked empty would pass the comparison
    // above unnoticed.
    EXPECT_EQ(kept, kDemoFarmPlayers);
    // Slots were walked in ascending order, so this checks the order of arrival too: the squad
    // player first, then the farm player.
    EXPECT_EQ(arrived, (std::vector<std::string>{Text(ownSquad[3]), ownFarmFirst}));
}

TEST(ConfirmTrade, WithNoMoveRewritesBothListsAsLoadedTheOwnFarmPacked) {
    League league;
    LoadedTeam own = league.Load(2);
    PartnerSide partner = league.Partner(20);
    const FarmPointers ownFarm = league.Farm(2);
    const FarmPointers partnerFarm = league.Farm(20);
    const SquadPointers ownSquad = league.Squad(2);
    ASSERT_TRUE(ConfirmTrade(*league.set, 2, own, partner, league.dialogs).written);
    // Builds the expected own farm by hand: the players in stored order without the gaps, then
    // empty pointers up to 64 slots.
    std::vector<Pointer> packed;
    for (const Pointer& p : ownFarm) {
        if (!p.IsEmptyWhenLoading()) {
            packed.push_back(p);
        }
    }
    packed.resize(64, Pointer::Empty());
    const FarmPointers after = league.Farm(2);
    EXPECT_EQ(std::vector<Pointer>(after.begin(), after.end()), packed);
    EXPECT_EQ(league.Squad(2), ownSquad);
    EXPECT_EQ(league.Farm(20), partnerFarm); // the partner's is not packed
}

TEST(ConfirmTrade, RefusesBeforeWritingWhenAnIncomingPlayerFindsNoFarmSlot) {
    League league;
    LoadedTeam own = league.Load(4);
    PartnerSide partner = league.Partner(5);
    // The partner's farm is full but for one slot; moving one of his players out frees a
    // second, two own players go, and taking his player back leaves room for one.
    int filled = 0;
    // The farm starts with 64 - kDemoFarmPlayers free slots, and filling one fewer than that
    // leaves a single one. The changes are made in memory, not in the files.
    for (int slot = 1; slot <= 64 && filled < 64 - kDemoFarmPlayers - 1; ++slot) {
        if (partner.PartnerFarmSlots[slot] == 0) {
            partner.PartnerFarmSlots[slot] = 1; // refers to squad row 1's player: only counts
            ++filled;
        }
    }
    // Confirms the setup before the test relies on it.
    ASSERT_EQ(TradeLimit(partner.PartnerFarmSlots), 1);
    int farmPlayer = 0;
    for (int slot = 1; slot <= 64 && farmPlayer == 0; ++slot) {
        // A real farm player refers to row 28 + slot, while the fillers refer to row 1, so this
        // finds the first real one. The loop ends as soon as the value is not 0.
        farmPlayer = partner.PartnerFarmSlots[slot] == 28 + slot ? slot : 0;
    }
    ASSERT_NE(farmPlayer, 0);
    // Has to come before the own moves: it raises the limit from 1 to 2, without which the second
    // own player would be refused at once.
    ASSERT_TRUE(MovePartnerOut(partner, own, true, farmPlayer, league.dialogs));
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 1, league.dialogs));
    ASSERT_TRUE(MoveOwnOut(own, partner, false, 2, league.dialogs));
    // He takes one of the two free slots again, so two own players are now bound for a single
    // slot. The limit was kept at the time of each move, which is why the confirmation has to
    // count again.
    ASSERT_TRUE(ReturnPartner(partner, 1, league.dialogs));
    // Both files are compared byte for byte afterwards, so a refusal that came after the first
    // write would show.
    const Bytes team = testing::ReadBytes(league.set->Path(SetFile::Team));
    const Bytes farm = testing::ReadBytes(league.set->Path(SetFile::Farm));
    const LoadedTeam ownBefore = own;
    const PartnerSide partnerBefore = partner;

    const TradeConfirmation done = ConfirmTrade(*league.set, 4, own, partner, league.dialogs);
    EXPECT_FALSE(done.attempted);
    EXPECT_EQ(league.dialogs.Records(),
              std::vector{MessageRecord("The farm-team of Dallas has no room for every player "
                                        "traded to it. Take a player back from the trade before "
                                        "confirming it.",
                                        "Tradelimit", MessageStyle::OkQuestion)});
    EXPECT_EQ(testing::ReadBytes(league.set->Path(SetFile::Team)), team);
    EXPECT_EQ(testing::ReadBytes(league.set->Path(SetFile::Farm)), farm);
    // The outgoing lists survive the refusal, so the user can still take a player back as the
    // message asks.
    EXPECT_EQ(TradeOut(own), TradeOut(ownBefore));
    EXPECT_EQ(partner.PartnerTradeOut, partnerBefore.PartnerTradeOut);
    EXPECT_EQ(partner.PartnerFarmSlots.rows, partnerBefore.PartnerFarmSlots.rows);
}

TEST(ConfirmTrade, RefusesTheOwnTeamAsPartnerAndAPartnerThatWasNotRead) {
    League league;
    const Bytes team = testing::ReadBytes(league.set->Path(SetFile::Team));
    const Bytes farm = testing::ReadBytes(league.set->Path(SetFile::Farm));
    LoadedTeam own = league.Load(6);
    // Properly loaded, so the refusal can only come from its being the own team.
    PartnerSide self = league.Partner(6);
    EXPECT_FALSE(ConfirmTrade(*league.set, 6, own, self, league.dialogs).attempted);
    // Left at its defaults, as after a partner read that did not take place.
    PartnerSide unread;
    EXPECT_FALSE(ConfirmTrade(*league.set, 6, own, unread, league.dialogs).attempted);
    EXPECT_EQ(
        league.dialogs.Records(),
        (std::vector{MessageRecord("A team can't trade with itself. Choose another partner team.",
                                   "Error", MessageStyle::OkStop),
                     MessageRecord("No trade partner has been read. Choose the partner team again.",
                                   "Error", MessageStyle::OkStop)}));
    EXPECT_EQ(testing::ReadBytes(league.set->Path(SetFile::Team)), team);
    EXPECT_EQ(testing::ReadBytes(league.set->Path(SetFile::Farm)), farm);
}

TEST(PartnerChoices, EveryLeagueTeamButTheOwnAndTheNextOneWraps) {
    const std::vector<int> choices = PartnerChoices(4);
    // The league has teams 0 to 25, so leaving out the own one gives 25 choices.
    EXPECT_EQ(choices.size(), 25u);
    EXPECT_EQ(std::count(choices.begin(), choices.end(), 4), 0);
    // The numbers ascend and close the gap: below the own team the index equals the team, and from
    // there on it is one less, so index 4 is team 5. A list index must therefore be looked up here
    // and not used as a team number.
    EXPECT_EQ(choices[3], 3);
    EXPECT_EQ(choices[4], 5);
    EXPECT_EQ(NextPartner(4), 5);
    // Team 25 is the last league team, so the next partner is team 0.
    EXPECT_EQ(NextPartner(25), 0);
}

} // namespace
} // namespace rinkwright
