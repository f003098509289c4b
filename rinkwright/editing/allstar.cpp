/*
 * Puts a copy of a league player's key record on his conference's all-star team by editing the
 * set's files directly. NameAsAllStar first gathers the all-star team's squad pointers, its pool
 * of spare pointers and the free pointer from disk, then checks the player against them. The user
 * is asked once the player and the pool have passed. The writes are collected in one plan and
 * applied last, so a refusal or a No leaves the files as they were.
 */
#include "rinkwright/editing/allstar.h"

#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>
#include <array>

namespace rinkwright {
namespace {

using ui::MessageStyle;

// Team indices of the West conference; every other league team plays in the East.
constexpr std::array<int, 13> kWestTeams = {0, 3, 4, 5, 6, 7, 10, 18, 19, 20, 22, 23, 25};

// Every refusal the user hears about ends here. The team, line and pool slot of the result keep
// their zeros, so a caller can rely on them only when the kind is Named.
AllStarNaming Told(ui::Dialogs& dialogs, AllStarNaming::Kind kind, const std::string& text) {
    dialogs.Message(text, "Error", MessageStyle::OkStop);
    return {kind};
}

} // namespace

int AllStarTeamOf(int team) {
    // Without this check any number missing from the West list, 26 or 40 for instance, would count
    // as an East team.
    if (team < 0 || team >= team_layout::kLeagueTeams) {
        return -1;
    }
    return std::find(kWestTeams.begin(), kWestTeams.end(), team) != kWestTeams.end()
               ? team_layout::kWestAllStars
               : team_layout::kEastAllStars;
}

AllStarNaming NameAsAllStar(const SetFiles& set, int team, const PlayerRow& player,
                            std::uint32_t keyFreePointer, ui::Dialogs& dialogs) {
    if (player.texts[text::kFirstName].empty()) {
        return {AllStarNaming::NoPlayer};
    }
    const int a = AllStarTeamOf(team);
    if (a < 0) {
        return {AllStarNaming::NoPlayer};
    }
    // Shared exit for the six reads below. They all come before the question and the writes, so a
    // file that can't be read changes nothing.
    auto unreadable = [&](const Error& e) {
        return Told(dialogs, AllStarNaming::Failed,
                    "The all-star team could not be read: " + e.message + ".");
    };
    auto teamFile = set.ReadAll(SetFile::Team);
    if (!teamFile) {
        return unreadable(teamFile.error());
    }
    auto farmFile = set.ReadAll(SetFile::Farm);
    if (!farmFile) {
        return unreadable(farmFile.error());
    }
    auto pointerFile = set.ReadAll(SetFile::Pointer);
    if (!pointerFile) {
        return unreadable(pointerFile.error());
    }
    auto squad = ReadSquadPointers(ByteReader(*teamFile, set.DisplayName(SetFile::Team)), a);
    if (!squad) {
        return unreadable(squad.error());
    }
    auto pool = ReadFarmPointers(ByteReader(*farmFile, set.DisplayName(SetFile::Farm)), a);
    if (!pool) {
        return unreadable(pool.error());
    }
    auto free = ReadFreePointer(ByteReader(*pointerFile, set.DisplayName(SetFile::Pointer)));
    if (!free) {
        return unreadable(free.error());
    }

    // A player added since the last save sits on a spare record the files still offer as
    // free: a copy of him would share its records with whoever takes that record next.
    const auto key = Pointer::FromText(player.texts[text::kKeyPointer].bytes());
    // Text that is no pointer and the empty pointer are treated alike: the row has no key record
    // in the files to copy.
    if (!key || key->IsEmptyWhenLoading()) {
        return Told(dialogs, AllStarNaming::NotSaved,
                    "Only a player of the team can be named as All-Star.");
    }
    // The range is half open. With 600 as the files' free offset and 720 in the loaded team,
    // offsets 600 to 719 are refused and 720 is not. When both are equal the range is empty and
    // nobody is refused here.
    if (key->Offset() >= free->Offset() && key->Offset() < keyFreePointer) {
        return Told(dialogs, AllStarNaming::NotSaved,
                    "Save the team before naming " + Utf8Of(player.SpacedName()) + " as All-Star.");
    }
    const auto record = SavedKeyRecord(player, team);
    if (!record) {
        return Told(dialogs, AllStarNaming::NotSaved,
                    Utf8Of(player.SpacedName()) +
                        " has no complete key record and can't be named as All-Star.");
    }

    int poolSlot = 0;
    // Slots count from 1, the array from 0. A pool entry that is not empty is one still to be
    // used, the reverse of the squad lines below, where an empty entry is the one wanted.
    for (int slot = 1; slot <= farm_layout::kSlots; ++slot) {
        if (!(*pool)[static_cast<std::size_t>(slot - 1)].IsEmptyWhenLoading()) {
            poolSlot = slot;
            break;
        }
    }
    if (poolSlot == 0) {
        return Told(dialogs, AllStarNaming::PoolExhausted, "The all-star team is full.");
    }
    const Pointer spare = (*pool)[static_cast<std::size_t>(poolSlot - 1)];

    if (dialogs.Message("Name " + Utf8Of(player.SpacedName()) + " as All-Star.",
                        "Confirm selection", MessageStyle::YesNoQuestion) != ui::Answer::Yes) {
        return {AllStarNaming::Declined};
    }

    // Goalies and skaters have separate stretches of the squad: skaters the lines from 1 to 25,
    // goalies the three after them. A free skater line is therefore no help to a goalie, and the
    // other way round.
    const bool goalie = player.IsGoalie();
    const int firstLine = goalie ? team_layout::kSkaterLines + 1 : 1;
    const int lastLine = goalie ? team_layout::kSquadLines : team_layout::kSkaterLines;
    int line = 0;
    for (int k = firstLine; k <= lastLine; ++k) {
        if ((*squad)[static_cast<std::size_t>(k - 1)].IsEmptyWhenLoading()) {
            line = k;
            break;
        }
    }
    if (line == 0) {
        return Told(dialogs, AllStarNaming::LinesFull,
                    goalie ? "You can't name more than 3 goalies to the all-star team."
                           : "You can't name more than 25 skaters to the all-star team.");
    }
    // The spare record must be there to be written over; writing past the key file's end
    // would leave the all-star line pointing at nothing.
    if (auto there = set.Read(SetFile::Key, spare.Position(), key_layout::kRecordSize); !there) {
        return Told(
            dialogs, AllStarNaming::Failed,
            "The spare key record of the all-star team is missing: " + there.error().message + ".");
    }

    const Pointer empty = Pointer::Empty();
    WritePlan plan;
    plan.push_back({SetFile::Team, team_layout::SquadPointerPosition(a, line),
                    Bytes(spare.bytes.begin(), spare.bytes.end())});
    plan.push_back({SetFile::Farm, farm_layout::SlotPosition(a, poolSlot),
                    Bytes(empty.bytes.begin(), empty.bytes.end())});
    // Positions count from 1, so adding 1 names the record's second byte. The source skips its
    // first byte too, which keeps the two aligned.
    plan.push_back({SetFile::Key, spare.Position() + 1, Bytes(record->begin() + 1, record->end())});
    if (auto st = ApplyWritePlan(set, plan); !st) {
        return Told(dialogs, AllStarNaming::Failed,
                    "The all-star could not be written completely: " + st.error().message + ".");
    }
    return {AllStarNaming::Named, a, line, poolSlot};
}

} // namespace rinkwright
