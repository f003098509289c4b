#pragma once

#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <optional>
#include <string>
#include <string_view>

// The editors of the shown player: one handler per user event on the identity and
// attribute panels. Every handler changes row state.currentRow of the loaded team at once
// and redisplays what it changed; nothing reaches the files before the team is saved.

namespace rinkwright {

enum class SpinDirection { Down, Up };

// How a spin button changes its field.
enum class SpinKind { Rating, Weight, Height, Fighting };

struct SpinField {
    int field = 0;
    SpinKind kind = SpinKind::Rating;
};

// The field `Spin<n>` edits for this kind of player (n = 1..17, not 15; Spin18 is the
// number box's own); field 0 for a button that edits nothing.
SpinField SpinFieldOf(int spin, bool goalie);

// One step of a spin on a value, with its wrap-around.
int Step(SpinKind kind, int value, SpinDirection direction);

class PlayerEditor {
public:
    PlayerEditor(LoadedTeam& team, DisplayState& state, PlayerPanels& panels, ui::Dialogs& dialogs)
        : team_(team), state_(state), panels_(panels), dialogs_(dialogs) {}

    // Spin1..Spin17: rating, weight, height and fighting spins.
    void Spin(int spin, SpinDirection direction);
    // Spin18: the number shown in the box, 1..99 with wrap-around.
    void Spin18(SpinDirection direction);
    // Enter in the number box: the number its first two characters spell. Returns true
    // when the own lists must be rebuilt (the window restores state.currentRow itself).
    bool Text5_Enter(const std::string& typed);
    // Label3 or Label4: shoots / catches.
    void Hand_Click();
    // Label10: the weight prompt, held to 80..300.
    void Label10_Click();
    // Label39: C, LW, RW, D, G in turn, with the caption switch between skater and goalie.
    void Label39_Click();
    // Label34: Player, Rookie, Free Agent in turn.
    void Label34_Click();
    // Label2: the experience class, 0..5 in turn.
    void Label2_Click();
    // Label47 or Label48: both name prompts. Returns true when a name changed, so that the
    // lists are rebuilt. A reply the key record cannot hold refuses the whole step: both
    // names stay as they were.
    bool Names_Click();

private:
    PlayerRow& Row();
    // Converts and fits a name reply; nothing when it is refused (the user was told).
    std::optional<SetText> FitName(const std::string& reply, std::size_t width,
                                   std::string_view which);

    LoadedTeam& team_;
    DisplayState& state_;
    PlayerPanels& panels_;
    ui::Dialogs& dialogs_;
};

} // namespace rinkwright
