/*
 * Runs NameAsAllStar on a demo set written to disk and checks its result, the dialogs it showed
 * and the bytes of the set's files. A naming test first empties pointers in the all-star team's
 * squad or pool to set the scene, then loads the player's team, queues the answers and makes the
 * call. That order matters: the call reads the files as they stand and asks its question before it
 * returns. Refusals are checked by comparing every file of the set before and after, so that a
 * stray write shows.
 */
#include "rinkwright/editing/allstar.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/testing/demo_set.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace rinkwright {
namespace {

using ui::Answer;
using ui::MessageStyle;
using ui::testing::MessageRecord;
using ui::testing::ScriptedDialogs;

// Team indexes count from 0. The two teams lie in different conferences, so together they reach
// both all-star teams.
constexpr int kHartford = 9;
constexpr int kQuebec = 18;

struct League : testing::DemoSet {
    League() : DemoSet("STARS", 8) {}
    // Reads the whole file, replaces the four bytes of one pointer and writes it back. `position`
    // counts from 1: position 5 changes bytes[4] to bytes[7]. Four bytes must be left in the file
    // from there on.
    void Put(SetFile f, std::uint64_t position, const Pointer& p) {
        Bytes bytes = File(f);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(position - 1) + i] = p.bytes[i];
        }
        testing::WriteBytes(set->Path(f), bytes);
    }
    // Empties all-star line `line` of team `a`.
    void FreeLine(int a, int line) {
        Put(SetFile::Team, team_layout::SquadPointerPosition(a, line), Pointer::Empty());
    }
    // The all-star team's pool of players is its farm.
    FarmPointers Pool(int a) const { return Farm(a); }
    std::map<SetFile, Bytes> All() const {
        std::map<SetFile, Bytes> all;
        for (SetFile f : kAllSetFiles) {
            all[f] = File(f);
        }
        return all;
    }
};

// Built from the loaded row, so the expected text does not depend on the names in the demo data.
std::string Question(const PlayerRow& p) {
    return "Name " + Utf8Of(p.SpacedName()) + " as All-Star.";
}

TEST(AllStar, EachTeamGoesToItsConference) {
    const std::pair<int, int> cases[] = {
        {kHartford, team_layout::kEastAllStars}, {kQuebec, team_layout::kWestAllStars},
        {0, team_layout::kWestAllStars},         {1, team_layout::kEastAllStars},
        {24, team_layout::kEastAllStars},        {25, team_layout::kWestAllStars},
    };
    for (const auto& [team, allStars] : cases) {
        EXPECT_EQ(AllStarTeamOf(team), allStars) << team;
    }
    // The cases above are samples; this count also checks the split over all 26 indexes.
    int west = 0;
    for (int t = 0; t < 26; ++t) {
        west += AllStarTeamOf(t) == team_layout::kWestAllStars ? 1 : 0;
    }
    EXPECT_EQ(west, 13);
    // An index past the last of these teams gives -1, which a caller must rule out before using
    // the result as a team.
    EXPECT_EQ(AllStarTeamOf(26), -1);
}

