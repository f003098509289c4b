#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <string>

// Loaded teams built in code, and draws that make the generator give chosen whole numbers.
namespace rinkwright::season_testing {

// The draw r for which the whole part of n * r + 1 is `value`.
inline double Draw(int value, int n) {
    return (value - 0.5) / n;
}

// Puts a player into `row` with a name, a position code and a number; a distinct key
// pointer so that players can be told apart after moves.
inline PlayerRow& PutPlayer(LoadedTeam& team, int row, char position, int number = 0,
                            std::string first = "", std::string last = "") {
    PlayerRow& p = team.table[row];
    p = PlayerRow{};
    p.fields[field::kPosition] = position;
    p.fields[field::kNumber] = number;
    p.texts[text::kFirstName] =
        SetText::FromBytes(first.empty() ? "First" + std::to_string(row) : first);
    p.texts[text::kLastName] =
        SetText::FromBytes(last.empty() ? "Last" + std::to_string(row) : last);
    p.texts[text::kKeyPointer] = SetText::FromBytes(std::string{static_cast<char>(row), 0, 0, 0});
    return p;
}

// A player on squad line `line`, in row `line` as a load leaves him.
inline PlayerRow& OnSquad(LoadedTeam& team, int line, char position, int number = 0) {
    team.squad[line] = line;
    return PutPlayer(team, line, position, number);
}

// A player in farm slot `slot`, in row 28 + slot.
inline PlayerRow& OnFarm(LoadedTeam& team, int slot, char position, int number = 0) {
    team.farm[slot] = 28 + slot;
    return PutPlayer(team, 28 + slot, position, number);
}

} // namespace rinkwright::season_testing
