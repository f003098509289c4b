/*
 * Checks how an injury is drawn, written into the team and reported, and when one is refused.
 * Random numbers and dialogs are scripted: a test queues its draws in the order the code takes
 * them, runs one call, and then compares the team, the lists and the recorded dialogs. The order
 * matters, since a pick of a player comes before the four draws of his injury, and a draw taken
 * out of turn would be read as something else. A count of the draws left over shows whether the
 * code stopped where it should.
 */
#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/season_fields.h"
#include "rinkwright/season/tests/team_builder.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using season_testing::Draw;
using season_testing::OnFarm;
using season_testing::OnSquad;
using ui::testing::MessageRecord;
using ui::testing::PromptRecord;
using ui::testing::ScriptedDialogs;
using ui::testing::ScriptedRandom;

// Holds everything an injury reads or changes. The random source and the clock must stay above the
// reseeder, because members are initialized in the order of declaration and the reseeder is built
// from them.
struct World {
    ScriptedDialogs dialogs;
    ScriptedRandom random;
    ui::testing::FixedClock clock{1000};
    Reseeder reseeder{random, clock};
    InjuryLists lists;
    LoadedTeam team;

    InjuryContext Context(int teamIndex, int currentGame) {
        // The context works on this world's own team and lists, so a test reads the results from
        // `w` after the call.
        return InjuryContext{team, teamIndex, currentGame, lists, dialogs, reseeder};
    }
};

// The draws of one injury with multiplier m, band g, duration d and the text draw `textDraw`
// (the whole number drawn for the text, before the range's offset).
void QueueInjury(ScriptedRandom& random, int m, int g, int d, int textDraw) {
    // The duration is drawn from 1 to base times multiplier, so d must lie in that range: band 9
    // with multiplier 2 allows 1 to 4 games.
    const int n = BandBase(g) * m;
    // The number of texts depends on the duration and has to match the ranges that DrawTextIndex
    // uses. For d = 13 there are 16 texts, 38 to 53, so a text draw of 1 gives text 38.
    int textN = 20;
    if (d > 80) {
        textN = 11;
    } else if (d > 55) {
        textN = 12;
    } else if (d > 25) {
        textN = 13;
    } else if (d > 12) {
        textN = 16;
    } else if (d > 5) {
        textN = 17;
    }
    // Multiplier, band, duration, text: this is the order in which the code takes the draws.
    random.Queue({Draw(m, 5), Draw(g, 16), Draw(d, n), Draw(textDraw, textN)});
}

TEST(InjuryDraw, EachBandGivesItsBase) {
    // The pairs pin both ends of each run of bands with the same base. Band 16 with multiplier 5
    // gives the longest injury, 17 * 5 = 85 games, which is also the longest duration tried for
    // the texts below.
    const std::pair<int, int> bands[] = {{1, 1},  {8, 1},  {9, 2},  {10, 2},  {11, 3},
                                         {12, 3}, {13, 6}, {14, 6}, {15, 10}, {16, 17}};
    for (const auto& [band, base] : bands) {
        ScriptedRandom random;
        // The longest injury of the band with multiplier 5.
        QueueInjury(random, 5, band, base * 5, 1);
        const InjuryDraw d = DrawInjury(random);
        EXPECT_EQ(d.band, band);
        EXPECT_EQ(d.base, base) << "band " << band;
        EXPECT_EQ(d.duration, base * 5) << "band " << band;
        EXPECT_EQ(random.Remaining(), 0u);
    }
}

TEST(InjuryDraw, TextRangeFollowsTheDuration) {
    struct Case {
        int duration, lowest, highest;
    };
    // Each range at both ends of its durations and of its texts.
    const Case cases[] = {{1, 1, 20},   {5, 1, 20},   {6, 21, 37},  {12, 21, 37},
                          {13, 38, 53}, {25, 38, 53}, {26, 54, 66}, {55, 54, 66},
                          {56, 67, 78}, {80, 67, 78}, {81, 79, 89}, {85, 79, 89}};
    for (const Case& c : cases) {
        for (bool top : {false, true}) {
            ScriptedRandom random;
            // The two fractions reach the first and the last text of a range. For 13 games,
            // 0.999999 * 16 drops to 15, and 38 + 15 is text 53.
            random.Queue({top ? 0.999999 : 0.0});
            const int t = DrawTextIndex(c.duration, random);
            EXPECT_EQ(t, top ? c.highest : c.lowest) << "duration " << c.duration;
        }
    }
}

