/*
 * Applies the user's edits to the row that state.currentRow selects and repaints the affected
 * controls at once. A spin runs through SpinFieldOf to find the field, Step to get the new value
 * and ShowField to display it. The other handlers cycle a code, read a typed number or ask through
 * the dialogs. The team, display state, panels and dialogs are held by reference and shared with
 * the caller, so they must outlive the editor.
 */
#include "rinkwright/editing/player_editor.h"

#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/editing/text_fit.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/records/key_layout.h"

#include <algorithm>
#include <array>

namespace rinkwright {
namespace {

constexpr int kLightest = 80;
constexpr int kHeaviest = 300;
constexpr int kShortest = 60;
constexpr int kTallest = 90;
constexpr int kLargestRating = 15;
constexpr int kLargestFighting = 13;
constexpr int kLargestNumber = 99;
constexpr int kLargestExperience = 5;
constexpr int kExperience = 23;
constexpr int kHand = field::kFirstAttribute;

// Both fields of a row must lead to the same label in ValueLabelOf: spin 5 edits field 13 for a
// skater and 12 for a goalie, and both are shown in Label14.
struct SpinRow {
    int spin;
    SpinField skater;
    SpinField goalie;
};

constexpr SpinField R(int f) {
    return {f, SpinKind::Rating};
}

// Which field each spin button edits; Spin12..Spin17 are hidden for a goalie and keep the
// skater's field.
constexpr std::array<SpinRow, 16> kSpins = {{
    {1, R(9), R(9)},
    {2, R(10), R(10)},
    {3, {field::kWeight, SpinKind::Weight}, {field::kWeight, SpinKind::Weight}},
    {4, R(12), R(11)},
    {5, R(13), R(12)},
    {6, R(14), R(14)},
    {7, R(15), R(15)},
    {8, {field::kHeight, SpinKind::Height}, {field::kHeight, SpinKind::Height}},
    {9, R(17), R(24)},
    {10, R(18), R(18)},
    {11, R(19), R(19)},
    {12, R(20), R(20)},
    {13, R(21), R(21)},
    {14, R(22), R(22)},
    {16, {field::kFighting, SpinKind::Fighting}, {field::kFighting, SpinKind::Fighting}},
    {17, R(27), R(27)},
}};

// Jumps to the opposite end instead of counting the excess, so a value far outside also lands on a
// limit: a weight of 0 stepped up becomes 1, is below 80, and turns into 300.
int Wrap(int value, int lowest, int highest) {
    if (value > highest) {
        return lowest;
    }
    if (value < lowest) {
        return highest;
    }
    return value;
}

// The limits leave room inside an int, so the step of one in Spin18 cannot overflow after a very
// long typed number.
int ToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -1'000'000'000, 1'000'000'000));
}

} // namespace

SpinField SpinFieldOf(int spin, bool goalie) {
    for (const SpinRow& r : kSpins) {
        if (r.spin == spin) {
            return goalie ? r.goalie : r.skater;
        }
    }
    return {};
}

int Step(SpinKind kind, int value, SpinDirection direction) {
    const int next = direction == SpinDirection::Up ? value + 1 : value - 1;
    switch (kind) {
    case SpinKind::Rating:
        return Wrap(next, 0, kLargestRating);
    case SpinKind::Weight:
        return Wrap(next, kLightest, kHeaviest);
    case SpinKind::Height:
        return Wrap(next, kShortest, kTallest);
    case SpinKind::Fighting:
        return Wrap(next, 0, kLargestFighting);
    }
    return value;
}

PlayerRow& PlayerEditor::Row() {
    return team_.table[state_.currentRow];
}

void PlayerEditor::Spin(int spin, SpinDirection direction) {
    PlayerRow& row = Row();
    const SpinField s = SpinFieldOf(spin, row.IsGoalie());
    // Field 0 is the default SpinField, returned for a button number that the table does not list.
    if (s.field == 0) {
        return;
    }
    int& value = row.fields[static_cast<std::size_t>(s.field)];
    value = Step(s.kind, value, direction);
    ShowField(row, s.field, panels_);
}

// Counts from the text in the box, not from the row, so digits typed but not yet entered are the
// starting point. From 99 up gives 1, from 1 down gives 99.
void PlayerEditor::Spin18(SpinDirection direction) {
    PanelControl& box = panels_["Text5"];
    int n = ToInt(LeadingNumber(box.text)) + (direction == SpinDirection::Up ? 1 : -1);
    if (n > kLargestNumber) {
        n = 1;
    }
    if (n < 1) {
        n = kLargestNumber;
    }
    // Stored before CheckNumber runs, because that function compares the number in the row.
    Row().fields[field::kNumber] = n;
    CheckNumber(team_, state_, panels_);
    box.text = std::to_string(n);
}

bool PlayerEditor::Text5_Enter(const std::string& typed) {
    if (typed.empty()) {
        return false;
    }
    PanelControl& box = panels_["Text5"];
    // Two characters limit the number to 99, so 123 is taken as 12; a minus sign and a digit can
    // still give a negative.
    const long long n = LeadingNumber(std::string_view(typed).substr(0, 2));
    if (n < 0) {
        // A key record holds the number in one unsigned byte.
        dialogs_.Message("A jersey number cannot be negative. The player keeps his number " +
                             std::to_string(Row().fields[field::kNumber]) + ".",
                         "Number not changed", ui::MessageStyle::OkStop);
        box.text = std::to_string(Row().fields[field::kNumber]);
        return false;
    }
    Row().fields[field::kNumber] = static_cast<int>(n);
    // The box shows the number that was taken, not the extra characters typed after it.
    box.text = std::to_string(n);
    CheckNumber(team_, state_, panels_);
    return true;
}

