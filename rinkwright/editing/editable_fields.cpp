/*
 * Decides which player fields can be set by name and which values they take, all from one table. A
 * name is resolved to a table row for a skater or a goalie, and the text given for it is then
 * parsed and checked against that row. Refusals and the help text build their ranges from the same
 * rows, so a changed limit shows up in both. Player names are checked apart from the table,
 * against the encoding and widths of the key record.
 */
#include "rinkwright/editing/editable_fields.h"

#include "rinkwright/editing/field_names.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/records/key_layout.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace rinkwright {
namespace {

// The words are more than labels: ParseFieldValue matches typed letters against them, so changing
// one changes what is accepted.
constexpr std::array<FieldCode, 5> kPositions = {{{key_layout::kCentre, "C"},
                                                  {key_layout::kLeftWing, "LW"},
                                                  {key_layout::kRightWing, "RW"},
                                                  {key_layout::kDefence, "D"},
                                                  {key_layout::kGoalie, "G"}}};

// The values "Label34" cycles through; "Unknown" (0) is where a player may start, never
// where a click leads.
constexpr std::array<FieldCode, 3> kStatuses = {{{key_layout::kStatusFreeAgent, "Free Agent"},
                                                 {key_layout::kStatusPlayer, "Player"},
                                                 {key_layout::kStatusRookie, "Rookie"}}};

// By the formula in the note below, 0 is shown as 25 and 15 as 100.
constexpr int kRatingHighest = 15;
constexpr std::string_view kRating = "rating, shown as 25 + 5 x value";

// The weight editors reach 300, but the key record keeps one byte: the window's save
// holds a heavier player at 255 and says so; from outside such a value is refused instead.
constexpr std::array<EditableField, 26> kFields = {{
    {"number", field::kNumber, field::kNumber, 0, 99, {}, "jersey number"},
    {"position", field::kPosition, field::kPosition, 0, 0, kPositions,
     "position code; the letter is taken as well"},
    {"height", field::kHeight, field::kHeight, 60, 90, {}, "inches (73 is 6'1)"},
    {"weight", field::kWeight, field::kWeight, 80, 255, {}, "pounds"},
    {"status", field::kStatus, field::kStatus, 0, 0, kStatuses, "contract status"},
    {"hand", 8, 8, 0, 1, {}, "skater 0 left, 1 right; goalie 1 left, 0 right (shoots, catches)"},
    {"experience", 23, 23, 0, 5, {}, "Minor-leaguer 0 to Superstar 5"},
    {"speed", 9, 14, 0, kRatingHighest, {}, kRating},
    {"agility", 10, 15, 0, kRatingHighest, {}, kRating},
    {"offense", 18, 18, 0, kRatingHighest, {}, kRating},
    {"defense", 19, 19, 0, kRatingHighest, {}, kRating},
    {"shotpower", 12, -1, 0, kRatingHighest, {}, kRating},
    {"checking", 13, -1, 0, kRatingHighest, {}, kRating},
    {"stickhandling", 14, -1, 0, kRatingHighest, {}, kRating},
    {"accuracy", 15, -1, 0, kRatingHighest, {}, kRating},
    {"passing", 17, -1, 0, kRatingHighest, {}, kRating},
    {"aggression", 20, -1, 0, kRatingHighest, {}, kRating},
    {"endurance", 21, -1, 0, kRatingHighest, {}, kRating},
    {"bias", 22, -1, 0, kRatingHighest, {}, kRating},
    {"faceoffs", 27, -1, 0, kRatingHighest, {}, kRating},
    {"fighting",
     field::kFighting,
     -1,
     0,
     13,
     {},
     "level v below 7, v - 7 from 7; shown as 20 x level"},
    {"gloveleft", -1, 9, 0, kRatingHighest, {}, kRating},
    {"gloveright", -1, 10, 0, kRatingHighest, {}, kRating},
    {"stickleft", -1, 11, 0, kRatingHighest, {}, kRating},
    {"stickright", -1, 12, 0, kRatingHighest, {}, kRating},
    {"puckcontrol", -1, 24, 0, kRatingHighest, {}, kRating},
}};

// Only a to z change, whatever the locale; the bytes of other UTF-8 characters pass through
// untouched.
std::string Upper(std::string_view text) {
    std::string up;
    for (char c : text) {
        up.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return up;
}

std::optional<long long> WholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text. "73" gives 73, while "73in", " 73", "+5", an empty text
    // and a number too large for long long give nothing. "-5" does parse and is left to the range
    // check.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool Admits(const EditableField& f, long long value) {
    // A field with codes ignores its lowest and highest, which is why position and status can
    // leave both at 0.
    if (f.codes.empty()) {
        return value >= f.lowest && value <= f.highest;
    }
    for (const FieldCode& c : f.codes) {
        if (c.value == value) {
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const EditableField> EditableFields() {
    // The table has static storage, so the span and pointers to its rows stay valid for the whole
    // run.
    return kFields;
}

const EditableField* EditableFieldNamed(std::string_view name, bool goalie) {
    // The same number can mean different fields: 9 is speed for a skater and gloveleft for a
    // goalie. Both the name lookup and the search below must therefore use the same goalie flag.
    // An unknown name and a field the table doesn't offer both end as null.
    const auto number = FieldByName(name, goalie);
    if (!number) {
        return nullptr;
    }
    for (const EditableField& f : EditableFields()) {
        if (f.FieldOf(goalie) == *number) {
            return &f;
        }
    }
    return nullptr;
}

std::string RangeText(const EditableField& f) {
    if (f.codes.empty()) {
        return std::to_string(f.lowest) + " to " + std::to_string(f.highest);
    }
    std::string text;
    for (std::size_t i = 0; i < f.codes.size(); ++i) {
        // Commas separate the codes except before the last, so three codes read "a, b or c" and
        // two read "a or b".
        text += i == 0 ? "" : i + 1 == f.codes.size() ? " or " : ", ";
        text += std::to_string(f.codes[i].value) + " (" + std::string(f.codes[i].word) + ")";
    }
    return text;
}

FieldValue ParseFieldValue(const EditableField& f, std::string_view text) {
    auto n = WholeNumber(text);
    // Letters are tried only when the text is no number, and only for the position. A status has
    // to be given as its code; the word "Rookie" is refused.
    if (!n && f.FieldOf(false) == field::kPosition) {
        const std::string up = Upper(text);
        for (const FieldCode& c : f.codes) {
            // "L" and "R" are the key record's own letters for the wings.
            if (up == c.word || (up.size() == 1 && c.word.size() == 2 && up[0] == c.word[0])) {
                n = c.value;
            }
        }
    }
    // The check runs on the long long, before the cast. 4294967396 is refused as it stands instead
    // of wrapping to 100 and passing as a weight.
    if (n && Admits(f, *n)) {
        return {static_cast<int>(*n), {}};
    }
    return {std::nullopt,
            std::string(f.name) + " takes " + RangeText(f) + ", not \"" + std::string(text) + "\""};
}

NameValue StorableName(std::string_view utf8, bool first) {
    const std::string_view which = first ? "first name" : "last name";
    const std::size_t width = first ? key_layout::kFirstNameWidth : key_layout::kLastNameWidth;
    // Converted first because the width below counts stored bytes: an e with an acute accent takes
    // two bytes in UTF-8 but one in the database.
    auto bytes = Utf8ToWindows1252(utf8);
    if (!bytes) {
        return {std::nullopt, "the " + std::string(which) +
                                  " has characters the database cannot store (Windows-1252)"};
    }
    for (char c : *bytes) {
        // Where char is signed, accented letters from 0x80 up would be negative and be taken for
        // control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        // A NUL would end the field early; the one-line prompts give no other control
        // character either.
        if (u < 0x20 || u == 0x7F) {
            return {std::nullopt, "the " + std::string(which) + " has a control character"};
        }
    }
    // A name that is too long is refused with both lengths rather than cut, so the caller never
    // stores a shortened name unawares.
    if (bytes->size() > width) {
        return {std::nullopt, "the " + std::string(which) + " has room for " +
                                  std::to_string(width) + " characters, not " +
                                  std::to_string(bytes->size())};
    }
    return {SetText::FromBytes(std::move(*bytes)), {}};
}

std::string FieldRangesHelp() {
    const auto line = [](std::string name, const std::string& range, std::string_view note) {
        name = "  " + name;
        // Labels are padded to column 26, and a label of 26 characters or more still gets one
        // space, so it can't run into the range.
        name.resize(std::max<std::size_t>(name.size() + 1, 26), ' ');
        return name + range + "  " + std::string(note) + "\n";
    };
    std::string text = "Fields take the stored values, as dump shows them:\n";
    text += line("first, last",
                 "Windows-1252, at most " + std::to_string(key_layout::kFirstNameWidth) + " and " +
                     std::to_string(key_layout::kLastNameWidth) + " characters",
                 "the names");
    for (const EditableField& f : EditableFields()) {
        // A field number below 0 means that kind of player lacks the field. So shotpower is marked
        // for skaters, gloveleft for goalies, and speed, which both have, gets no mark.
        const std::string kind = f.skater < 0 ? " (goalie)" : f.goalie < 0 ? " (skater)" : "";
        text += line(std::string(f.name) + kind, RangeText(f), f.note);
    }
    return text;
}

} // namespace rinkwright