// The second argument is the game of return. From game 113 on the phrase speaks of the whole
// season, except for an injury of one game, which keeps its own wording even at game 200. The
// phrases end in a blank because the injury text is appended to them.
TEST(InjuryDraw, PhrasesByDurationAndReturnGame) {
    EXPECT_EQ(InjuryPhrase(1, 1), "out 1 game with ");
    EXPECT_EQ(InjuryPhrase(1, 200), "out 1 game with ");
    EXPECT_EQ(InjuryPhrase(5, 35), "out 5 games with ");
    EXPECT_EQ(InjuryPhrase(12, 112), "out 12 games with ");
    EXPECT_EQ(InjuryPhrase(13, 113), "out for the season with ");
}

TEST(CalculateInjury, OneGameOutShowsTheStatusAndRelegates) {
    World w;
    OnSquad(w.team, 4, 'C').texts[text::kFirstName] = "Joe"_set;
    w.team.table[4].texts[text::kLastName] = "Sakic"_set;
    OnFarm(w.team, 1, 'D');
    QueueInjury(w.random, 1, 1, 1, 16); // d = 1, text 16 "a broken nose"
    auto context = w.Context(1, 30);
    const InjuryOutcome out = CalculateInjury(context, InjurySettings{}, 4);

    ASSERT_TRUE(out.injured);
    EXPECT_EQ(out.message, "Joe Sakic is out 1 game with a broken nose");
    ASSERT_EQ(w.dialogs.Records().size(), 1u);
    EXPECT_EQ(w.dialogs.Records()[0],
              MessageRecord(out.message, "Injury Status", ui::MessageStyle::OkInformation));
    // The field stores the game of return, not the games left: game 30 plus 1 game out gives 31.
    EXPECT_EQ(w.team.table[4].fields[field::kInjury], 31);
    EXPECT_EQ(w.team.table[4].fields[season_field::kInjuryKind], 16);
    // Off the squad, into the first free farm slot.
    EXPECT_EQ(w.team.squad[4], 0);
    // Slot 1 is already taken by the defenceman put there above.
    EXPECT_EQ(out.farmSlot, 2);
    EXPECT_EQ(w.team.farm[2], 4);
    // With the latest counter at 0 the message went to a dialog and nothing was listed. The next
    // test sets the counter to 1 and sees the reverse.
    EXPECT_TRUE(w.lists.latest.empty());
    EXPECT_EQ(w.random.Seeds().size(), 1u); // reseeded before the draws
}

TEST(CalculateInjury, ReturnAfterGame112IsOutForTheSeasonButListsTheGames) {
    World w;
    OnSquad(w.team, 2, 'D');
    QueueInjury(w.random, 3, 13, 13, 1); // d = 13 from game 100: returns at 113
    w.lists.latestCount = 1;             // inside a league run
    auto context = w.Context(1, 100);
    const InjuryOutcome out = InjurePlayer(context, 2);

    EXPECT_EQ(out.returnGame, 113);
    EXPECT_EQ(out.message, "First2 Last2 is out for the season with a broken finger");
    EXPECT_TRUE(w.dialogs.Records().empty());
    ASSERT_EQ(w.lists.latest.size(), 1u);
    // The name takes 12 characters and is padded to 22, hence the ten blanks. The list gives the
    // 13 games even though the message speaks of the season.
    EXPECT_EQ(w.lists.latest[0], "BOS First2 Last2" + std::string(10, ' ') + " 13 a broken finger");
}

// His return at game 50 is still ahead of game 40, so the call must neither extend the injury nor
// move him off his squad line.
TEST(CalculateInjury, PlayerAlreadyOutIsSkippedSilently) {
    World w;
    OnSquad(w.team, 3, 'L').fields[field::kInjury] = 50;
    auto context = w.Context(0, 40);
    const InjuryOutcome out = CalculateInjury(context, InjurySettings{}, 3);
    EXPECT_FALSE(out.injured);
    EXPECT_TRUE(w.dialogs.Records().empty());
    EXPECT_EQ(w.team.table[3].fields[field::kInjury], 50);
    EXPECT_EQ(w.team.squad[3], 3);
}

