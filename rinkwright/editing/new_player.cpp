#include "rinkwright/editing/new_player.h"

#include "rinkwright/editing/player_editor.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/key_file.h"

#include <algorithm>
#include <span>

namespace rinkwright {
namespace {

using ui::MessageStyle;

std::string Texts(const std::array<std::uint8_t, 4>& four) {
    return std::string(four.begin(), four.end());
}

} // namespace

bool IsPreparedSpareRecord(const Bytes& keyFile, std::uint32_t offset) {
    if (std::uint64_t{offset} + key_layout::kRecordSize > keyFile.size()) {
        return false;
    }
    const std::span<const std::uint8_t, key_layout::kRecordSize> bytes(keyFile.data() + offset,
                                                                       key_layout::kRecordSize);
    // Zeros past the prepared records are not a record: their pointers would name the
    // first records of the files, another player's.
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
        return false;
    }
    const KeyRecord spare = DecodeKeyRecord(bytes);
    return !spare.attribute.IsEmptyWhenLoading() && !spare.career.IsEmptyWhenLoading() &&
           !spare.season.IsEmptyWhenLoading();
}

int NewPlayerRow(const LoadedTeam& team) {
    const LiveRows live = FindLiveRows(team);
    int unused = 0;
    for (int row = kFirstSquadRow; row <= kLastFarmRow; ++row) {
        if (live[static_cast<std::size_t>(row)]) {
            continue;
        }
        if (team.table[row].texts[text::kLastName].empty()) {
            return row;
        }
        if (unused == 0) {
            unused = row;
        }
    }
    return unused;
}

NewPlayer AddNewPlayer(LoadedTeam& team, DisplayState& state, PlayerPanels& panels,
                       const Bytes& keyFile, ui::Dialogs& dialogs) {
    const int slot = FirstFreeFarmSlot(team.farm);
    const int row = slot == 0 ? 0 : NewPlayerRow(team);
    if (slot == 0 || row == 0) {
        dialogs.Message("It is not possible to add more players. Delete a player to free space.",
                        "Team full", MessageStyle::OkStop);
        return {NewPlayer::TeamFull};
    }
    if (!IsPreparedSpareRecord(keyFile, team.keyFreePointer)) {
        dialogs.Message("The database has no spare player record left, so no new player can be "
                        "added.",
                        "No spare record", MessageStyle::OkStop);
        return {NewPlayer::NoSpareRecord};
    }
    // A shown player without a first name is still a player: only the scratch row of an
    // empty line or entry can become a new one.
    if (!panels["Label47"].caption.empty() || state.currentRow != kScratchRow) {
        dialogs.Message("Click on an empty spot on the roster to add a player.", "Spot taken",
                        MessageStyle::OkStop);
        return {NewPlayer::SpotTaken};
    }
    PlayerRow& scratch = team.table[kScratchRow];
    PlayerEditor(team, state, panels, dialogs).Names_Click();
    if (scratch.texts[text::kFirstName].empty()) {
        return {NewPlayer::NoName};
    }
    if (dialogs.Message("Adding " + Utf8Of(scratch.SpacedName()) + " to you roster.",
                        "Add current player", MessageStyle::OkCancelQuestion) != ui::Answer::Ok) {
        return {NewPlayer::Cancelled};
    }

    PlayerRow added;
    std::copy(scratch.fields.begin() + 1, scratch.fields.end(), added.fields.begin() + 1);
    added.texts[text::kFirstName] = scratch.texts[text::kFirstName];
    added.texts[text::kLastName] = scratch.texts[text::kLastName];
    const KeyRecord spare = DecodeKeyRecord(std::span<const std::uint8_t, key_layout::kRecordSize>(
        keyFile.data() + team.keyFreePointer, key_layout::kRecordSize));
    added.texts[text::kAttributePointer] = SetText::FromBytes(spare.attribute.AsText());
    added.texts[text::kCareerPointer] = SetText::FromBytes(spare.career.AsText());
    added.texts[text::kSeasonPointer] = SetText::FromBytes(spare.season.AsText());
    added.texts[text::kCarried6] = SetText::FromBytes(Texts(spare.carried6));
    added.texts[text::kCarried7] = SetText::FromBytes(Texts(spare.carried7));
    // A newly formed pointer: the three low bytes of the offset and a zero byte.
    Pointer key;
    key.bytes = {static_cast<std::uint8_t>(team.keyFreePointer & 0xFF),
                 static_cast<std::uint8_t>((team.keyFreePointer >> 8) & 0xFF),
                 static_cast<std::uint8_t>((team.keyFreePointer >> 16) & 0xFF), 0};
    added.texts[text::kKeyPointer] = SetText::FromBytes(key.AsText());

    team.table[row] = std::move(added);
    team.farm[slot] = row;
    team.keyFreePointer += key_layout::kRecordSize;
    scratch = PlayerRow{};
    return {NewPlayer::Added, slot, row};
}

} // namespace rinkwright