TEST(AllStar, NamingTakesThePoolRecordAndTheFirstFreeLine) {
    for (const auto& [team, a] : {std::pair{kHartford, team_layout::kEastAllStars},
                                  std::pair{kQuebec, team_layout::kWestAllStars}}) {
        League league;
        // Two lines are freed to tell the first free line from just some free line: 7 must be
        // filled and 9 must stay empty.
        league.FreeLine(a, 7);
        league.FreeLine(a, 9);
        // A used-up pool entry before the first free one.
        league.Put(SetFile::Farm, farm_layout::SlotPosition(a, 1), Pointer::Empty());
        // Slot 1 was just emptied, so index 1, slot 2, is the entry to be taken. It is read now
        // because the naming empties it.
        const Pointer spare = league.Pool(a)[1];
        const Bytes keyBefore = league.File(SetFile::Key);
        const LoadedTeam loaded = league.Load(team);
        const PlayerRow& player = loaded.table[3];
        league.dialogs.QueueAnswer(Answer::Yes);

        const AllStarNaming named =
            NameAsAllStar(*league.set, team, player, loaded.keyFreePointer, league.dialogs);
        EXPECT_EQ(named.kind, AllStarNaming::Named) << team;
        EXPECT_EQ(named.allStarTeam, a);
        EXPECT_EQ(named.line, 7);
        EXPECT_EQ(named.poolSlot, 2);
        EXPECT_EQ(league.dialogs.Records(),
                  std::vector{MessageRecord(Question(player), "Confirm selection",
                                            MessageStyle::YesNoQuestion)});
        EXPECT_EQ(league.Squad(a)[6], spare);
        EXPECT_TRUE(league.Squad(a)[8].IsEmptySlot());
        EXPECT_TRUE(league.Pool(a)[1].IsEmptySlot());
        EXPECT_FALSE(league.Pool(a)[2].IsEmptyWhenLoading());

        const Bytes key = league.File(SetFile::Key);
        // The offset serves as a 0-based index to a record of 60 bytes. For an offset of 600, byte
        // 600 must keep its value and bytes 601 to 659 must be the player's.
        const std::size_t at = spare.Offset();
        EXPECT_EQ(key[at], keyBefore[at]) << "the pool record keeps its team byte";
        const auto expected = SavedKeyRecord(player, team);
        ASSERT_TRUE(expected);
        EXPECT_EQ(Bytes(key.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                        key.begin() + static_cast<std::ptrdiff_t>(at) + 60),
                  Bytes(expected->begin() + 1, expected->end()));
        // The copy carries the player's own attribute pointer, so both key records lead to the
        // same attributes.
        const KeyRecord copy = DecodeKeyRecord(
            std::span<const std::uint8_t, 60>(key.data() + at, static_cast<std::size_t>(60)));
        EXPECT_EQ(copy.lastName, player.texts[text::kLastName]);
        EXPECT_EQ(copy.attribute.AsText(), player.texts[text::kAttributePointer].bytes());

        // The all-star team reads back with him on its line.
        const LoadedTeam stars = league.Load(a);
        EXPECT_EQ(stars.table[7].texts[text::kLastName], player.texts[text::kLastName]);
    }
}

TEST(AllStar, RefusalsLeaveEveryFileAsItWas) {
    struct Case {
        const char* what;
        int line; // of the Hartford squad: 1 a skater, 26 a goalie
        bool poolExhausted;
        Answer answer;
        // A function, because the question holds the player's name, which is known only once the
        // team is loaded.
        std::vector<ui::testing::DialogRecord> (*expected)(const PlayerRow&);
    };
    const Case cases[] = {
        {"25 skaters", 1, false, Answer::Yes,
         [](const PlayerRow& p) {
             // The question comes before the error, so the limit on skaters is applied only after
             // a Yes.
             return std::vector{
                 MessageRecord(Question(p), "Confirm selection", MessageStyle::YesNoQuestion),
                 MessageRecord("You can't name more than 25 skaters to the all-star team.", "Error",
                               MessageStyle::OkStop)};
         }},
        {"3 goalies", 26, false, Answer::Yes,
         [](const PlayerRow& p) {
             return std::vector{
                 MessageRecord(Question(p), "Confirm selection", MessageStyle::YesNoQuestion),
                 MessageRecord("You can't name more than 3 goalies to the all-star team.", "Error",
                               MessageStyle::OkStop)};
         }},
        {"answered No", 1, false, Answer::No,
         [](const PlayerRow& p) {
             // The same skater as in the first case: No ends the naming before the limit is looked
             // at, so no error follows.
             return std::vector{
                 MessageRecord(Question(p), "Confirm selection", MessageStyle::YesNoQuestion)};
         }},
        {"pool exhausted: no question", 1, true, Answer::Yes,
         [](const PlayerRow&) {
             // An exhausted pool is noticed before the user is asked, so the Yes queued for this
             // case stays unused.
             return std::vector{
                 MessageRecord("The all-star team is full.", "Error", MessageStyle::OkStop)};
         }},
    };
    for (const Case& c : cases) {
        League league;
        if (c.poolExhausted) {
            league.FreeLine(team_layout::kEastAllStars, 3); // a free line does not help
            // All 64 slots have to go, since the naming passes over emptied entries and takes the
            // first one left.
            for (int slot = 1; slot <= 64; ++slot) {
                league.Put(SetFile::Farm,
                           farm_layout::SlotPosition(team_layout::kEastAllStars, slot),
                           Pointer::Empty());
            }
        }
        const LoadedTeam loaded = league.Load(kHartford);
        const PlayerRow& player = loaded.table[c.line];
        // Taken after the case's own edits, so that only what the naming writes can make a
        // difference.
        const auto before = league.All();
        league.dialogs.QueueAnswer(c.answer);
        const AllStarNaming named =
            NameAsAllStar(*league.set, kHartford, player, loaded.keyFreePointer, league.dialogs);
        EXPECT_NE(named.kind, AllStarNaming::Named) << c.what;
        EXPECT_EQ(league.dialogs.Records(), c.expected(player)) << c.what;
        EXPECT_EQ(league.All(), before) << c.what;
    }
}