TEST(CalculateInjury, NoCurrentPlayerDoesNothing) {
    World w;
    auto context = w.Context(0, 0);
    EXPECT_FALSE(CalculateInjury(context, InjurySettings{}, 0).injured);
    EXPECT_TRUE(w.dialogs.Records().empty());
    // Row 0 stands for no player, and the call returns before it even reseeds.
    EXPECT_TRUE(w.random.Seeds().empty());
}

// An injured player needs a farm slot, so with all 64 taken the call refuses before it changes the
// player or his squad line. The latest counter is taken back by one, from 3 to 2, but does not go
// below 0.
TEST(CalculateInjury, FullFarmRefusesAndCorrectsTheLatestCounter) {
    for (int count : {0, 3}) {
        World w;
        OnSquad(w.team, 1, 'C');
        for (int slot = 1; slot <= 64; ++slot) {
            OnFarm(w.team, slot, 'R');
        }
        w.lists.latestCount = count;
        auto context = w.Context(0, 10);
        EXPECT_FALSE(InjurePlayer(context, 1).injured);
        ASSERT_EQ(w.dialogs.Records().size(), 1u);
        EXPECT_EQ(w.dialogs.Records()[0],
                  MessageRecord("You can't calculate injuries when your farm-team is full.",
                                "Farm-team full", ui::MessageStyle::OkQuestion));
        EXPECT_EQ(w.lists.latestCount, count == 0 ? 0 : count - 1);
        EXPECT_EQ(w.team.table[1].fields[field::kInjury], 0);
        EXPECT_EQ(w.team.squad[1], 1);
    }
}

TEST(CalculateInjury, RandomPickDrawsUntilAnOccupiedLine) {
    World w;
    OnSquad(w.team, 7, 'R');
    InjurySettings settings;
    settings.random = true;
    w.random.Queue({Draw(1, 28), Draw(26, 28), Draw(7, 28)});
    QueueInjury(w.random, 2, 9, 3, 1);
    auto context = w.Context(0, 0);
    const InjuryOutcome out = CalculateInjury(context, settings, 0);
    EXPECT_EQ(out.pickedSquadLine, 7);
    EXPECT_TRUE(out.injured);
    EXPECT_EQ(w.team.table[7].fields[field::kInjury], 3);
    EXPECT_EQ(w.random.Remaining(), 0u);
}

// Drawing until an occupied line turns up would never end on an empty squad, so the code has to
// notice this first. No draws are queued, and the exhausted count staying at 0 shows that none was
// asked for.
TEST(CalculateInjury, RandomPickOnAnEmptySquadDoesNothing) {
    World w;
    InjurySettings settings;
    settings.random = true;
    auto context = w.Context(0, 0);
    EXPECT_FALSE(CalculateInjury(context, settings, 0).injured);
    EXPECT_EQ(w.random.Exhausted(), 0);
}

TEST(ResetInjury, ClearsReturnGameAndText) {
    PlayerRow row;
    row.fields[field::kInjury] = 40;
    row.fields[season_field::kInjuryKind] = 12;
    ResetInjury(row);
    EXPECT_EQ(row.fields[field::kInjury], 0);
    EXPECT_EQ(row.fields[season_field::kInjuryKind], 0);
}

TEST(InjurySettings, FrequencyAnswers) {
    struct Case {
        std::optional<std::string> answer;
        double expected;
    };
    // Cancelling or an empty answer gives 6. Other answers are read up to the first character that
    // is no part of a number and then held between 1 and 20, so "text" reads as 0 and becomes 1,
    // while " 7x" gives 7.
    const Case cases[] = {{std::nullopt, 6}, {"", 6},    {"0", 1},   {"-3", 1},   {"25", 20},
                          {"text", 1},       {"12", 12}, {" 7x", 7}, {"2.5", 2.5}};
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.QueueLine(c.answer);
        InjurySettings settings;
        settings.AskFrequency(dialogs);
        EXPECT_DOUBLE_EQ(settings.frequency, c.expected) << c.answer.value_or("<cancel>");
        ASSERT_EQ(dialogs.Records().size(), 1u);
        EXPECT_EQ(dialogs.Records()[0],
                  PromptRecord("Change the injury- frequency by entering a number (max 20):",
                               "Change frequency", "6"));
    }
    // Halves round to the even number. Both values are needed to show it: rounding up would give 3
    // and 4, dropping the fraction 2 and 3.
    InjurySettings half;
    half.frequency = 2.5;
    EXPECT_EQ(half.Draws(), 2);
    half.frequency = 3.5;
    EXPECT_EQ(half.Draws(), 4);
}

