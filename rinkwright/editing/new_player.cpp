#include "rinkwright/editing/new_player.h"

#include "rinkwright/editing/player_editor.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/attribute_layout.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/statistics_layout.h"
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace rinkwright {
namespace {

using ui::MessageStyle;

// The range constructor copies all four bytes, zeros included, where a C string would stop at the
// first zero.
std::string Texts(const std::array<std::uint8_t, 4>& four) {
    return std::string(four.begin(), four.end());
}

std::span<const std::uint8_t, key_layout::kRecordSize> RecordAt(ByteView keyFile,
                                                                std::uint32_t offset) {
    return std::span<const std::uint8_t, key_layout::kRecordSize>(keyFile.data() + offset,
                                                                  key_layout::kRecordSize);
}

// The bytes of one file a record takes, [begin, end).
struct Extent {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool Overlaps(const Extent& other) const { return begin < other.end && other.begin < end; }
};

Extent ExtentOf(const Pointer& at, std::size_t size) {
    return {at.Offset(), std::uint64_t{at.Offset()} + size};
}

// A player's four records, each as long as his position makes it.
struct PlayerExtents {
    Extent key, attribute, career, season;

    PlayerExtents(std::uint32_t keyOffset, const KeyRecord& record) {
        const bool goalie = record.IsGoalie();
        key = {keyOffset, std::uint64_t{keyOffset} + key_layout::kRecordSize};
        attribute = ExtentOf(record.attribute, goalie ? attribute_layout::kGoalieSize
                                                      : attribute_layout::kSkaterSize);
        career = ExtentOf(record.career, goalie ? statistics_layout::career::kGoalieSize
                                                : statistics_layout::career::kSkaterWriteSize);
        season = ExtentOf(record.season, goalie ? statistics_layout::season::kGoalieSize
                                                : statistics_layout::season::kSkaterSize);
    }
};

// Walks every player the set refers to. A player whose key record is the spare one is
// the plainest reason and ends the walk; failing one, the first player whose attribute,
// career or season record the spare one shares is named.
class SpareRecordCheck {
public:
    SpareRecordCheck(const TeamFileViews& files, std::uint32_t offset)
        : files_(files), offset_(offset),
          spare_(offset, DecodeKeyRecord(RecordAt(files.key, offset))) {}

    // True once the key record is found to be a player's. `place` is only worded when a
    // player is found there.
    template <typename Place> bool Check(const Pointer& key, const Place& place) {
        if (key.IsEmptyWhenLoading()) {
            return false;
        }
        const Extent theirKey{key.Offset(), std::uint64_t{key.Offset()} + key_layout::kRecordSize};
        if (theirKey.Overlaps(spare_.key)) {
            keyOwner_ = "the record at offset " + std::to_string(offset_) + " of " +
                        files_.keyName + " is " + place();
            return true;
        }
        // A record past the end of the key file is no player's: loading his team says so.
        if (sharedWith_ || theirKey.end > files_.key.size()) {
            return false;
        }
        const PlayerExtents theirs(key.Offset(),
                                   DecodeKeyRecord(RecordAt(files_.key, key.Offset())));
        const std::tuple<const char*, Extent, Extent, const std::string*> records[] = {
            {"attribute", spare_.attribute, theirs.attribute, &files_.attributeName},
            {"career", spare_.career, theirs.career, &files_.careerName},
            {"season", spare_.season, theirs.season, &files_.seasonName}};
        for (const auto& [what, mine, other, file] : records) {
            if (mine.Overlaps(other)) {
                sharedWith_ = "the record at offset " + std::to_string(offset_) + " of " +
                              files_.keyName + " points to the " + what + " record in " + *file +
                              " of " + place();
                break;
            }
        }
        return false;
    }

    std::optional<std::string> Found() const { return keyOwner_ ? keyOwner_ : sharedWith_; }

private:
    const TeamFileViews& files_;
    std::uint32_t offset_;
    PlayerExtents spare_;
    std::optional<std::string> keyOwner_;
    std::optional<std::string> sharedWith_;
};

} // namespace

std::optional<std::string> SpareRecordInUse(const TeamFileViews& files, int team,
                                            const LoadedTeam& loaded, std::uint32_t offset) {
    if (std::uint64_t{offset} + key_layout::kRecordSize > files.key.size()) {
        return "there is no whole record at offset " + std::to_string(offset) + " of " +
               files.keyName;
    }
    SpareRecordCheck check(files, offset);
    const ByteReader teams(files.team, files.teamName);
    const ByteReader farms(files.farm, files.farmName);
    for (int t = 0; t < team_layout::kTeams; ++t) {
        const auto label = [&files, t] { return TeamLabel(files, t); };
        // A record the file is too short to hold refers to nobody.
        if (const auto squad = ReadSquadPointers(teams, t)) {
            for (int line = 1; line <= team_layout::kSquadLines; ++line) {
                if (check.Check((*squad)[static_cast<std::size_t>(line - 1)], [&] {
                        return "the player on squad line " + std::to_string(line) + " of " +
                               label();
                    })) {
                    return check.Found();
                }
            }
        }
        if (const auto farm = ReadFarmPointers(farms, t)) {
            const bool pool = t >= team_layout::kLeagueTeams;
            for (int slot = 1; slot <= farm_layout::kSlots; ++slot) {
                if (check.Check((*farm)[static_cast<std::size_t>(slot - 1)], [&] {
                        return pool ? "entry " + std::to_string(slot) + " of the " + label() +
                                          "' pool of spare records"
                                    : "the player on farm slot " + std::to_string(slot) + " of " +
                                          label();
                    })) {
                    return check.Found();
                }
            }
        }
    }
    // The team being edited may hold players its files do not have yet.
    const auto inMemory = [&](int row, const char* list, int at) {
        if (row <= kScratchRow || row >= kPlayerRows) {
            return false;
        }
        const auto key = Pointer::FromText(loaded.table[row].texts[text::kKeyPointer].bytes());
        return key && check.Check(*key, [&] {
            return "the player on " + std::string(list) + " " + std::to_string(at) + " of " +
                   TeamLabel(files, team) + ", not yet saved";
        });
    };
    for (int line = 1; line <= SquadLines::size(); ++line) {
        if (inMemory(loaded.squad[line], "squad line", line)) {
            return check.Found();
        }
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        if (inMemory(loaded.farm[slot], "farm slot", slot)) {
            return check.Found();
        }
    }
    for (std::size_t i = 0; i < loaded.outgoing.size(); ++i) {
        if (inMemory(loaded.outgoing[i], "trade list line", static_cast<int>(i) + 1)) {
            return check.Found();
        }
    }
    return check.Found();
}

bool IsPreparedSpareRecord(ByteView keyFile, std::uint32_t offset) {
    if (std::uint64_t{offset} + key_layout::kRecordSize > keyFile.size()) {
        return false;
    }
    const auto bytes = RecordAt(keyFile, offset);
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
        // Remembers only the first such row: with row 40 unused but still named and row 43 unused
        // and nameless, the result is 43, and 40 only if no nameless row follows.
        if (unused == 0) {
            unused = row;
        }
    }
    return unused;
}

NewPlayer AddNewPlayer(LoadedTeam& team, int teamIndex, DisplayState& state, PlayerPanels& panels,
                       const TeamFileViews& files, ui::Dialogs& dialogs) {
    const ByteView keyFile = files.key;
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
    // A damaged pointer file can name a record that is a player's: written over, two
    // players would share one key record and the records it points to.
    if (const auto inUse = SpareRecordInUse(files, teamIndex, team, team.keyFreePointer)) {
        dialogs.Message(files.pointerName +
                            " points to a player record that is in use, so no new player can "
                            "be added: " +
                            *inUse + ".",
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
    const KeyRecord spare = DecodeKeyRecord(RecordAt(keyFile, team.keyFreePointer));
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
