/*
 * Saves a loaded team by first planning every byte to be written and then applying the plan in one
 * transaction. PlanSave works on a copy of the table, walks all squad lines and farm slots, and
 * has PlanPlayer fit and encode the records of each player with a key pointer. Any refusal drops
 * the whole plan before a file is touched. SaveTeam runs the steps in order, takes the fitted
 * table back into the loaded team and reports changed values. SavedKeyRecord uses the same fitting
 * and assembly to give one player's key bytes without writing.
 */
#include "rinkwright/editing/save_team.h"

#include "rinkwright/editing/field_names.h"
#include "rinkwright/frame/records/attribute_file.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>
#include <array>
#include <map>

namespace rinkwright {
namespace {

// The messages in CheckSquadMinimums spell these two numbers out, so change both together.
constexpr int kLeastSkaters = 18;
constexpr int kLeastGoalies = 2;

constexpr int kByteMax = 255;
constexpr int kU16Max = 65535;

// Names a player in UTF-8 for the messages, using whichever names exist, so a message always has a
// subject.
std::string Name(const PlayerRow& row) {
    std::string n = Utf8Of(row.texts[text::kFirstName]);
    if (!row.texts[text::kLastName].empty()) {
        n += (n.empty() ? "" : " ") + Utf8Of(row.texts[text::kLastName]);
    }
    return n.empty() ? "a player without a name" : n;
}

// Holds a field to what its bytes can store, noting every change for the user.
class Fitter {
public:
    // Keeps references only: the row is changed in place, and both arguments must outlive the
    // Fitter.
    Fitter(PlayerRow& row, std::vector<std::string>& notes) : row_(row), notes_(notes) {}

    void Hold(int f, int lowest, int highest) {
        int& v = row_.fields[static_cast<std::size_t>(f)];
        const int held = std::clamp(v, lowest, highest);
        if (held != v) {
            // "Al Brisk (95-96 Season Stats): Plus/minus 2988 was saved as 200"
            const bool goalie = row_.IsGoalie();
            const std::string_view view = StatisticsViewOf(f, goalie);
            // The note is built while `v` still holds the old value, so the assignment has to come
            // after it.
            notes_.push_back(Name(row_) + (view.empty() ? "" : " (" + std::string(view) + ")") +
                             ": " + FieldLabel(f, goalie) + " " + std::to_string(v) +
                             " was saved as " + std::to_string(held));
            v = held;
        }
    }

