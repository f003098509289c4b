#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/controls.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/frame/toolkit/name_map.h"

#include <functional>
#include <string>
#include <string_view>

// What the main window's three player panels and the retired-number notice show, as data.
// The window copies every entry onto its control of the same name after each call.

namespace rinkwright {

struct PanelControl {
    std::string caption; // labels and frames
    std::string text;    // the number box
    bool visible = true;
    ui::Color foreColor = ui::Black;
    ui::Color backColor = ui::White; // behind the number box's text

    friend bool operator==(const PanelControl&, const PanelControl&) = default;
};

// Number box colours: red normally, white to warn of a duplicate or retired number. White
// text needs a dark ground to be read at all, so the warning also darkens the box.
inline constexpr ui::Color kNumberNormal = ui::Red;
inline constexpr ui::Color kNumberWarning = ui::White;
inline constexpr ui::Color kNumberNormalBack = ui::White;
inline constexpr ui::Color kNumberWarningBack = ui::DarkRed;

class PlayerPanels {
public:
    // The design-time state: skater captions, the notice and the experience word hidden.
    PlayerPanels();

    // Only the panels' own controls exist; any other name is a programming error and
    // throws std::out_of_range.
    PanelControl& operator[](std::string_view name);
    const PanelControl& operator[](std::string_view name) const;
    // In no particular order: each entry goes onto its own control.
    const ui::NameMap<PanelControl>& Controls() const { return controls_; }

private:
    ui::NameMap<PanelControl> controls_;
};

// The window state the display reads and corrects.
struct DisplayState {
    int currentTeam = 0;
    int currentGame = 0;
    int currentRow = 0;
    // The selected line of the squad list (1..28), 0 when none is selected; an empty line
    // on 26..28 is shown as a goalie.
    int selectedSquadLine = 0;
    int statsView = 1; // 1..4
};

// Ratings are stored 0..15 and shown 25..100.
std::string RatingText(int value);
// Feet and inches: 73 gives "6-1".
std::string HeightText(int inches);
// What the fighting spin shows: 20 x level, the level being v for v < 7 and v - 7 above.
int FightingShown(int value);

// The availability line; an injury whose last game has been played is cleared in `row`.
std::string InjuryStatusText(PlayerRow& row, int currentGame);

// Skater or goalie captions, and the skater-only cells shown or hidden.
void ApplyLayout(bool goalie, PlayerPanels& panels);

// Shows row state.currentRow in the panels, applying the corrections that change the row:
// a position for an empty line, experience above 5, height and weight 0, an expired injury.
// A statistics value too wide for its column is reported through `dialogs`.
void ShowPlayer(LoadedTeam& team, DisplayState& state, PlayerPanels& panels, ui::Dialogs& dialogs);

// Rewrites the one value label that depends on `field` (and always the status word),
// without any correction.
void ShowField(const PlayerRow& row, int field, PlayerPanels& panels);

// Colours the number box and shows or hides the retired-number notice.
void CheckNumber(const LoadedTeam& team, const DisplayState& state, PlayerPanels& panels);

// The statistics panel for `statsView`: caption, column header and the value line.
void ShowStatistics(const PlayerRow& row, int statsView, PlayerPanels& panels,
                    ui::Dialogs& dialogs);

// A click on the statistics frame or either of its labels: the next of the four views.
void StatsPanel_Click(const LoadedTeam& team, DisplayState& state, PlayerPanels& panels,
                      ui::Dialogs& dialogs);

// The label that shows `field` for this kind of player, or empty when none does.
std::string_view ValueLabelOf(int field, bool goalie);

} // namespace rinkwright
