#include "rinkwright/editing/load_team.h"

#include "rinkwright/frame/records/attribute_file.h"
#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/frame/records/team_file.h"

namespace rinkwright {
namespace {

std::string Texts(const std::array<std::uint8_t, 4>& four) {
    return std::string(four.begin(), four.end());
}

Error Where(const Error& e, int team, std::string_view place, int index) {
    return Fail("Team " + std::to_string(team) + ", " + std::string(place) + " " +
                std::to_string(index) + ": " + e.message);
}

} // namespace

Result<TeamFiles> ReadTeamFiles(const SetFiles& set) {
    TeamFiles f;
    const std::pair<SetFile, std::pair<Bytes*, std::string*>> parts[] = {
        {SetFile::Pointer, {&f.pointer, &f.pointerName}},
        {SetFile::Team, {&f.team, &f.teamName}},
        {SetFile::Farm, {&f.farm, &f.farmName}},
        {SetFile::Key, {&f.key, &f.keyName}},
        {SetFile::Attribute, {&f.attribute, &f.attributeName}},
        {SetFile::Career, {&f.career, &f.careerName}},
        {SetFile::Season, {&f.season, &f.seasonName}}};
    for (const auto& [kind, target] : parts) {
        auto bytes = set.ReadAll(kind);
        if (!bytes) {
            return bytes.error();
        }
        *target.first = std::move(*bytes);
        *target.second = set.DisplayName(kind);
    }
    return f;
}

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

Status ReadPlayerInto(const TeamFiles& files, const Pointer& keyPointer, PlayerRow& row) {
    return ReadPlayerInto(TeamFileViews(files), keyPointer, row);
}

Status ReadPlayerInto(const TeamFileViews& files, const Pointer& keyPointer, PlayerRow& row) {
    auto key = ReadKeyRecord(ByteReader(files.key, files.keyName), keyPointer);
    if (!key) {
        return key.error();
    }
    PlayerRow r;
    r.texts[text::kKeyPointer] = keyPointer.AsText();
    r.texts[text::kFirstName] = key->firstName;
    r.texts[text::kLastName] = key->lastName;
    r.fields[field::kTeam] = key->team;
    r.fields[field::kNumber] = key->number;
    r.fields[field::kPosition] = key->position;
    r.fields[field::kHeight] = key->height;
    r.fields[field::kWeight] = key->weight;
    r.fields[field::kStatus] = key->status;
    r.fields[field::kInjury] = key->injury;
    r.texts[text::kAttributePointer] = key->attribute.AsText();
    r.texts[text::kCareerPointer] = key->career.AsText();
    r.texts[text::kSeasonPointer] = key->season.AsText();
    r.texts[text::kCarried6] = Texts(key->carried6);
    r.texts[text::kCarried7] = Texts(key->carried7);

    const bool goalie = key->IsGoalie();
    auto attributes = ReadAttributeRecord(ByteReader(files.attribute, files.attributeName),
                                          key->attribute, goalie);
    if (!attributes) {
        return attributes.error();
    }
    for (std::size_t i = 0; i < AttributeRecordSize(goalie); ++i) {
        r.fields[static_cast<std::size_t>(field::kFirstAttribute) + i] = attributes->bytes[i];
    }

    auto career = ReadCareerRecord(ByteReader(files.career, files.careerName), key->career, goalie);
    if (!career) {
        return career.error();
    }
    auto season = ReadSeasonRecord(ByteReader(files.season, files.seasonName), key->season, goalie);
    if (!season) {
        return season.error();
    }
    const std::size_t values = StatisticValueCount(goalie);
    for (std::size_t i = 0; i < values; ++i) {
        r.fields[static_cast<std::size_t>(field::kFirstCareer) + i] = career->values[i];
        r.fields[static_cast<std::size_t>(field::kFirstSeason) + i] = season->values[i];
    }
    for (std::size_t i = 0; i < season->carried.size(); ++i) {
        r.fields[static_cast<std::size_t>(field::kFirstSeasonCarried) + i] = season->carried[i];
    }
    row = std::move(r);
    return Ok();
}

Status LoadTeam(const TeamFiles& files, int team, LoadedTeam& into) {
    return LoadTeam(TeamFileViews(files), team, into);
}

Status LoadTeam(const TeamFileViews& files, int team, LoadedTeam& into) {
    if (team < 0 || team >= team_layout::kTeams) {
        return Fail("There is no team " + std::to_string(team) + "; teams are 0 to 27");
    }
    auto free = ReadFreePointer(ByteReader(files.pointer, files.pointerName));
    if (!free) {
        return free.error();
    }
    auto squad = ReadSquadPointers(ByteReader(files.team, files.teamName), team);
    if (!squad) {
        return squad.error();
    }
    auto farm = ReadFarmPointers(ByteReader(files.farm, files.farmName), team);
    if (!farm) {
        return farm.error();
    }

    LoadedTeam next;
    next.table[kScratchRow] = into.table[kScratchRow];
    for (int row = kFirstOutgoingRow; row < kPlayerRows; ++row) {
        next.table[row] = into.table[row];
    }
    next.keyFreePointer = free->Offset();

    for (int line = 1; line <= team_layout::kSquadLines; ++line) {
        const Pointer& p = (*squad)[static_cast<std::size_t>(line - 1)];
        // An empty line keeps its row cleared: there is no record behind the pointer.
        if (p.IsEmptyWhenLoading()) {
            continue;
        }
        if (auto st = ReadPlayerInto(files, p, next.table[line]); !st) {
            return Where(st.error(), team, "squad line", line);
        }
        next.squad[line] = line;
    }

    int row = kFirstFarmRow;
    int packed = 0;
    for (int slot = 1; slot <= farm_layout::kSlots; ++slot) {
        const Pointer& p = (*farm)[static_cast<std::size_t>(slot - 1)];
        if (p.IsEmptyWhenLoading()) {
            continue;
        }
        if (auto st = ReadPlayerInto(files, p, next.table[row]); !st) {
            return Where(st.error(), team, "farm slot", slot);
        }
        next.farm[++packed] = row++;
    }

    into = std::move(next);
    return Ok();
}

Status LoadTeam(const SetFiles& set, int team, LoadedTeam& into) {
    auto files = ViewTeamFiles(set);
    if (!files) {
        return files.error();
    }
    return LoadTeam(*files, team, into);
}

CurrentGameInfo CurrentGameFromCount(int currentGame) {
    CurrentGameInfo info;
    info.currentGame = currentGame;
    info.statsView = currentGame == 0 ? 1 : (currentGame <= 84 ? 3 : 4);
    return info;
}

Result<CurrentGameInfo> ReadCurrentGame(const SetFiles& set, int team) {
    if (team < 0 || team >= team_layout::kTeams) {
        return Fail("There is no team " + std::to_string(team) + "; teams are 0 to 27");
    }
    auto counters =
        set.Read(SetFile::Team, team_layout::BytePosition(team, 1), team_layout::kRecordSize);
    if (!counters) {
        return counters.error();
    }
    auto count = ReadGameCount(ByteReader(*counters, set.DisplayName(SetFile::Team)), 0);
    if (!count) {
        return count.error();
    }
    return CurrentGameFromCount(*count);
}

} // namespace rinkwright