    void Cut(int t, std::size_t width, std::string_view what) {
        SetText& s = row_.texts[static_cast<std::size_t>(t)];
        if (s.size() > width) {
            // The row is cut before the note is made, so this note and later ones name the player
            // as he will be saved.
            s = s.Prefix(width);
            notes_.push_back(Name(row_) + ": the " + std::string(what) + " was cut to " +
                             std::to_string(width) + " characters");
        }
    }

private:
    PlayerRow& row_;
    std::vector<std::string>& notes_;
};

void FitRow(PlayerRow& row, std::vector<std::string>& notes) {
    // Holding the position can't change this answer: 'G' is 71 and lies inside 0..255, and a value
    // outside becomes 0 or 255, neither of them 'G'.
    const bool goalie = row.IsGoalie();
    Fitter fit(row, notes);
    fit.Cut(text::kFirstName, key_layout::kFirstNameWidth, "first name");
    fit.Cut(text::kLastName, key_layout::kLastNameWidth, "last name");
    // Covers fields 2..7. The team in field 1 is left out because AssembleKey takes the team from
    // its argument.
    for (int f = field::kNumber; f <= field::kInjury; ++f) {
        fit.Hold(f, 0, kByteMax);
    }
    const int attributes = static_cast<int>(AttributeRecordSize(goalie));
    for (int f = field::kFirstAttribute; f < field::kFirstAttribute + attributes; ++f) {
        fit.Hold(f, 0, kByteMax);
    }
    const auto values = static_cast<int>(StatisticValueCount(goalie));
    // Season and career values share one order, so value 3 is field 32 for the season and field 57
    // for the career, and one index decides the range of both.
    for (int first : {field::kFirstSeason, field::kFirstCareer}) {
        for (int i = 0; i < values; ++i) {
            if (IsPlusMinus(goalie, static_cast<std::size_t>(i))) {
                fit.Hold(first + i, statistics_layout::kPlusMinusLowest,
                         statistics_layout::kPlusMinusHighest);
            } else {
                // Counts are unsigned 16-bit values: 70000 is held to 65535 and -1 to 0.
                // Plus/minus has its own limits above.
                fit.Hold(first + i, 0, kU16Max);
            }
        }
    }
    // The carried fields 51..53 are held for goalies and skaters alike.
    for (int f = field::kFirstSeasonCarried; f < field::kFirstCareer; ++f) {
        fit.Hold(f, 0, kU16Max);
    }
}

// Drops the reason for a failed conversion; callers word their own message or give up quietly.
std::optional<Pointer> PointerOf(const std::string& raw) {
    auto p = Pointer::FromText(raw);
    if (!p) {
        return std::nullopt;
    }
    return *p;
}

// `needed` is below `written` when a layout ends in bytes nobody reads; AddRecord may drop that
// difference. `file` is put into the middle of a message, so it reads as "the career file".
struct RecordFit {
    std::string_view file;
    std::size_t needed;  // bytes that are read back
    std::size_t written; // bytes the layout writes (the rest are zeros nothing reads)
};

// Returns false so a caller can refuse and leave in one statement. The promise that nothing was
// saved holds only while this is called during planning, before ApplyPlan runs.
bool Refuse(ui::Dialogs& dialogs, const std::string& text) {
    dialogs.Message(text + " Nothing was saved.", "Team not saved", ui::MessageStyle::OkStop);
    return false;
}

// Adds a record write, trimmed to the room before the next record; refuses when even the
// bytes that are read back would reach into it.
bool AddRecord(std::vector<FileWrite>& writes, SetFile file, const RecordIndex& index,
               RecordIndex::Kind kind, const Pointer& p, Bytes bytes, const RecordFit& fit,
               const PlayerRow& row, ui::Dialogs& dialogs) {
    // A goalie's and a skater's records differ in size, so a changed position may no longer fit
    // the old place. If 40 bytes were needed and 44 written, room for 42 would drop the last two
    // bytes and room for 39 would be refused.
    const std::uint64_t room = index.Room(kind, p.Offset());
    if (room < fit.needed) {
        return Refuse(dialogs, Name(row) + " needs " + std::to_string(fit.needed) + " bytes in " +
                                   std::string(fit.file) + " as a " +
                                   (row.IsGoalie() ? "goalie" : "skater") + ", but his record " +
                                   "there has room for " + std::to_string(room) +
                                   ". Change his position back before saving.");
    }
    if (room < bytes.size()) {
        bytes.resize(static_cast<std::size_t>(room));
    }
    writes.push_back({file, p.Position(), std::move(bytes)});
    return true;
}

// The key record of a row whose values already fit their bytes.
KeyRecord AssembleKey(const PlayerRow& row, int team, const Pointer& attribute,
                      const Pointer& career, const Pointer& season) {
    auto f = [&row](int i) { return row.fields[static_cast<std::size_t>(i)]; };
    KeyRecord key;
    // The team being saved goes into the key, not the row's own team field. The casts here cut
    // silently, so FitRow must have run on the row first.
    key.team = static_cast<std::uint8_t>(team);
    key.number = static_cast<std::uint8_t>(f(field::kNumber));
    key.position = static_cast<std::uint8_t>(f(field::kPosition));
    key.firstName = row.texts[text::kFirstName];
    key.lastName = row.texts[text::kLastName];
    key.attribute = attribute;
    key.career = career;
    key.season = season;
    // Four bytes are copied without a length check. Both callers fill an empty carried text and
    // reject any length other than 4 before they get here.
    std::copy_n(row.texts[text::kCarried6].bytes().begin(), 4, key.carried6.begin());
    std::copy_n(row.texts[text::kCarried7].bytes().begin(), 4, key.carried7.begin());
    key.height = static_cast<std::uint8_t>(f(field::kHeight));
    key.weight = static_cast<std::uint8_t>(f(field::kWeight));
    key.status = static_cast<std::uint8_t>(f(field::kStatus));
    key.injury = static_cast<std::uint8_t>(f(field::kInjury));
    return key;
}

// Plans the key, attribute, career and season writes of one player and leaves the row as it will
// be stored. On false some writes may already be in `writes`, so the caller has to discard the
// whole list.
bool PlanPlayer(PlayerRow& row, int team, const Pointer& keyPointer, const RecordIndex& starts,
                std::vector<FileWrite>& writes, std::vector<std::string>& notes,
                ui::Dialogs& dialogs) {
    const auto attribute = PointerOf(row.texts[text::kAttributePointer].bytes());
    const auto career = PointerOf(row.texts[text::kCareerPointer].bytes());
    const auto season = PointerOf(row.texts[text::kSeasonPointer].bytes());
    if (!attribute || !career || !season) {
        return Refuse(dialogs, Name(row) + " has no complete set of record pointers.");
    }
    for (int t : {text::kCarried6, text::kCarried7}) {
        SetText& carried = row.texts[static_cast<std::size_t>(t)];
        // An empty carried text is filled with the standard bytes, and the row keeps them.
        if (carried.empty()) {
            carried = SetText::FromBytes(std::string(key_layout::kEmptyCarried));
        }
        if (carried.size() != 4) {
            return Refuse(dialogs, Name(row) + " carries a key field that is not 4 bytes long.");
        }
    }
    FitRow(row, notes);
    // A skater's zero is stored as another value, with no note to the user. This follows FitRow so
    // that a negative value, held to 0 there, is replaced too.
    if (row.fields[field::kFighting] == 0 && !row.IsGoalie()) {
        row.fields[field::kFighting] = attribute_layout::kFightingZeroWrittenAs;
    }
    const bool goalie = row.IsGoalie();
    auto f = [&row](int i) { return row.fields[static_cast<std::size_t>(i)]; };

    const KeyRecord key = AssembleKey(row, team, *attribute, *career, *season);
    const KeyRecordBytes keyBytes = EncodeKeyRecord(key);
    writes.push_back(
        {SetFile::Key, keyPointer.Position(), Bytes(keyBytes.begin(), keyBytes.end())});

    AttributeRecord a;
    // Byte i comes from field 8 + i, and the loop stops at the size for this kind of player.
    for (std::size_t i = 0; i < AttributeRecordSize(goalie); ++i) {
        a.bytes[i] = static_cast<std::uint8_t>(f(field::kFirstAttribute + static_cast<int>(i)));
    }
    const std::size_t attributeSize = AttributeRecordSize(goalie);
    // Needed and written sizes are equal, so this record is either written whole or refused, never
    // trimmed.
    if (!AddRecord(writes, SetFile::Attribute, starts, RecordIndex::Attribute, *attribute,
                   EncodeAttributeRecord(a, goalie),
                   {"the attribute file", attributeSize, attributeSize}, row, dialogs)) {
        return false;
    }

    CareerRecord c;
    SeasonRecord s;
    for (std::size_t i = 0; i < StatisticValueCount(goalie); ++i) {
        c.values[i] = f(field::kFirstCareer + static_cast<int>(i));
        s.values[i] = f(field::kFirstSeason + static_cast<int>(i));
    }
    for (std::size_t i = 0; i < s.carried.size(); ++i) {
        s.carried[i] = f(field::kFirstSeasonCarried + static_cast<int>(i));
    }
    // Goalie records must fit whole. For skaters the read size is given apart from the written
    // size, so unread bytes at the end may be trimmed.
    const RecordFit careerFit =
        goalie ? RecordFit{"the career file", statistics_layout::career::kGoalieSize,
                           statistics_layout::career::kGoalieSize}
               : RecordFit{"the career file", statistics_layout::career::kSkaterReadSize,
                           statistics_layout::career::kSkaterWriteSize};
    // A skater's last season byte is a zero nothing reads.
    const RecordFit seasonFit =
        goalie ? RecordFit{"the season file", statistics_layout::season::kGoalieSize,
                           statistics_layout::season::kGoalieSize}
               : RecordFit{"the season file", statistics_layout::season::kSkaterSize - 1,
                           statistics_layout::season::kSkaterSize};
    // The && stops at the first refusal, so the user sees one message and no season write is
    // planned after a refused career record.
    return AddRecord(writes, SetFile::Career, starts, RecordIndex::Career, *career,
                     EncodeCareerRecord(c, goalie), careerFit, row, dialogs) &&
           AddRecord(writes, SetFile::Season, starts, RecordIndex::Season, *season,
                     EncodeSeasonRecord(s, goalie), seasonFit, row, dialogs);
}

} // namespace

bool CheckSquadMinimums(int team, const LoadedTeam& loaded, ui::Dialogs& dialogs) {
    // Teams from kLeagueTeams upward have no minimum.
    if (team >= team_layout::kLeagueTeams) {
        return true;
    }
    int skaters = 0;
    int goalies = 0;
    for (int line = 1; line <= SquadLines::size(); ++line) {
        if (loaded.squad[line] != 0) {
            ++(line <= team_layout::kSkaterLines ? skaters : goalies);
        }
    }
    if (skaters < kLeastSkaters) {
        dialogs.Message("You can't have less than 18 skaters in your squad", "Too few skaters",
                        ui::MessageStyle::OkStop);
        return false;
    }
    if (goalies < kLeastGoalies) {
        dialogs.Message("You can't have less than 2 goalies in your squad", "Too few goalies",
                        ui::MessageStyle::OkStop);
        return false;
    }
    return true;
}

std::optional<SavePlan> PlanSave(const Bytes& keyFile, int team, const LoadedTeam& loaded,
                                 ui::Dialogs& dialogs) {
    return PlanSave(RecordIndex(keyFile), team, loaded, dialogs);
}

std::optional<SavePlan> PlanSave(const RecordIndex& starts, int team, const LoadedTeam& loaded,
                                 ui::Dialogs& dialogs) {
    // This comes first because the team index is used to work out file positions below.
    if (team < 0 || team >= team_layout::kTeams) {
        Refuse(dialogs, "There is no team " + std::to_string(team) + " to save.");
        return std::nullopt;
    }
    if (!CheckSquadMinimums(team, loaded, dialogs)) {
        return std::nullopt;
    }
    SavePlan plan;
    // All fitting happens on this copy, so a refused save leaves the loaded team as it was.
    plan.table = loaded.table;
    const Pointer empty = Pointer::Empty();
    // One loop covers the squad lines and then the farm slots; slot 1 is k = kSquadLines + 1. Each
    // of them gets a pointer write, filled or not.
    for (int k = 1; k <= team_layout::kSquadLines + farm_layout::kSlots; ++k) {
        const bool squad = k <= team_layout::kSquadLines;
        const int rowIndex = squad ? loaded.squad[k] : loaded.farm[k - team_layout::kSquadLines];
        const std::uint64_t position =
            squad ? team_layout::SquadPointerPosition(team, k)
                  : farm_layout::SlotPosition(team, k - team_layout::kSquadLines);
        const SetFile file = squad ? SetFile::Team : SetFile::Farm;
        // The scratch row stands for an empty line; whatever it holds is not a player.
        if (rowIndex == kScratchRow) {
            // The empty pointer is written out so that a player who left this line does not stay
            // in the file.
            plan.writes.push_back({file, position, Bytes(empty.bytes.begin(), empty.bytes.end())});
            continue;
        }
        PlayerRow& row = plan.table[rowIndex];
        SetText& keyText = row.texts[text::kKeyPointer];
        std::optional<Pointer> keyPointer;
        // A row may have no key pointer: its slot is then written as empty and no records are
        // planned for it. A text that is present but can't be read as a pointer stops the save.
        if (!keyText.empty()) {
            keyPointer = PointerOf(keyText.bytes());
            if (!keyPointer) {
                Refuse(dialogs, Name(row) + " has a key pointer that is not 4 bytes long.");
                return std::nullopt;
            }
        }
        const Pointer written = keyPointer ? *keyPointer : empty;
        plan.writes.push_back({file, position, Bytes(written.bytes.begin(), written.bytes.end())});
        // Cleared only after the write above, so the slot keeps its exact bytes while the row
        // counts as having no key record from here on.
        if (keyPointer && keyPointer->IsEmptySlot()) {
            keyText.clear();
            keyPointer.reset();
        }
        if (keyPointer &&
            !PlanPlayer(row, team, *keyPointer, starts, plan.writes, plan.adjustments, dialogs)) {
            return std::nullopt;
        }
    }
    // The free pointer can fail to encode, which still drops the whole plan.
    auto free = EncodeFreePointer(loaded.keyFreePointer);
    if (!free) {
        Refuse(dialogs, free.error().message + ".");
        return std::nullopt;
    }
    plan.writes.push_back(
        {SetFile::Pointer, key_layout::kFreePointerPosition, Bytes(free->begin(), free->end())});
    return plan;
}

// Writes in plan order and stops at the first error. It does not commit; that is left to the owner
// of the transaction.
Status ApplyPlan(SetTransaction& tx, const SavePlan& plan) {
    for (const FileWrite& w : plan.writes) {
        if (auto st = tx.Write(w.file, w.position, w.bytes); !st) {
            return st;
        }
    }
    return Ok();
}

Status ApplyPlan(const SetFiles& set, const SavePlan& plan) {
    SetTransaction tx = set.Begin();
    if (auto st = ApplyPlan(tx, plan); !st) {
        return st;
    }
    // Reached only when every write has succeeded.
    return tx.Commit();
}

SaveResult SaveTeam(const SetFiles& set, int team, LoadedTeam& loaded,
                    const SaveSelection& selection, ui::Dialogs& dialogs) {
    SaveResult result;
    result.reselect = selection;
    // Works out the row to show again from the selection, and runs on every way out. The bounds
    // are tested because SlotMap throws for a slot outside its range; such a selection gives row
    // 0.
    auto reselect = [&] {
        const int line = selection.squadLine;
        const int entry = selection.farmEntry;
        if (selection.farmActive) {
            result.currentRow = entry >= 1 && entry <= FarmSlots::size() ? loaded.farm[entry] : 0;
        } else {
            result.currentRow = line >= 1 && line <= SquadLines::size() ? loaded.squad[line] : 0;
        }
    };
    auto index = set.Index();
    if (!index) {
        dialogs.Message("The team could not be saved: " + index.error().message + ".", "Save team",
                        ui::MessageStyle::OkStop);
        reselect();
        return result;
    }
    std::optional<SavePlan> plan = PlanSave(**index, team, loaded, dialogs);
    // PlanSave has already told the user why, so no second message is shown.
    if (!plan) {
        reselect();
        return result;
    }
    // The rows take the values as written, so the display shows what the files hold.
    loaded.table = plan->table;
    if (auto st = ApplyPlan(set, *plan); !st) {
        dialogs.Message("The team could not be saved: " + st.error().message + ".", "Save team",
                        ui::MessageStyle::OkStop);
        reselect();
        return result;
    }
    // Shown only after a successful write, with all notes in one dialog, because the wording says
    // the values were changed.
    if (!plan->adjustments.empty()) {
        std::string text = "Some values did not fit the database and were changed:";
        for (const std::string& a : plan->adjustments) {
            text += "\r\n" + a + ".";
        }
        dialogs.Message(text, "Values changed", ui::MessageStyle::OkQuestion);
    }
    result.written = true;
    reselect();
    return result;
}

// Takes the row by value, so fitting leaves the caller's row alone, and the notes are dropped. The
// pointer and carried checks mirror those in PlanPlayer; keep them in step, or the bytes will
// differ from what a save writes. The fighting replacement is not needed, as that field is not in
// the key record.
std::optional<KeyRecordBytes> SavedKeyRecord(PlayerRow row, int team) {
    const auto attribute = PointerOf(row.texts[text::kAttributePointer].bytes());
    const auto career = PointerOf(row.texts[text::kCareerPointer].bytes());
    const auto season = PointerOf(row.texts[text::kSeasonPointer].bytes());
    if (!attribute || !career || !season) {
        return std::nullopt;
    }
    for (int t : {text::kCarried6, text::kCarried7}) {
        SetText& carried = row.texts[static_cast<std::size_t>(t)];
        if (carried.empty()) {
            carried = SetText::FromBytes(std::string(key_layout::kEmptyCarried));
        }
        if (carried.size() != 4) {
            return std::nullopt;
        }
    }
    std::vector<std::string> notes;
    FitRow(row, notes);
    return EncodeKeyRecord(AssembleKey(row, team, *attribute, *career, *season));
}

} // namespace rinkwright