// The caption decides the direction, so a blank label turns to Right first. The stored code is
// mirrored: left is 1 for a goalie and 0 for a skater.
void PlayerEditor::Hand_Click() {
    PlayerRow& row = Row();
    const bool goalie = row.IsGoalie();
    PanelControl& label = panels_["Label4"];
    if (label.caption == "Right") {
        label.caption = "Left";
        row.fields[kHand] = goalie ? 1 : 0;
    } else {
        label.caption = "Right";
        row.fields[kHand] = goalie ? 0 : 1;
    }
}

void PlayerEditor::Label10_Click() {
    const auto reply = dialogs_.Prompt("Input the weight of the player:", "", "");
    // A cancelled prompt counts as 0 and is therefore stored as 80. The clamp works on the wide
    // type before the cast, so a huge entry ends at 300 and is not truncated.
    const long long typed = reply ? LeadingNumber(*reply) : 0;
    Row().fields[field::kWeight] =
        static_cast<int>(std::clamp<long long>(typed, kLightest, kHeaviest));
    ShowField(Row(), field::kWeight, panels_);
}

void PlayerEditor::Label39_Click() {
    PlayerRow& row = Row();
    int& position = row.fields[field::kPosition];
    // Kept because position refers to the row itself and is overwritten by the switch below.
    const int before = position;
    switch (position) {
    case key_layout::kCentre:
        position = key_layout::kLeftWing;
        break;
    case key_layout::kLeftWing:
        position = key_layout::kRightWing;
        break;
    case key_layout::kRightWing:
        position = key_layout::kDefence;
        break;
    case key_layout::kDefence:
        position = key_layout::kGoalie;
        break;
    case key_layout::kGoalie:
        position = key_layout::kCentre;
        break;
    default:
        // No position (or one the editor does not know) starts the cycle at left wing.
        position = key_layout::kLeftWing;
        break;
    }
    // The layout is switched only on entering or leaving goalie; steps between skater positions
    // keep the same captions and cells.
    if (position == key_layout::kGoalie) {
        ApplyLayout(true, panels_);
    } else if (before == key_layout::kGoalie) {
        ApplyLayout(false, panels_);
    }
    panels_["Label39"].caption = std::string(PositionLabel(position));
}

void PlayerEditor::Label34_Click() {
    int& status = Row().fields[field::kStatus];
    if (status == key_layout::kStatusRookie) {
        status = key_layout::kStatusFreeAgent;
    } else if (status == key_layout::kStatusPlayer) {
        status = key_layout::kStatusRookie;
    } else {
        // Takes in free agent and also any status value not named above.
        status = key_layout::kStatusPlayer;
    }
    panels_["Label34"].caption = std::string(StatusWord(status));
}

void PlayerEditor::Label2_Click() {
    int& experience = Row().fields[kExperience];
    // A stored value already above 5 also returns to 0.
    experience = experience + 1 > kLargestExperience ? 0 : experience + 1;
    ShowField(Row(), kExperience, panels_);
}

// Converts before measuring, so the width applies to the stored characters and not to the UTF-8
// bytes of the reply. An overlong name is shortened and still accepted; only a failed conversion
// refuses it.
std::optional<SetText> PlayerEditor::FitName(const std::string& reply, std::size_t width,
                                             std::string_view which) {
    std::optional<SetText> name = SetTextFromUtf8(reply);
    if (!name) {
        dialogs_.Message("The " + std::string(which) +
                             " uses characters the database cannot store; the names were not "
                             "changed.",
                         "Name not changed", ui::MessageStyle::OkStop);
        return std::nullopt;
    }
    if (name->size() > width) {
        *name = name->Prefix(width);
        dialogs_.Message("The database holds " + std::to_string(width) + " characters of a " +
                             std::string(which) + "; the rest was cut off.",
                         "Name shortened", ui::MessageStyle::OkQuestion);
    }
    return name;
}

bool PlayerEditor::Names_Click() {
    PlayerRow& row = Row();
    SetText& first = row.texts[text::kFirstName];
    SetText& last = row.texts[text::kLastName];

    const auto firstReply = dialogs_.Prompt("Input the players first name(s):", "", "");
    // Cancelling either prompt clears both names and reports a change, unlike a refused reply,
    // which restores them.
    if (!firstReply) {
        first.clear();
        last.clear();
        panels_["Label47"].caption.clear();
        panels_["Label48"].caption.clear();
        return true;
    }
    const auto firstName = FitName(*firstReply, key_layout::kFirstNameWidth, "first name");
    if (!firstName) {
        return false;
    }
    // A copy is needed because first refers into the row and is overwritten before the second
    // prompt opens. If the last name is refused, this copy restores both the row and the label.
    const SetText firstBefore = first;
    first = *firstName;
    panels_["Label47"].caption = first.bytes();

    const auto lastReply = dialogs_.Prompt("Input the players last name(s):", "", "");
    // By now the new first name is already in the row, so it is cleared as well.
    if (!lastReply) {
        last.clear();
        first.clear();
        panels_["Label47"].caption.clear();
        panels_["Label48"].caption.clear();
        return true;
    }
    const auto lastName = FitName(*lastReply, key_layout::kLastNameWidth, "last name");
    if (!lastName) {
        first = firstBefore;
        panels_["Label47"].caption = first.bytes();
        return false;
    }
    last = *lastName;
    panels_["Label48"].caption = last.bytes();
    return true;
}

} // namespace rinkwright