TEST(InjurySettings, StartValuesAndToggles) {
    InjurySettings s;
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.random);
    EXPECT_EQ(s.Draws(), 6);
    s.ToggleEnabled();
    s.ToggleRandom();
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.random);
}

TEST(InjuryLine, NameColumnKeeps22CharactersAndShortensLongerNames) {
    // 10 + 1 + 11 = 22 characters: kept.
    EXPECT_EQ(InjuryLine(1, "Alexandrei", "Mogilnyovic", 5, "a broken nose"),
              "BOS Alexandrei Mogilnyovic 5  a broken nose");
    // 23 characters: initial, full stop, blank, last name, padded to 22.
    EXPECT_EQ(InjuryLine(1, "Alexandrei", "Mogilnyovich", 5, "a broken nose"),
              "BOS A. Mogilnyovich" + std::string(7, ' ') + " 5  a broken nose");
    // The team code is padded to three characters and the games to three as well, left-justified,
    // so two digits leave one blank before the text.
    EXPECT_EQ(InjuryLine(10, "Rob", "Blake", 12, "flu"),
              "LA  Rob Blake" + std::string(13, ' ') + " 12 flu");
    // Three digits fill the games column, so the text follows with no blank between.
    EXPECT_EQ(InjuryLine(0, "Paul", "Kariya", 100, "flu"), "ANA Paul Kariya            100flu");
}

TEST(InjuryLists, LatestKeepsItsFirstEntriesAndCountsTheRestAllKeepsEvery) {
    InjuryLists lists;
    for (int i = 0; i < 103; ++i) {
        lists.AddLatest("line " + std::to_string(i));
    }
    for (int i = 0; i < 2400; ++i) {
        lists.AddAll("all " + std::to_string(i));
    }
    ASSERT_EQ(lists.latest.size(), 100u);
    EXPECT_EQ(lists.latest.back(), "line 99");
    EXPECT_EQ(lists.latestDropped, 3);
    ASSERT_EQ(lists.all.size(), 2400u);
    EXPECT_EQ(lists.all.back(), "all 2399");
    lists.Clear();
    EXPECT_TRUE(lists.latest.empty());
    EXPECT_TRUE(lists.all.empty());
    EXPECT_EQ(lists.latestDropped, 0);
}

// A team as a load leaves it: forwards, then defencemen on the skater lines, goalies on
// 26..28, whoever does not fit on the farm.
LoadedTeam TeamWith(int goalies, int defencemen, int forwards) {
    LoadedTeam team;
    int line = 1;
    int slot = 1;
    auto skater = [&](char position) {
        if (line <= 25) {
            OnSquad(team, line++, position);
        } else {
            OnFarm(team, slot++, position);
        }
    };
    for (int i = 0; i < forwards; ++i) {
        skater('C');
    }
    for (int i = 0; i < defencemen; ++i) {
        skater('D');
    }
    for (int i = 0; i < goalies; ++i) {
        if (i < 3) {
            OnSquad(team, 26 + i, 'G');
        } else {
            OnFarm(team, slot++, 'G');
        }
    }
    return team;
}

// Fills the empty farm slots with right wings until `free` slots are left.
void FillFarmLeaving(LoadedTeam& team, int free) {
    // The slots left free are the last ones, so these must be empty beforehand. With one free slot
    // that is slot 64.
    for (int slot = 1; slot <= 64 - free; ++slot) {
        if (team.farm[slot] == 0) {
            OnFarm(team, slot, 'R');
        }
    }
}

TEST(InjureTeam, DrawsAbove28InjureNoOne) {
    World w;
    w.team = TeamWith(3, 9, 16);
    // A draw from 1 to 500 injures someone only when it names one of the 28 squad lines; 29 is the
    // first value that misses.
    w.random.Queue({Draw(29, 500), Draw(500, 500), Draw(250, 500)});
    auto context = w.Context(0, 10);
    EXPECT_EQ(InjureTeam(context, 3, CountFitPlayers(w.team)), 0);
    EXPECT_EQ(w.lists.latestCount, 0);
    EXPECT_EQ(w.random.Remaining(), 0u);
    EXPECT_EQ(w.random.Seeds().size(), 3u); // reseeded before every draw
}

