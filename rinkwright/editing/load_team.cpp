/*
 * Turns the raw bytes of the seven set files into a LoadedTeam, and reads a team's game count on
 * its own. Control runs downwards: the files are viewed or copied, LoadTeam reads the free pointer
 * and the team's two pointer lists, and ReadPlayerInto follows each used pointer to a key record,
 * then on to the attribute, career and season records that record names. Rows and teams are built
 * in fresh objects and moved to the caller after the last check, which is how a failure leaves the
 * target as it was. Errors travel back as plain sentences, to which NotLoaded adds the team's
 * label.
 */
#include "rinkwright/editing/load_team.h"

#include "rinkwright/frame/records/attribute_file.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rinkwright {
namespace {

std::string Texts(const std::array<std::uint8_t, 4>& four) {
    return std::string(four.begin(), four.end());
}

bool ValidTeam(int team) {
    return team >= 0 && team < team_layout::kTeams;
}

// Teams count from 0 here while DisplayName is asked from 1, so team 0 asks for entry 1. A number
// outside the table never reaches it: 28 gives "Team 28".
std::string FixedLabel(int team) {
    return ValidTeam(team) ? std::string(TeamNameTable::DisplayName(team + 1))
                           : "Team " + std::to_string(team);
}

// Trims trailing spaces only, so "ABC  " becomes "ABC". A failed read and a name that is blank
// after trimming both end at the fixed label, so a message always has something to call the team.
std::string LabelFromName(Result<std::string> name, int team) {
    if (name) {
        std::string text = std::move(*name);
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        if (!text.empty()) {
            return text;
        }
    }
    return FixedLabel(team);
}

Error NotLoaded(const std::string& label, const std::string& reason) {
    return Fail(label + " could not be loaded: " + reason + ".");
}

std::string NoSuchTeam(int team) {
    return "there is no team " + std::to_string(team) + "; teams are 0 to 27";
}

std::string TooShortFor(const std::string& file, std::string_view what) {
    return file + " is too short to hold " + std::string(what);
}

// "the attribute pointer of Al Brisk (squad line 3) in ABCDEkey.db points past the end of
// ABCDEatt.db".
std::string RecordPastEnd(std::string_view record, const KeyRecord& key, const PlayerPlace& place,
                          const TeamFileViews& files, const std::string& target) {
    std::string who = Utf8Of(key.firstName);
    if (!key.lastName.empty()) {
        who += (who.empty() ? "" : " ") + Utf8Of(key.lastName);
    }
    who = who.empty() ? "the player on " + place.slot : who + " (" + place.slot + ")";
    return "the " + std::string(record) + " pointer of " + who + " in " + files.keyName +
           " points past the end of " + target;
}

// Where a loaded row's key record lies, and the pointer that named it.
struct KeyRecordPlace {
    std::uint32_t offset;
    std::string pointer;     // "the farm pointer of slot 3"
    std::string pointerFile; // "ABCDEfrm.db"
    std::string slot;        // "squad line 1"
};

// A save writes back the key record of every row it loaded. Two rows whose records share
// some bytes but not their start would have the second write over part of the first (a
// damaged farm block of an all-star team, say, pointing into a player's record), and the
// first player would come back with another's bytes among his pointers. Such a team is
// refused as a damaged one is. Rows naming the very same record are left as they were.
std::optional<std::string> OverlappingKeyRecords(std::vector<KeyRecordPlace> records,
                                                 const std::string& keyName) {
    // With the starts in order, comparing neighbours is enough: if two records with different
    // starts overlap, some neighbouring pair between them does too. The list is taken by value, so
    // sorting leaves the caller's order alone.
    std::sort(records.begin(), records.end(),
              [](const KeyRecordPlace& a, const KeyRecordPlace& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < records.size(); ++i) {
        const KeyRecordPlace& before = records[i - 1];
        const KeyRecordPlace& inside = records[i];
        // The offsets are unsigned, and the sort keeps this subtraction from wrapping below zero.
        // A distance of exactly kRecordSize means the records merely touch and is accepted; one
        // byte less is refused.
        if (inside.offset != before.offset &&
            inside.offset - before.offset < key_layout::kRecordSize) {
            return inside.pointer + " in " + inside.pointerFile +
                   " points into the key record of " + before.slot + " in " + keyName;
        }
    }
    return std::nullopt;
}
} // namespace

// The range is tested before the name is read, so a bad number is never used to find a place in
// the team file. LoadTeam can therefore ask for a label before it has checked the team itself.
std::string TeamLabel(const TeamFileViews& files, int team) {
    if (!ValidTeam(team)) {
        return FixedLabel(team);
    }
    return LabelFromName(ReadTeamName(ByteReader(files.team, files.teamName), team), team);
}

// The views borrow the bytes of `f`, so `f` must outlive this object and its byte buffers must not
// be resized meanwhile. The names are copied and carry no such tie.
TeamFileViews::TeamFileViews(const TeamFiles& f)
    : pointer(f.pointer), team(f.team), farm(f.farm), key(f.key), attribute(f.attribute),
      career(f.career), season(f.season), pointerName(f.pointerName), teamName(f.teamName),
      farmName(f.farmName), keyName(f.keyName), attributeName(f.attributeName),
      careerName(f.careerName), seasonName(f.seasonName) {}

Result<TeamFileViews> ViewTeamFiles(const SetFiles& set) {
    TeamFileViews f;
    const std::pair<SetFile, std::pair<ByteView*, std::string*>> parts[] = {
        {SetFile::Pointer, {&f.pointer, &f.pointerName}},
        {SetFile::Team, {&f.team, &f.teamName}},
        {SetFile::Farm, {&f.farm, &f.farmName}},
        {SetFile::Key, {&f.key, &f.keyName}},
        {SetFile::Attribute, {&f.attribute, &f.attributeName}},
        {SetFile::Career, {&f.career, &f.careerName}},
        {SetFile::Season, {&f.season, &f.seasonName}}};
    // Each entry pairs a file kind with the view and the name it fills. The first file that gives
    // no view ends the loop with its error, and the partly filled result is dropped.
    for (const auto& [kind, target] : parts) {
        auto view = set.View(kind);
        if (!view) {
            return view.error();
        }
        *target.first = *view;
        *target.second = set.DisplayName(kind);
    }
    return f;
}

Result<TeamFiles> ReadTeamFiles(const SetFiles& set) {
    // The seven files are distinct, so every view is still valid when it is copied.
    auto views = ViewTeamFiles(set);
    if (!views) {
        return views.error();
    }
    // Copies the bytes themselves, so the result no longer depends on the buffers the set holds.
    const auto copy = [](ByteView view) { return Bytes(view.begin(), view.end()); };
    TeamFiles f;
    f.pointer = copy(views->pointer);
    f.team = copy(views->team);
    f.farm = copy(views->farm);
    f.key = copy(views->key);
    f.attribute = copy(views->attribute);
    f.career = copy(views->career);
    f.season = copy(views->season);
    f.pointerName = views->pointerName;
    f.teamName = views->teamName;
    f.farmName = views->farmName;
    f.keyName = views->keyName;
    f.attributeName = views->attributeName;
    f.careerName = views->careerName;
    f.seasonName = views->seasonName;
    return f;
}

std::string TeamLabel(const TeamFiles& files, int team) {
    return TeamLabel(TeamFileViews(files), team);
}

Status ReadPlayerInto(const TeamFiles& files, const Pointer& keyPointer, PlayerRow& row,
                      const PlayerPlace& place) {
    // The temporary views last until the call returns, which is long enough because only a Status
    // comes back, while the row receives copied values. The LoadTeam overload for TeamFiles relies
    // on the same thing.
    return ReadPlayerInto(TeamFileViews(files), keyPointer, row, place);
}

// Every read below fails only when its record reaches past the end of its file.
Status ReadPlayerInto(const TeamFileViews& files, const Pointer& keyPointer, PlayerRow& row,
                      const PlayerPlace& place) {
    // The key record has to come first: it holds the pointers to the other three records, and its
    // goalie test decides how they are laid out.
    auto key = ReadKeyRecord(ByteReader(files.key, files.keyName), keyPointer);
    if (!key) {
        return Fail(place.pointer + " in " + place.pointerFile + " points past the end of " +
                    files.keyName);
    }
    // Filled in place of `row` until all four records have been read. Starting from a new row also
    // means that fields this kind of player does not use hold their defaults, not values of
    // whoever was in the row before.
    PlayerRow r;
    // This pointer is the one the caller followed, from the squad or farm list. The other three
    // pointer texts below come out of the key record itself.
    r.texts[text::kKeyPointer] = SetText::FromBytes(keyPointer.AsText());
    r.texts[text::kFirstName] = key->firstName;
    r.texts[text::kLastName] = key->lastName;
    r.fields[field::kTeam] = key->team;
    r.fields[field::kNumber] = key->number;
    r.fields[field::kPosition] = key->position;
    r.fields[field::kHeight] = key->height;
    r.fields[field::kWeight] = key->weight;
    r.fields[field::kStatus] = key->status;
    r.fields[field::kInjury] = key->injury;
    r.texts[text::kAttributePointer] = SetText::FromBytes(key->attribute.AsText());
    r.texts[text::kCareerPointer] = SetText::FromBytes(key->career.AsText());
    r.texts[text::kSeasonPointer] = SetText::FromBytes(key->season.AsText());
    r.texts[text::kCarried6] = SetText::FromBytes(Texts(key->carried6));
    r.texts[text::kCarried7] = SetText::FromBytes(Texts(key->carried7));

    // This one answer must go to all three reads and to both size calls below, because record
    // lengths and value counts depend on it. A mixture would put values into the wrong fields.
    const bool goalie = key->IsGoalie();
    auto attributes = ReadAttributeRecord(ByteReader(files.attribute, files.attributeName),
                                          key->attribute, goalie);
    if (!attributes) {
        return Fail(RecordPastEnd("attribute", *key, place, files, files.attributeName));
    }
    // Bytes go in file order into consecutive fields, and the count depends on the kind of player.
    // The same field number can thus mean different things for a skater and a goalie.
    for (std::size_t i = 0; i < AttributeRecordSize(goalie); ++i) {
        r.fields[static_cast<std::size_t>(field::kFirstAttribute) + i] = attributes->bytes[i];
    }

    auto career = ReadCareerRecord(ByteReader(files.career, files.careerName), key->career, goalie);
    if (!career) {
        return Fail(RecordPastEnd("career statistics", *key, place, files, files.careerName));
    }
    auto season = ReadSeasonRecord(ByteReader(files.season, files.seasonName), key->season, goalie);
    if (!season) {
        return Fail(RecordPastEnd("season statistics", *key, place, files, files.seasonName));
    }
    // Career and season records share one value count, so a single loop fills both blocks: value i
    // lands i fields after the start of each.
    const std::size_t values = StatisticValueCount(goalie);
    for (std::size_t i = 0; i < values; ++i) {
        r.fields[static_cast<std::size_t>(field::kFirstCareer) + i] = career->values[i];
        r.fields[static_cast<std::size_t>(field::kFirstSeason) + i] = season->values[i];
    }
    for (std::size_t i = 0; i < season->carried.size(); ++i) {
        r.fields[static_cast<std::size_t>(field::kFirstSeasonCarried) + i] = season->carried[i];
    }
    // The only write to the caller's row, reached when no read has failed.
    row = std::move(r);
    return Ok();
}

Status LoadTeam(const TeamFiles& files, int team, LoadedTeam& into) {
    return LoadTeam(TeamFileViews(files), team, into);
}

Status LoadTeam(const TeamFileViews& files, int team, LoadedTeam& into) {
    // Made before the range check because every refusal below begins with it.
    const std::string label = TeamLabel(files, team);
    if (!ValidTeam(team)) {
        return NotLoaded(label, NoSuchTeam(team));
    }
    // The call takes no team: this pointer is read from its own file, and its offset is kept with
    // the team as keyFreePointer.
    auto free = ReadFreePointer(ByteReader(files.pointer, files.pointerName));
    if (!free) {
        return NotLoaded(label, TooShortFor(files.pointerName, "the free-record pointer"));
    }
    auto squad = ReadSquadPointers(ByteReader(files.team, files.teamName), team);
    if (!squad) {
        return NotLoaded(label, TooShortFor(files.teamName, "this team's squad list"));
    }
    auto farm = ReadFarmPointers(ByteReader(files.farm, files.farmName), team);
    if (!farm) {
        return NotLoaded(label, TooShortFor(files.farmName, "this team's farm list"));
    }

    // A whole team is large; keep it off the stack.
    auto next = std::make_unique<LoadedTeam>();
    // Remembers where each loaded key record starts and which pointer led there, for the overlap
    // check after both lists. The reserve covers the fullest team, 28 squad lines and 64 farm
    // slots, or 92 entries.
    std::vector<KeyRecordPlace> records;
    records.reserve(team_layout::kSquadLines + farm_layout::kSlots);
    // `next` replaces `into` as a whole at the end, so the table rows that must survive a load
    // have to be copied across first. Other old table rows are dropped, which keeps the previous
    // team's players from showing through empty lines.
    next->table[kScratchRow] = into.table[kScratchRow];
    for (int row = kFirstOutgoingRow; row < kPlayerRows; ++row) {
        next->table[row] = into.table[row];
    }
    next->keyFreePointer = free->Offset();

    for (int line = 1; line <= team_layout::kSquadLines; ++line) {
        const Pointer& p = (*squad)[static_cast<std::size_t>(line - 1)];
        // An empty line keeps its row cleared: there is no record behind the pointer.
        if (p.IsEmptyWhenLoading()) {
            continue;
        }
        const PlayerPlace place{"the squad pointer of line " + std::to_string(line), files.teamName,
                                "squad line " + std::to_string(line)};
        if (auto st = ReadPlayerInto(files, p, next->table[line], place); !st) {
            return NotLoaded(label, st.error().message);
        }
        // A squad player's row number equals his line number, so gaps in the squad list stay gaps
        // in the table. The farm list below is packed instead.
        next->squad[line] = line;
        records.push_back({p.Offset(), place.pointer, place.pointerFile, place.slot});
    }

    // Both counters move only for an occupied slot. If slots 2 and 5 are the only ones used,
    // farm[1] becomes row 29 and farm[2] row 30, and the slots they came from are not kept in the
    // team.
    int row = kFirstFarmRow;
    int packed = 0;
    for (int slot = 1; slot <= farm_layout::kSlots; ++slot) {
        const Pointer& p = (*farm)[static_cast<std::size_t>(slot - 1)];
        if (p.IsEmptyWhenLoading()) {
            continue;
        }
        // Messages use the slot number of the file, not the packed position, so they point to the
        // entry that holds the bad pointer.
        const PlayerPlace place{"the farm pointer of slot " + std::to_string(slot), files.farmName,
                                "farm slot " + std::to_string(slot)};
        if (auto st = ReadPlayerInto(files, p, next->table[row], place); !st) {
            return NotLoaded(label, st.error().message);
        }
        next->farm[++packed] = row++;
        records.push_back({p.Offset(), place.pointer, place.pointerFile, place.slot});
    }
    // Has to wait for both lists, since a farm pointer can lead into a squad player's record.
    // `into` is still unchanged if this refuses.
    if (const auto overlap = OverlappingKeyRecords(records, files.keyName)) {
        return NotLoaded(label, *overlap);
    }

    into = std::move(*next);
    return Ok();
}

Result<TeamFiles> ReadTeamFiles(const SetFiles& set, int team) {
    auto files = ReadTeamFiles(set);
    if (!files) {
        // The team file may be the one that cannot be read; its name is then not known.
        return NotLoaded(FixedLabel(team), files.error().message);
    }
    return files;
}

// Works on views and makes no copy of the files. They are needed only during this call, because
// LoadTeam copies what it keeps into the table.
Status LoadTeam(const SetFiles& set, int team, LoadedTeam& into) {
    auto files = ViewTeamFiles(set);
    if (!files) {
        // The team file may be the one that cannot be read; its name is then not known.
        return NotLoaded(FixedLabel(team), files.error().message);
    }
    return LoadTeam(*files, team, into);
}

CurrentGameInfo CurrentGameFromCount(int currentGame) {
    CurrentGameInfo info;
    info.currentGame = currentGame;
    // A count of 0 gives view 1, 1 to 84 give 3, and 85 or more gives 4, so game 84 itself still
    // counts as the season. View 2 is never chosen here.
    info.statsView = currentGame == 0 ? 1 : (currentGame <= 84 ? 3 : 4);
    return info;
}

Result<CurrentGameInfo> ReadCurrentGame(const TeamFiles& files, int team) {
    const std::string label = TeamLabel(files, team);
    // Must come before RecordPosition, which turns the team number into a place in the file.
    if (!ValidTeam(team)) {
        return NotLoaded(label, NoSuchTeam(team));
    }
    const ByteReader teamFile(files.team, files.teamName);
    // The result is used only as a test that the whole record is there. A file that ends inside
    // the record is refused even if the bytes with the counters exist.
    auto record =
        teamFile.At(team_layout::RecordPosition(team), team_layout::kRecordSize, "a team record");
    if (!record) {
        return NotLoaded(label, TooShortFor(files.teamName, "this team's record"));
    }
    auto count = ReadGameCount(teamFile, team);
    if (!count) {
        return NotLoaded(label, TooShortFor(files.teamName, "this team's record"));
    }
    return CurrentGameFromCount(*count);
}

Result<CurrentGameInfo> ReadCurrentGame(const SetFiles& set, int team) {
    if (!ValidTeam(team)) {
        return NotLoaded(FixedLabel(team), NoSuchTeam(team));
    }
    // Fetches one record and not the whole file, so this overload suits a caller that wants only
    // the game count.
    auto record =
        set.Read(SetFile::Team, team_layout::RecordPosition(team), team_layout::kRecordSize);
    if (!record) {
        return NotLoaded(FixedLabel(team), record.error().message);
    }
    const ByteReader bytes(*record, set.DisplayName(SetFile::Team));
    // The buffer begins at this team's record, so the readers are given index 0 whatever the team.
    // The real number goes to LabelFromName alone, for its fallback label.
    const std::string label = LabelFromName(ReadTeamName(bytes, 0), team);
    auto count = ReadGameCount(bytes, 0);
    if (!count) {
        return NotLoaded(label, TooShortFor(bytes.name(), "this team's record"));
    }
    return CurrentGameFromCount(*count);
}

} // namespace rinkwright