TEST(AllStar, OnlyAPlayerTheFilesHoldIsNamed) {
    League league;
    // With a line free, a refusal below cannot come from a full squad.
    league.FreeLine(team_layout::kEastAllStars, 2);
    LoadedTeam loaded = league.Load(kHartford);
    const auto before = league.All();

    PlayerRow nobody; // an empty line: nothing happens
    EXPECT_EQ(
        NameAsAllStar(*league.set, kHartford, nobody, loaded.keyFreePointer, league.dialogs).kind,
        AllStarNaming::NoPlayer);
    PlayerRow typed; // names typed on an empty line make no player
    typed.texts[text::kFirstName] = "Ima"_set;
    typed.texts[text::kLastName] = "Nobody"_set;
    EXPECT_EQ(
        NameAsAllStar(*league.set, kHartford, typed, loaded.keyFreePointer, league.dialogs).kind,
        AllStarNaming::NotSaved);
    // A player added since the last save sits on the spare record the files still offer.
    PlayerRow added = loaded.table[1];
    // He sits where the files' free pointer stands, and the call gets a free pointer one record
    // further on. If the files say 6000, he is at 6000 and the call is given 6060.
    added.texts[text::kKeyPointer] =
        SetText::FromBytes(Pointer::FromOffset(loaded.keyFreePointer)->AsText());
    EXPECT_EQ(
        NameAsAllStar(*league.set, kHartford, added, loaded.keyFreePointer + 60, league.dialogs)
            .kind,
        AllStarNaming::NotSaved);
    // Three calls give two messages: the empty line is passed over in silence. None gets as far as
    // the question, so no answer is queued.
    EXPECT_EQ(league.dialogs.Records(),
              (std::vector{MessageRecord("Only a player of the team can be named as All-Star.",
                                         "Error", MessageStyle::OkStop),
                           MessageRecord("Save the team before naming " +
                                             Utf8Of(added.SpacedName()) + " as All-Star.",
                                         "Error", MessageStyle::OkStop)}));
    EXPECT_EQ(league.All(), before);
}

TEST(AllStar, NamingTheSamePlayerTwiceUsesASecondPoolRecord) {
    League league;
    league.FreeLine(team_layout::kWestAllStars, 4);
    league.FreeLine(team_layout::kWestAllStars, 5);
    // One load serves both calls: the same row and the same free pointer are still good for the
    // second naming.
    const LoadedTeam loaded = league.Load(kQuebec);
    for (int i = 0; i < 2; ++i) {
        league.dialogs.QueueAnswer(Answer::Yes);
        EXPECT_EQ(NameAsAllStar(*league.set, kQuebec, loaded.table[2], loaded.keyFreePointer,
                                league.dialogs)
                      .poolSlot,
                  i + 1);
    }
    // Each naming makes a copy of its own, so the two lines must not share a key record.
    EXPECT_NE(league.Squad(team_layout::kWestAllStars)[3],
              league.Squad(team_layout::kWestAllStars)[4]);
}

} // namespace
} // namespace rinkwright