TEST(InjureTeam, KeepsThreeFitGoaliesNineDefencemenSixteenForwards) {
    struct Case {
        int goalies, defencemen, forwards, row;
        bool injured;
    };
    // In each pair only the count of the drawn player's group changes, from exactly the minimum to
    // one above it. The farm counts too: the fourth goalie stands there, yet he is what allows the
    // goalie in row 26 to be injured.
    const Case cases[] = {
        {3, 9, 17, 26, false}, {4, 9, 17, 26, true},  // goalie row 26
        {4, 9, 17, 18, false}, {4, 10, 17, 18, true}, // defenceman row 18 (after 17 forwards)
        {4, 9, 16, 1, false},  {4, 9, 17, 1, true},   // forward row 1
    };
    for (const Case& c : cases) {
        World w;
        w.team = TeamWith(c.goalies, c.defencemen, c.forwards);
        w.random.Queue({Draw(c.row, 500)});
        // A refused player takes no draws beyond the pick, so the four injury draws are queued
        // only where an injury is expected.
        if (c.injured) {
            QueueInjury(w.random, 1, 1, 1, 1);
        }
        auto context = w.Context(0, 10);
        const int injured = InjureTeam(context, 1, CountFitPlayers(w.team));
        EXPECT_EQ(injured, c.injured ? 1 : 0)
            << c.goalies << " " << c.defencemen << " " << c.forwards;
        EXPECT_EQ(w.lists.latest.size(), c.injured ? 1u : 0u);
        EXPECT_EQ(w.random.Remaining(), 0u);
    }
}

TEST(InjureTeam, FrequencyOneInjuresAtMostOnceAndAFullFarmStops) {
    World w;
    // Every group is above its minimum, so only the farm can stop the second pick. Its draw stays
    // in the queue, and row 1 has taken slot 64, the last one free.
    w.team = TeamWith(4, 10, 20);
    FillFarmLeaving(w.team, 1);
    // One free farm slot: after the first injury the pass stops although draws remain.
    w.random.Queue({Draw(1, 500)});
    QueueInjury(w.random, 1, 1, 1, 1);
    w.random.Queue({Draw(2, 500)});
    auto context = w.Context(0, 10);
    EXPECT_EQ(InjureTeam(context, 5, CountFitPlayers(w.team)), 1);
    EXPECT_EQ(w.random.Remaining(), 1u);
    EXPECT_EQ(w.team.farm[64], 1);
    EXPECT_EQ(w.lists.latestCount, 1);
}

TEST(InjureTeam, NoFreeFarmSlotMeansNoInjuries) {
    World w;
    w.team = TeamWith(4, 10, 20);
    FillFarmLeaving(w.team, 0);
    auto context = w.Context(0, 10);
    EXPECT_EQ(InjureTeam(context, 6, CountFitPlayers(w.team)), 0);
    // The farm is checked before the first draw, so not even a reseed happens.
    EXPECT_TRUE(w.random.Seeds().empty());
}

TEST(InjuryTexts, RangesStartAndEndWhereTheDrawsExpect) {
    EXPECT_EQ(InjuryText(1), "a bruised shoulder");
    EXPECT_EQ(InjuryText(20), "a fatigue problem");
    EXPECT_EQ(InjuryText(36), "mononucleosis");
    // The same text stands in two duration ranges, at 36 for 6 to 12 games and at 53 for 13 to 25,
    // so an index cannot be recovered from its text.
    EXPECT_EQ(InjuryText(53), "mononucleosis");
    EXPECT_EQ(InjuryText(67), "a fractured scull");
    EXPECT_EQ(InjuryText(89), "a torn ligament");
    // The table goes on past 89, the highest index an injury draw can reach, and index 0, no
    // injury, gives an empty text.
    EXPECT_EQ(InjuryText(99), "putting the game in disrepute");
    EXPECT_EQ(InjuryText(0), "");
}

} // namespace
} // namespace rinkwright
