/*
 * Checks how a new player is added to a farm team, from the prompts to the saved files, and what
 * makes the program refuse him. A League writes a generated set to a temporary folder, loads and
 * shows one team, and runs AddNewPlayer on scripted answers. The player takes the key record named
 * by the free pointer, which moves on in memory and reaches the pointer file with SaveTeam. The
 * refusal tests first change the view or the files, then compare the team before and after the
 * attempt. The last two tests call the record check and the row choice directly, without files.
 */
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/loaded_view.h"
#include "rinkwright/editing/new_player.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace rinkwright {
namespace {

using ui::Answer;
using ui::MessageStyle;
using ui::testing::MessageRecord;
using ui::testing::PromptRecord;
using ui::testing::ScriptedDialogs;

constexpr int kTeam = 4;
constexpr int kFirstEmptyFarmEntry = 28 + kDemoFarmPlayers + 1; // as the tools number lines

// The constructor loads the team before showing it, and throws on failure because gtest's ASSERT
// macros cannot be used in a constructor. The set is built over files, so files is declared first
// and outlives it.
struct League {
    testing::TempDir dir;
    DiskFiles files;
    std::unique_ptr<SetFiles> set;
    ScriptedDialogs dialogs;
    LoadedView view;

    League() {
        DemoLeagueOptions o;
        o.prefix = "ADDPL";
        o.seed = 12;
        o.gamesPlayed = 3;
        if (!WriteDemoLeague(files, dir.path(), o).ok()) {
            throw std::runtime_error("demo league");
        }
        set = std::make_unique<SetFiles>(files, (dir / o.prefix).string());
        if (!LoadTeam(*set, kTeam, view.team).ok()) {
            throw std::runtime_error("load");
        }
        // The 3 repeats the gamesPlayed the league was written with. Dialogs recorded while
        // showing the team are dropped, so a test starts with none.
        ShowLoadedTeam(view, kTeam, CurrentGameFromCount(3), dialogs);
        dialogs.ClearRecords();
    }
    Bytes File(SetFile f) const { return testing::ReadBytes(set->Path(f)); }
    void Put(SetFile f, const Bytes& bytes) {
        testing::WriteBytes(set->Path(f), bytes);
        set->Reload();
    }
    // The team read again from the files, as choosing it again reads it.
    void Reload() {
        // Starting from an empty view drops unsaved additions and the old free pointer, which both
        // live in the view's team.
        view = LoadedView{};
        if (!LoadTeam(*set, kTeam, view.team).ok()) {
            throw std::runtime_error("load");
        }
        ShowLoadedTeam(view, kTeam, CurrentGameFromCount(3), dialogs);
        dialogs.ClearRecords();
    }
    NewPlayer Add(const std::string& first, const std::string& last, Answer answer = Answer::Ok) {
        ClickLine(view, 28 + FirstFreeFarmSlot(view.team.farm), dialogs);
        dialogs.QueueLine(first);
        dialogs.QueueLine(last);
        dialogs.QueueAnswer(answer);
        return AddShown();
    }
    // "&Add new player" on what the view shows, against the files as they are now.
    NewPlayer AddShown() {
        // The files are read anew for each call, so damage done by a test just before is seen. The
        // result stays in a local so that it lives as long as the call that works on it.
        set->Reload();
        const auto now = ReadTeamFiles(*set);
        if (!now) {
            throw std::runtime_error(now.error().message);
        }
        return AddNewPlayer(view.team, kTeam, view.state, view.panels, TeamFileViews(*now),
                            dialogs);
    }
};

std::vector<ui::testing::DialogRecord> AskedFor(const std::string& first, const std::string& last) {
    return {PromptRecord("Input the players first name(s):", "", ""),
            PromptRecord("Input the players last name(s):", "", ""),
            MessageRecord("Adding " + first + " " + last + " to you roster.", "Add current player",
                          MessageStyle::OkCancelQuestion)};
}

TEST(NewPlayer, TwoAddedAndSavedTakeTheNextTwoSpareRecords) {
    League league;
    const std::uint32_t free = league.view.team.keyFreePointer;
    const NewPlayer first = league.Add("Ann", "Able");
    EXPECT_EQ(league.dialogs.Records(), AskedFor("Ann", "Able"));
    ASSERT_EQ(first.kind, NewPlayer::Added);
    EXPECT_EQ(first.farmSlot, kDemoFarmPlayers + 1);
    // Key records are 60 bytes long, so taking one moves the free pointer by 60. This is the copy
    // in memory; the pointer file follows with the save below.
    EXPECT_EQ(league.view.team.keyFreePointer, free + 60);
    EXPECT_EQ(league.view.team.table[0], PlayerRow{}) << "the scratch row is cleared";
    const NewPlayer second = league.Add("Bob", "Baker");
    ASSERT_EQ(second.kind, NewPlayer::Added);
    EXPECT_EQ(second.farmSlot, kDemoFarmPlayers + 2);
    // Both players are unsaved in the same table, so the second must not be given the first one's
    // row.
    EXPECT_NE(second.row, first.row);

    ASSERT_TRUE(SaveTeam(*league.set, kTeam, league.view.team, {}, league.dialogs).written);
    const Bytes pointer = league.File(SetFile::Pointer);
    EXPECT_EQ(ReadFreePointer(ByteReader(pointer, "pnt"))->Offset(), free + 120);
    const Bytes key = league.File(SetFile::Key);
    struct Expected {
        std::uint32_t at;
        const char* last;
    };
    for (const Expected& e : {Expected{free, "Able"}, Expected{free + 60, "Baker"}}) {
        const KeyRecord record =
            DecodeKeyRecord(std::span<const std::uint8_t, 60>(key.data() + e.at, std::size_t{60}));
        EXPECT_EQ(record.lastName.bytes(), e.last);
        EXPECT_EQ(record.team, kTeam);
        EXPECT_EQ(record.height, 73);
        EXPECT_EQ(record.weight, 200);
    }
    // Read back, the farm holds both behind the ten it had; ratings are the untouched 0s.
    LoadedTeam back;
    ASSERT_TRUE(LoadTeam(*league.set, kTeam, back).ok());
    const PlayerRow& able = back.table[back.farm[kDemoFarmPlayers + 1]];
    EXPECT_EQ(able.texts[text::kKeyPointer].bytes(), Pointer::FromOffset(free)->AsText());
    EXPECT_EQ(back.table[back.farm[kDemoFarmPlayers + 2]].texts[text::kLastName].bytes(), "Baker");
    EXPECT_EQ(able.fields[field::kPosition], 'C');
    for (int f : {9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 27}) {
        EXPECT_EQ(able.fields[static_cast<std::size_t>(f)], 0) << f;
    }
}

TEST(NewPlayer, RefusalsAndCancelsChangeNothing) {
    struct Case {
        const char* what;
        void (*setUp)(League&);
        std::vector<std::optional<std::string>> lines;
        Answer answer;
        NewPlayer::Kind kind;
        std::vector<ui::testing::DialogRecord> records;
    };
    const Case cases[] = {
        {"full farm",
         [](League& l) {
             // A row other than 0 makes a slot count as taken, so filling the gaps with row 1
             // gives a full farm without new players.
             for (int slot = 1; slot <= 64; ++slot) {
                 if (l.view.team.farm[slot] == 0) {
                     l.view.team.farm[slot] = 1;
                 }
             }
         },
         {},
         Answer::Ok,
         NewPlayer::TeamFull,
         {MessageRecord("It is not possible to add more players. Delete a player to free space.",
                        "Team full", MessageStyle::OkStop)}},
        {"a player shown",
         [](League& l) { ClickLine(l.view, 2, l.dialogs); },
         {},
         Answer::Ok,
         NewPlayer::SpotTaken,
         {MessageRecord("Click on an empty spot on the roster to add a player.", "Spot taken",
                        MessageStyle::OkStop)}},
        {"no first name",
         [](League& l) { ClickLine(l.view, kFirstEmptyFarmEntry, l.dialogs); },
         {std::nullopt},
         Answer::Ok,
         NewPlayer::NoName,
         {PromptRecord("Input the players first name(s):", "", "")}},
        {"spare records used up",
         [](League& l) {
             ClickLine(l.view, kFirstEmptyFarmEntry, l.dialogs);
             // A free pointer equal to the file's size lies just past the last byte and leaves no
             // room for a record. The expected records hold no prompt, so this is found before a
             // name is asked for.
             l.view.team.keyFreePointer = static_cast<std::uint32_t>(l.File(SetFile::Key).size());
         },
         {},
         Answer::Ok,
         NewPlayer::NoSpareRecord,
         {MessageRecord("The database has no spare player record left, so no new player can be "
                        "added.",
                        "No spare record", MessageStyle::OkStop)}},
    };
    for (const Case& c : cases) {
        League league;
        // The set-up itself clicks lines and changes the team. Records are therefore cleared and
        // the copy taken after it, so the comparison covers what AddShown does and nothing
        // earlier.
        c.setUp(league);
        league.dialogs.ClearRecords();
        for (const auto& line : c.lines) {
            league.dialogs.QueueLine(line);
        }
        const LoadedTeam before = league.view.team;
        const NewPlayer result = league.AddShown();
        EXPECT_EQ(result.kind, c.kind) << c.what;
        EXPECT_EQ(league.dialogs.Records(), c.records) << c.what;
        EXPECT_EQ(league.view.team.farm.rows, before.farm.rows) << c.what;
        EXPECT_EQ(league.view.team.keyFreePointer, before.keyFreePointer) << c.what;
    }

    // Cancel keeps the names on the scratch row for another try.
    League league;
    EXPECT_EQ(league.Add("Cy", "Cole", Answer::Cancel).kind, NewPlayer::Cancelled);
    EXPECT_EQ(league.view.team.table[0].texts[text::kLastName].bytes(), "Cole");
    EXPECT_EQ(FirstFreeFarmSlot(league.view.team.farm), kDemoFarmPlayers + 1);
}

// The 24-bit offset of the pointer at 0-based index `at`, and writing one there.
std::uint32_t OffsetAt(const Bytes& bytes, std::size_t at) {
    // Low byte first: the bytes 3C 02 00 give 0x3C + 0x200 = 572. The fourth byte of the pointer
    // is not read, and at() throws on an index past the end.
    return static_cast<std::uint32_t>(bytes.at(at) | (bytes.at(at + 1) << 8) |
                                      (bytes.at(at + 2) << 16));
}
void PutOffset(Bytes& bytes, std::size_t at, std::uint32_t offset) {
    bytes.at(at) = static_cast<std::uint8_t>(offset & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
    bytes.at(at + 2) = static_cast<std::uint8_t>(offset >> 16);
    bytes.at(at + 3) = 0;
}
// Where a key pointer of a squad line (1..28) or a farm slot (1..64) lies in its file.
std::size_t SquadAt(int team, int line) {
    return 795u * static_cast<std::size_t>(team) + 99 + 4u * static_cast<std::size_t>(line - 1);
}
std::size_t FarmAt(int team, int slot) {
    // 64 slots of 4 bytes make 256 per team: team 2, slot 3 lies at 512 + 8 = 520.
    return 256u * static_cast<std::size_t>(team) + 4u * static_cast<std::size_t>(slot - 1);
}
// Key record bytes 37, 41 and 45: the attribute, career and season pointers.
constexpr std::size_t kAttributeAt = 36, kCareerAt = 40, kSeasonAt = 44;

// Each case makes the next spare record clash with something already in use and returns the end of
// the expected message. The cases cover squads, farms, the all-star pool, the records a spare one
// points to and a player not saved yet. Accepting such a record would let two owners share bytes,
// so writing one would overwrite the other.
TEST(NewPlayer, RefusesASpareRecordThatIsAlsoAPlayersAndChangesNothing) {
    using Damage = std::function<std::string(League&)>; // gives the reason the refusal names
    // Aims the pointer file at the record `offset` and reads the team again.
    const auto freePointerAt = [](League& l, std::uint32_t offset) {
        Bytes pointer = l.File(SetFile::Pointer);
        PutOffset(pointer, 0, offset);
        l.Put(SetFile::Pointer, pointer);
        // The view takes its free pointer from the pointer file when the team is loaded, so
        // writing the file alone would not change it.
        l.Reload();
        return "the record at offset " + std::to_string(offset) + " of ADDPLkey.db is ";
    };
    // Points one of the spare record's own pointers (`field`) at `offset` in its file.
    const auto spareSharing = [](League& l, std::size_t field, std::uint32_t offset) {
        // Here the free pointer stays as it was and the record it names is changed instead. The
        // view needs no new load, because AddShown reads the files again.
        Bytes key = l.File(SetFile::Key);
        PutOffset(key, l.view.team.keyFreePointer + field, offset);
        l.Put(SetFile::Key, key);
        return "the record at offset " + std::to_string(l.view.team.keyFreePointer) +
               " of ADDPLkey.db points to the ";
    };
    const auto squadKey = [](League& l, int team, int line) {
        return OffsetAt(l.File(SetFile::Team), SquadAt(team, line));
    };
    const auto farmKey = [](League& l, int team, int slot) {
        return OffsetAt(l.File(SetFile::Farm), FarmAt(team, slot));
    };
    // The league's farm teams are spread over their 64 slots.
    const auto occupiedFarmSlot = [](League& l, int team) {
        const Bytes farm = l.File(SetFile::Farm);
        int slot = 1;
        // An empty slot starts with 0xFF. One byte is enough to tell: key records start at
        // multiples of 60, so the low byte of an offset is a multiple of 4 and cannot be 0xFF. The
        // search stops at slot 64 without testing it.
        while (slot < 64 && farm.at(FarmAt(team, slot)) == 0xFF) {
            ++slot;
        }
        return slot;
    };
    const auto recordPointer = [](League& l, std::uint32_t key, std::size_t field) {
        return OffsetAt(l.File(SetFile::Key), key + field);
    };
    struct Case {
        const char* what;
        Damage damage;
    };
    const Case cases[] = {
        {"a league team's squad player",
         [&](League& l) {
             return freePointerAt(l, squadKey(l, 7, 4)) + "the player on squad line 4 of Edmonton";
         }},
        {"a farm player",
         [&](League& l) {
             const int slot = occupiedFarmSlot(l, 2);
             return freePointerAt(l, farmKey(l, 2, slot)) + "the player on farm slot " +
                    std::to_string(slot) + " of Buffalo";
         }},
        {"an all-star",
         [&](League& l) {
             return freePointerAt(l, squadKey(l, 26, 1)) +
                    "the player on squad line 1 of West All Stars";
         }},
        {"an all-star pool entry",
         [&](League& l) {
             return freePointerAt(l, farmKey(l, 27, 5)) +
                    "entry 5 of the East All Stars' pool of spare records";
         }},
        {"half of a player's record",
         [&](League& l) {
             // Thirty bytes into a 60-byte record the offset differs from the player's own, yet
             // the bytes overlap. Comparing offsets for equality would miss this.
             return freePointerAt(l, squadKey(l, 0, 1) + 30) +
                    "the player on squad line 1 of Anaheim";
         }},
        {"a player's attribute record",
         [&](League& l) {
             const std::uint32_t att = recordPointer(l, squadKey(l, 3, 2), kAttributeAt);
             return spareSharing(l, kAttributeAt, att) +
                    "attribute record in ADDPLatt.db of the player on squad line 2 of Calgary";
         }},
        {"the end of a goalie's career record",
         [&](League& l) {
             // Forty bytes in is still inside a goalie's career record, so the overlap has to be
             // judged by the length of his record and not by its start.
             const std::uint32_t car = recordPointer(l, squadKey(l, 20, 26), kCareerAt);
             return spareSharing(l, kCareerAt, car + 40) +
                    "career record in ADDPLcar.db of the player on squad line 26 of San Jose";
         }},
        {"a farm player's season record",
         [&](League& l) {
             const int slot = occupiedFarmSlot(l, 12);
             const std::uint32_t sea = recordPointer(l, farmKey(l, 12, slot), kSeasonAt);
             return spareSharing(l, kSeasonAt, sea) +
                    "season record in ADDPLsea.db of the player on farm slot " +
                    std::to_string(slot) + " of New Jersey";
         }},
        {"a new player not yet saved",
         [](League& l) {
             const std::uint32_t free = l.view.team.keyFreePointer;
             if (l.Add("Ann", "Able").kind != NewPlayer::Added) {
                 throw std::runtime_error("the first addition");
             }
             // Putting the free pointer back makes the next addition name Ann's record again. The
             // files do not mention her yet, so the clash can be found only in the team in memory.
             l.view.team.keyFreePointer = free;
             return "the record at offset " + std::to_string(free) +
                    " of ADDPLkey.db is the player on farm slot 11 of Chicago, not yet saved";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        League league;
        const std::string reason = c.damage(league);
        // The click follows the damage because several cases load the view again and lose the
        // shown line. In the last case slot 11 is already taken, so this shows slot 12.
        ClickLine(league.view, 28 + FirstFreeFarmSlot(league.view.team.farm), league.dialogs);
        // Answers that would add him, had the record been taken.
        league.dialogs.QueueLine("Dan");
        league.dialogs.QueueLine("Dole");
        league.dialogs.QueueAnswer(Answer::Ok);
        league.dialogs.ClearRecords();
        const LoadedTeam before = league.view.team;
        EXPECT_EQ(league.AddShown().kind, NewPlayer::NoSpareRecord);
        const auto& told = league.dialogs.Records();
        // A single record means that neither name was asked for.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, "ADDPLpnt.db points to a player record that is in use, so no "
                                "new player can be added: " +
                                    reason + ".");
        EXPECT_EQ(told[0], MessageRecord(told[0].text, "No spare record", MessageStyle::OkStop));
        EXPECT_EQ(league.view.team.farm.rows, before.farm.rows);
        // The whole table is compared, scratch row 0 included: unlike Cancel, a refusal leaves no
        // typed names there.
        EXPECT_EQ(league.view.team.table.rows, before.table.rows);
        EXPECT_EQ(league.view.team.keyFreePointer, before.keyFreePointer);
    }
}

TEST(NewPlayer, TheSpareRecordMustBeAPreparedOne) {
    Bytes key(300, 0);
    // Record 1 (offset 60) is prepared: pointers 0x10, 0x20, 0x30.
    key[60 + 36] = 0x10;
    key[60 + 40] = 0x20;
    key[60 + 44] = 0x30;
    // Record 2 (offset 120) points to an empty attribute record.
    key[120 + 36] = 0xFF;
    key[120 + 37] = 0xFF;
    key[120 + 38] = 0xFF;
    key[120 + 40] = 1;
    EXPECT_TRUE(IsPreparedSpareRecord(key, 60));
    EXPECT_FALSE(IsPreparedSpareRecord(key, 120));
    EXPECT_FALSE(IsPreparedSpareRecord(key, 180)) << "zeros are no record";
    // The key holds 300 bytes, and a record at 270 would end at 330. Offset 300 below is the end
    // itself, with no byte left to read.
    EXPECT_FALSE(IsPreparedSpareRecord(key, 270)) << "runs past the end";
    EXPECT_FALSE(IsPreparedSpareRecord(key, 300));
}

TEST(NewPlayer, TakesAnUnreferencedRowEvenWhenEveryRowHasALastName) {
    LoadedTeam team;
    for (int row = 1; row <= 92; ++row) {
        team.table[row].texts[text::kLastName] = SetText::FromBytes("Taken" + std::to_string(row));
    }
    for (int line = 1; line <= 28; ++line) {
        team.squad[line] = line;
    }
    for (int slot = 1; slot <= 60; ++slot) {
        // Slots 1 to 60 refer to rows 29 to 88, so rows 89 to 92 are unreferenced from the start
        // and slots 61 to 64 stay empty.
        team.farm[slot] = 28 + slot;
    }
    team.squad[6] = 0; // deleted: his row keeps his name but nobody refers to it
    // With a last name on all 92 rows, the choice falls on the lowest unreferenced one: 6 comes
    // before 89.
    EXPECT_EQ(NewPlayerRow(team), 6);
    // A referenced row without a last name is a player, not a free row.
    team.table[3].texts[text::kLastName].clear();
    team.table[89].texts[text::kLastName].clear();
    EXPECT_EQ(NewPlayerRow(team), 89);
}

} // namespace
} // namespace rinkwright
