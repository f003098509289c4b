#pragma once

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <array>
#include <string>
#include <vector>

// The roster transactions of the loaded team (squad and farm moves, deletion) and the
// trade between two league teams. Squad and farm moves change only the maps of the
// loaded team; a confirmed trade writes both teams' pointer lists at once.

namespace rinkwright {

// A row is live while a squad line or a farm slot refers to it. Rows keep their contents
// after a player is deleted or traded, so only live rows are players of the team.
using LiveRows = std::array<bool, kPlayerRows>;
LiveRows FindLiveRows(const LoadedTeam& team);

// The squad line (1..28) that holds `row`, 0 when none does.
int SquadLineOf(const LoadedTeam& team, int row);
// The farm slot (1..64) that holds `row`, 0 when none does.
int FarmSlotOf(const LoadedTeam& team, int row);
int FreeFarmSlots(const LoadedTeam& team);
int FreeFarmSlots(const FarmSlots& farm);
// The first farm slot that is 0, or 0 when the farm is full.
int FirstFreeFarmSlot(const FarmSlots& farm);

struct Relegation {
    enum Kind { Moved, EmptyLine, FarmFull } kind = EmptyLine;
    int farmSlot = 0; // where he went, when moved
};

// Moves the player on `squadLine` to the first free farm slot and empties the line. A full
// farm or an empty line changes nothing. This is the whole of "Send to farm" on the loaded
// team; the caller tells the user about a full farm, rebuilds its lists and selects the slot.
Relegation RelegateToFarm(LoadedTeam& team, int squadLine);

// "Send to &farm" (or "Release" on an all-star team): RelegateToFarm, telling the user
// about a full farm.
Relegation SendToFarm(LoadedTeam& team, int squadLine, ui::Dialogs& dialogs);

struct Promotion {
    enum Kind { Moved, EmptySlot, Injured, GoaliesFull, SquadFull } kind = EmptySlot;
    int squadLine = 0; // where he went, when moved
};

// "&Promote": the player in `farmSlot` to the first free squad line of his kind (26..28
// for a goalie, 1..25 for a skater). Every refusal is told and changes nothing.
Promotion Promote(LoadedTeam& team, int farmSlot, ui::Dialogs& dialogs);

// "&Delete current player": asks, and on Yes empties the squad line (or, with `farm`,
// the farm slot). The row keeps its data; the next save writes the line or slot empty.
// True when the player was removed.
bool DeletePlayer(LoadedTeam& team, bool farm, int lineOrSlot, ui::Dialogs& dialogs);

// --- Trading ---------------------------------------------------------------------------

inline constexpr int kTradeLimit = 6;
// An outgoing list: entry d (1..6) is 0 or the row 92 + d that holds the player's copy.
using TradeOutList = std::array<int, kTradeLimit>;

// Text fields 0..2 of a partner row: all that is known of the partner's players.
struct PartnerNames {
    SetText key; // the 4 raw pointer bytes, empty for a row without a player
    SetText first;
    SetText last;
};

// The partner side of the trade view. Squad line k uses row k and farm slot j row 28 + j:
// the partner's farm is kept as stored, not packed, because only his pointer lists are
// ever written back.
struct PartnerSide {
    bool loaded = false; // false until a partner has been read without error
    int team = 0;
    SquadLines PartnerSquadLines;
    FarmSlots PartnerFarmSlots;
    TradeOutList PartnerTradeOut{};
    std::array<PartnerNames, kPlayerRows> PartnerText;
};

// Reads team `team` (0..25) as the partner: both pointer lists and each player's names.
// On a failure `into` is left unloaded and nothing of it can be confirmed.
Status LoadPartner(const TeamFiles& files, int team, PartnerSide& into);
Status LoadPartner(const SetFiles& set, int team, PartnerSide& into);

// The own team's outgoing list, TradeOut, kept in the loaded team so that a reload of the
// team drops every pending move with it. An empty list reads as six zeros.
TradeOutList TradeOut(const LoadedTeam& own);
void SetTradeOut(LoadedTeam& own, const TradeOutList& out);

// The number of players the side whose farm is `receivingFarm` may take: its free farm
// slots, at most six.
int TradeLimit(const FarmSlots& receivingFarm);

// The list texts: "first last" of a row, empty for no row.
SetText OwnEntryText(const LoadedTeam& own, int row);
SetText PartnerEntryText(const PartnerSide& partner, int row);

// Moves the own player on squad line `lineOrSlot` (or, with `farm`, in that farm slot)
// into the first free outgoing entry the partner's farm allows. An empty line moves an
// entry that carries no player. On the trade limit the user is told and nothing changes.
bool MoveOwnOut(LoadedTeam& own, const PartnerSide& partner, bool farm, int lineOrSlot,
                ui::Dialogs& dialogs);
// The same for a partner player, limited by the own farm.
bool MovePartnerOut(PartnerSide& partner, const LoadedTeam& own, bool farm, int lineOrSlot,
                    ui::Dialogs& dialogs);

// Takes outgoing entry `entry` (1..6) back into the first free farm slot of its side. The
// player gets his own former row again, so that a later move into the same outgoing entry
// cannot overwrite him. A full farm is told and changes nothing; an unused entry does
// nothing and an entry that carries no player is simply emptied.
bool ReturnOwn(LoadedTeam& own, int entry, ui::Dialogs& dialogs);
bool ReturnPartner(PartnerSide& partner, int entry, ui::Dialogs& dialogs);

// A list of positioned writes that belong together: applied as one.
using WritePlan = std::vector<FileWrite>;

// Makes every write of `plan` as one operation of the set: they land together or, when
// one cannot be made, none of them does. The one place an operation that writes at once
// hands its writes to the set.
Status ApplyWritePlan(const SetFiles& set, const WritePlan& plan);

struct TradeConfirmation {
    bool attempted = false; // false: refused, nothing changed or written
    bool written = false;   // false: refused or a write failed, and the user was told why
};

// "Confirm &trade": the incoming players into the first free farm slots of each side,
// then both teams' pointer lists (own team `ownTeam` first) written at once. Refused,
// before anything changes or is written, when a side's farm cannot take every player
// coming in, when no partner has been read, or when the partner is the own team. The
// outgoing lists are empty afterwards; the caller reloads the own team.
TradeConfirmation ConfirmTrade(const SetFiles& set, int ownTeam, LoadedTeam& own,
                               PartnerSide& partner, ui::Dialogs& dialogs);

// The league teams the own team may trade with, in team order: every one but itself.
std::vector<int> PartnerChoices(int ownTeam);
// The partner after `team`, as the trade view first offers it: the next league team, the
// first after the last.
int NextPartner(int team);

} // namespace rinkwright
