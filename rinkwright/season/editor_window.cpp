/*
 * Holds the state of the lines editor apart from any controls. Activate turns the record's bytes
 * into player names on the panels; a combo click chooses a name and a panel click puts it down.
 * Saving goes the other way: CollectLines finds each name's squad line again, CollectSpare checks
 * how many lines are left over, and only a complete line-up becomes a record. Bytes count squad
 * lines from 0 while lines count from 1, so each crossing between them shifts by one.
 */
#include "rinkwright/season/editor_window.h"

#include "rinkwright/frame/records/key_layout.h"

#include <algorithm>

namespace rinkwright {
namespace {

constexpr int kLastLine = team_layout::kSquadLines;
constexpr std::size_t kSpareCount = lines_byte::kSpareCount;

std::string PositionLetter(int position) {
    // Only printable ASCII makes a letter; any other value gives an empty string, and the combo
    // text then starts with its space.
    if (position < ' ' || position > '~') {
        return {};
    }
    return std::string(1, static_cast<char>(position));
}

// Units of 3 forwards above 2 defencemen, or of 2 above 2, starting at `first`.
LinesUnit Unit(int first, int forwards, int defence) {
    // Bytes run on from the forwards to the defencemen: Unit(19, 3, 2) gives the rows 19, 20, 21
    // and 22, 23.
    LinesUnit u;
    std::vector<int> top;
    std::vector<int> bottom;
    for (int i = 0; i < forwards; ++i) {
        top.push_back(first + i);
    }
    for (int i = 0; i < defence; ++i) {
        bottom.push_back(first + forwards + i);
    }
    u.rows.push_back(top);
    // An empty row is left out, since the window would reserve height for it.
    if (!bottom.empty()) {
        u.rows.push_back(bottom);
    }
    return u;
}

LinesUnit Rows(int first, int rows, int width) {
    LinesUnit u;
    for (int r = 0; r < rows; ++r) {
        std::vector<int> row;
        for (int c = 0; c < width; ++c) {
            // Bytes run along each row: in Rows(1, 4, 3) the third row starts at 1 + 2 * 3 = 7.
            row.push_back(first + r * width + c);
        }
        u.rows.push_back(row);
    }
    return u;
}

} // namespace

const std::array<LinesViewLayout, 3>& LinesViewLayouts() {
    // Built once and handed out by reference. Where a view has two units of one kind, the second
    // starts as many bytes on as the first has skaters.
    static const std::array<LinesViewLayout, 3> layouts = {{
        {LinesView::EvenStrength,
         "Even Strength",
         {{"Forwards", {Rows(lines_byte::kForwards, 4, 3)}},
          {"Defensemen", {Rows(lines_byte::kDefence, 3, 2)}},
          {"Goalies", {Rows(lines_byte::kGoalies, 1, 2)}}}},
        {LinesView::PowerPlay,
         "Powerplay",
         {{"5 skaters",
           {Unit(lines_byte::kPowerPlay5, 3, 2), Unit(lines_byte::kPowerPlay5 + 5, 3, 2)}},
          {"4 skaters",
           {Unit(lines_byte::kPowerPlay4, 2, 2), Unit(lines_byte::kPowerPlay4 + 4, 2, 2)}}}},
        {LinesView::ShortHanded,
         "Shorthanded",
         {{"4 skaters",
           {Unit(lines_byte::kShortHanded4, 2, 2), Unit(lines_byte::kShortHanded4 + 4, 2, 2)}},
          {"3 skaters", {Rows(lines_byte::kShortHanded3, 2, 3)}},
          {"Extra Attackers", {Rows(lines_byte::kExtraAttackers, 1, 2)}}}},
    }};
    return layouts;
}

CollectedLines CollectLines(const std::array<LinesPanel, lines_byte::kLineup>& panels,
                            const LineNames& names) {
    CollectedLines out;
    for (const LinesPanel& panel : panels) {
        // An empty panel adds no byte, so the bytes match the panels by position only when all of
        // them are filled.
        if (panel.caption.empty()) {
            ++out.emptyPanels;
            continue;
        }
        // The first line with the name is taken. A caption that matches no line adds no byte and
        // is not counted as empty, but the list still comes out short.
        for (int line = 1; line <= kLastLine; ++line) {
            if (names[static_cast<std::size_t>(line - 1)].displayName == panel.caption) {
                out.bytes.push_back(static_cast<std::uint8_t>(line - 1));
                break;
            }
        }
    }
    return out;
}

SpareLines CollectSpare(const std::array<std::uint8_t, lines_byte::kLineup>& lineup) {
    // One player may stand on several panels, so lines are marked rather than counted. Bytes past
    // the last line mark nothing.
    std::array<bool, kLastLine> named{};
    for (std::uint8_t b : lineup) {
        if (b < kLastLine) {
            named[b] = true;
        }
    }
    std::vector<std::uint8_t> spare;
    for (int line = 0; line < kLastLine; ++line) {
        if (!named[static_cast<std::size_t>(line)]) {
            spare.push_back(static_cast<std::uint8_t>(line));
        }
    }
    SpareLines out;
    // The eight spare bytes fit only when 20 of the 28 lines are named: 19 different players leave
    // nine lines, 21 leave seven.
    if (spare.size() > kSpareCount) {
        out.error = "You have selected less than 20 players in your lineup.";
    } else if (spare.size() < kSpareCount) {
        out.error = "You have selected more than 20 players in your lineup.";
    } else {
        std::copy(spare.begin(), spare.end(), out.spare.begin());
    }
    return out;
}

void EDITOR::Activate(const std::array<std::uint8_t, lines_byte::kLineup>& lineup,
                      const LineNames& names) {
    names_ = names;
    closed_ = false;
    for (int s = 1; s <= lines_byte::kLineup; ++s) {
        const int line = std::min(lineup[static_cast<std::size_t>(s - 1)] + 1, kLastLine);
        SetPanel(s, names_[static_cast<std::size_t>(line - 1)].displayName);
    }
    combo1_.clear();
    combo2_.clear();
    for (int line = 1; line <= kLastLine; ++line) {
        const LineName& n = names_[static_cast<std::size_t>(line - 1)];
        // Lines without a first name are skipped, so a combo index is not a squad line; each entry
        // therefore carries its own.
        if (n.firstName.empty()) {
            continue;
        }
        const bool back = n.position == key_layout::kDefence || n.position == key_layout::kGoalie;
        (back ? combo2_ : combo1_)
            .push_back({PositionLetter(n.position) + " " + n.firstName + " " + n.lastName, line});
    }
    Show(LinesView::EvenStrength);
}

void EDITOR::Combo1Click(int index) {
    // An index outside the list leaves the earlier choice in place.
    if (index >= 0 && index < static_cast<int>(combo1_.size())) {
        const int line = combo1_[static_cast<std::size_t>(index)].squadLine;
        // The display name is kept rather than the combo's text, because CollectLines compares
        // captions with display names.
        chosenName_ = names_[static_cast<std::size_t>(line - 1)].displayName;
    }
}

void EDITOR::Combo2Click(int index) {
    if (index >= 0 && index < static_cast<int>(combo2_.size())) {
        const int line = combo2_[static_cast<std::size_t>(index)].squadLine;
        chosenName_ = names_[static_cast<std::size_t>(line - 1)].displayName;
    }
}

void EDITOR::PanelClick(int byteNumber) {
    if (byteNumber >= 1 && byteNumber <= lines_byte::kLineup) {
        // With no name chosen this empties the panel, which is how Option_Selection lets the user
        // clear single panels.
        SetPanel(byteNumber, chosenName_);
    }
}

void EDITOR::Option_All() {
    // The chosen name is kept, so the next panel click can place it again.
    for (int s = 1; s <= lines_byte::kLineup; ++s) {
        SetPanel(s, {});
    }
}

void EDITOR::Option_Selection() {
    chosenName_.clear();
}

std::optional<LinesRecord> EDITOR::SaveLines(ui::Dialogs& dialogs) {
    const CollectedLines collected = CollectLines(panels_, names_);
    std::string error;
    SpareLines spare;
    std::array<std::uint8_t, lines_byte::kLineup> lineup{};
    // There is at most one byte per panel, so a shorter list means a panel was empty or its name
    // was not found. This check must come before the copy, which reads a full line-up.
    if (collected.bytes.size() < lineup.size()) {
        error = "Your lines are incomplete.";
    } else {
        std::copy_n(collected.bytes.begin(), lineup.size(), lineup.begin());
        spare = CollectSpare(lineup);
        error = spare.error;
    }
    if (!error.empty()) {
        dialogs.Message(error, "Error in lineup", ui::MessageStyle::OkStop);
        return std::nullopt;
    }
    // Reached only when CollectSpare gave no error, so all eight spare bytes are filled.
    return LinesRecord::From(lineup, spare.spare);
}

bool EDITOR::SaveLines(const SetFiles& set, int team, ui::Dialogs& dialogs) {
    const std::optional<LinesRecord> record = SaveLines(dialogs);
    if (!record) {
        return false;
    }
    // The editor counts as closed only once the record is written; a failed write keeps the panels
    // for another try.
    if (auto st = WriteLinesRecord(set, team, *record); !st) {
        dialogs.Message("The lines could not be saved: " + st.error().message + ".",
                        "Error in lineup", ui::MessageStyle::OkStop);
        return false;
    }
    closed_ = true;
    return true;
}

void EDITOR::Show(LinesView view) {
    view_ = view;
    for (const LinesViewLayout& layout : LinesViewLayouts()) {
        if (layout.view == view) {
            caption_ = std::string(layout.caption);
        }
    }
}

// Needs a byte number from 1 to the line-up's size, which callers check or loop over. Caption and
// bevel are set together, so an inset panel is an empty one.
void EDITOR::SetPanel(int byteNumber, const std::string& text) {
    LinesPanel& p = panels_[static_cast<std::size_t>(byteNumber - 1)];
    p.caption = text;
    p.bevel = text.empty() ? kBevelInset : kBevelRaised;
}

} // namespace rinkwright
