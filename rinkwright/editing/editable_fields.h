#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/set_text.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The fields of a player that the window's editors change, each with the values those
// editors can produce and the record can hold. The command line's `set`, `add-player` and
// the spreadsheet import take exactly these fields with exactly these values, so a value
// no window could have made never reaches a set from outside either.

namespace rinkwright {

// A value that may stand for a code: 67 for "C".
struct FieldCode {
    int value;
    std::string_view word;
};

struct EditableField {
    std::string_view name; // the column and `set` name, lower case
    int skater;            // the skater's field, -1 when a skater has none
    int goalie;            // the goalie's field, -1 when a goalie has none
    int lowest;            // the range, when `codes` is empty
    int highest;
    std::span<const FieldCode> codes; // the only values, when not empty
    std::string_view note;            // what the stored value means, for the help

    int FieldOf(bool forGoalie) const { return forGoalie ? goalie : skater; }
};

// Every editable field, in the order the spreadsheet shows them.
std::span<const EditableField> EditableFields();

// The editable field a name or field number stands for for this kind of player (the
// names of FieldByName); nothing when the name means no field the editors change.
const EditableField* EditableFieldNamed(std::string_view name, bool goalie);

// "0 to 15"; "67 (C), 76 (LW), 82 (RW), 68 (D) or 71 (G)".
std::string RangeText(const EditableField& f);

// The stored value `text` spells for `f` (a whole number; for the position also its
// letter), or the reason it is refused, worded as "speed takes 0 to 15, not 90".
struct FieldValue {
    std::optional<int> value;
    std::string refusal;
};
FieldValue ParseFieldValue(const EditableField& f, std::string_view text);

// A name typed in UTF-8 as the set's Windows-1252 bytes, or the reason the record cannot
// hold it. This is the one place the command line and the import turn a typed name into
// the set's text.
struct NameValue {
    std::optional<SetText> name; // as the record holds it
    std::string refusal;
};
NameValue StorableName(std::string_view utf8, bool first);

// One line per field for the help and the manual: its name, its range, what it means.
std::string FieldRangesHelp();

} // namespace rinkwright
