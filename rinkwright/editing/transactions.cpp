/*
 * Keeps a team's roster as row numbers: squad lines and farm slots hold an index into a table,
 * with kScratchRow for an empty place, so moving a player changes indexes and seldom the row
 * itself. For a trade, LoadPartner fills the partner side. MoveOwnOut and MovePartnerOut then put
 * copies into the rows after the farm rows and list them as outgoing, and ReturnOwn and
 * ReturnPartner undo that. ConfirmTrade works out both sides on copies, turns the resulting
 * indexes back into pointer lists and hands them to ApplyWritePlan as one plan. Nothing before
 * that step writes to the set.
 */
#include "rinkwright/editing/transactions.h"

#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace rinkwright {
namespace {

using ui::MessageStyle;

constexpr int kFirstGoalieLine = team_layout::kSkaterLines + 1;

// The rows themselves carry no mark of being in use, so both lists have to be searched. A row
// missing from both is free even when it still holds a player's texts.
bool Refers(const SquadLines& squad, const FarmSlots& farm, int row) {
    return std::find(squad.rows.begin(), squad.rows.end(), row) != squad.rows.end() ||
           std::find(farm.rows.begin(), farm.rows.end(), row) != farm.rows.end();
}

// The lowest row of 1..92 no line or slot of the side refers to; among those, the first
// whose key pointer is `key` when one is. 0 when every row is taken.
int FreeRow(const SquadLines& squad, const FarmSlots& farm, const SetText& key,
            const std::function<const SetText&(int)>& keyOf) {
    // Doubles as the "none found" result, which works because real rows start at 1.
    int lowest = 0;
    for (int row = kFirstSquadRow; row <= kLastFarmRow; ++row) {
        if (Refers(squad, farm, row)) {
            continue;
        }
        // A key match wins over a lower free row. With rows 5 and 12 free and the key in row 12,
        // the result is 12; without a match it is 5. An empty key skips this test, so the caller
        // simply gets the lowest free row.
        if (!key.empty() && keyOf(row) == key) {
            return row;
        }
        if (lowest == 0) {
            lowest = row;
        }
    }
    return lowest;
}

// `limit` is the full allowance from TradeLimit, not what is left of it. A limit of 0 means the
// receiving farm has no free slot at all.
void TradeLimitMessage(int limit, ui::Dialogs& dialogs) {
    if (limit > 0) {
        dialogs.Message("You can't trade more than " + std::to_string(limit) +
                            (limit == 1 ? " player" : " players") + " to this team.",
                        "Tradelimit", MessageStyle::OkQuestion);
    } else {
        dialogs.Message("You can't trade any players to this team.", "Tradelimit",
                        MessageStyle::OkQuestion);
    }
}

void ReturnFullMessage(ui::Dialogs& dialogs) {
    dialogs.Message("Your farm-team is full. Reload this team to cancel the trade.", "Error",
                    MessageStyle::OkQuestion);
}

// The first free outgoing entry (1..limit), 0 when there is none.
int FreeOutgoing(const TradeOutList& out, int limit) {
    // Entries above `limit` are not looked at. With a limit of 2 and entries 1 and 2 in use the
    // result is 0, although entries 3 to 6 may be unused. The limit must not exceed the length of
    // the list; TradeLimit holds it to six.
    for (int d = 1; d <= limit; ++d) {
        if (out[static_cast<std::size_t>(d - 1)] == 0) {
            return d;
        }
    }
    return 0;
}

// Each place in a pointer list must take exactly one pointer's width, because a place is found by
// its position alone. A key of any other length, such as the empty one of a row without a player,
// therefore becomes the empty pointer; adding nothing would shift every later player forward.
Bytes PointerBytes(const std::string& key) {
    if (key.size() != pointer_layout::kSize) {
        const Pointer empty = Pointer::Empty();
        return Bytes(empty.bytes.begin(), empty.bytes.end());
    }
    return Bytes(key.begin(), key.end());
}

// Both pointer lists of a team, each as one contiguous write: the squad's 28 pointers in
// the team record, the 64 of the farm block.
template <typename KeyOf>
void AddPointerLists(WritePlan& plan, int team, const SquadLines& squad, const FarmSlots& farm,
                     const KeyOf& keyOf) {
    Bytes squadBytes;
    for (int line = 1; line <= SquadLines::size(); ++line) {
        // An empty line is tested by its row number and never looks up the scratch row's key, so
        // whatever text that row holds cannot reach the file.
        const Bytes p =
            PointerBytes(squad[line] == kScratchRow ? std::string() : keyOf(squad[line]).bytes());
        squadBytes.insert(squadBytes.end(), p.begin(), p.end());
    }
    Bytes farmBytes;
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        const Bytes p =
            PointerBytes(farm[slot] == kScratchRow ? std::string() : keyOf(farm[slot]).bytes());
        farmBytes.insert(farmBytes.end(), p.begin(), p.end());
    }
    plan.push_back(
        {SetFile::Team, team_layout::SquadPointerPosition(team, 1), std::move(squadBytes)});
    plan.push_back({SetFile::Farm, farm_layout::SlotPosition(team, 1), std::move(farmBytes)});
}

// The blank is added even when both names are empty, so such a row gives a single blank and not an
// empty text.
SetText Names(const SetText& first, const SetText& last) {
    return first + " "_set + last;
}

} // namespace

// Rows outside the table are passed over, which keeps the index below in range, and the scratch
// row is never marked live however many empty places refer to it.
LiveRows FindLiveRows(const LoadedTeam& team) {
    LiveRows live{};
    for (int row : team.squad.rows) {
        if (row > kScratchRow && row < kPlayerRows) {
            live[static_cast<std::size_t>(row)] = true;
        }
    }
    for (int row : team.farm.rows) {
        if (row > kScratchRow && row < kPlayerRows) {
            live[static_cast<std::size_t>(row)] = true;
        }
    }
    return live;
}

int SquadLineOf(const LoadedTeam& team, int row) {
    // Empty lines hold the scratch row, so without this test a search for it would return the
    // first empty line as if a player stood there.
    if (row == kScratchRow) {
        return 0;
    }
    for (int line = 1; line <= SquadLines::size(); ++line) {
        if (team.squad[line] == row) {
            return line;
        }
    }
    return 0;
}

int FarmSlotOf(const LoadedTeam& team, int row) {
    if (row == kScratchRow) {
        return 0;
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        if (team.farm[slot] == row) {
            return slot;
        }
    }
    return 0;
}

int FreeFarmSlots(const FarmSlots& farm) {
    // Every free slot holds the scratch row, so counting that value counts the free slots,
    // wherever they lie in the list.
    return static_cast<int>(std::count(farm.rows.begin(), farm.rows.end(), kScratchRow));
}

int FreeFarmSlots(const LoadedTeam& team) {
    return FreeFarmSlots(team.farm);
}

int FirstFreeFarmSlot(const FarmSlots& farm) {
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        if (farm[slot] == kScratchRow) {
            return slot;
        }
    }
    return 0;
}

Relegation RelegateToFarm(LoadedTeam& team, int squadLine) {
    if (squadLine < 1 || squadLine > SquadLines::size() || team.squad[squadLine] == kScratchRow) {
        return {Relegation::EmptyLine, 0};
    }
    const int slot = FirstFreeFarmSlot(team.farm);
    if (slot == 0) {
        return {Relegation::FarmFull, 0};
    }
    team.farm[slot] = team.squad[squadLine];
    team.squad[squadLine] = kScratchRow;
    return {Relegation::Moved, slot};
}

// Only the full farm is reported here. An empty line comes back silently as EmptyLine, for the
// caller to deal with.
Relegation SendToFarm(LoadedTeam& team, int squadLine, ui::Dialogs& dialogs) {
    const Relegation result = RelegateToFarm(team, squadLine);
    if (result.kind == Relegation::FarmFull) {
        dialogs.Message("Your farm-team is full. You'll have to promote a player before "
                        "relegating this player.",
                        "Farm-team Full", MessageStyle::OkQuestion);
    }
    return result;
}

Promotion Promote(LoadedTeam& team, int farmSlot, ui::Dialogs& dialogs) {
    // A slot number out of range is treated as an empty slot, so the farm list is not read outside
    // its bounds and both cases end in the same message.
    const int row =
        farmSlot >= 1 && farmSlot <= FarmSlots::size() ? team.farm[farmSlot] : kScratchRow;
    if (row == kScratchRow) {
        dialogs.Message("No player to promote.", "Error", MessageStyle::OkStop);
        return {Promotion::EmptySlot, 0};
    }
    const PlayerRow& player = team.table[row];
    if (player.fields[field::kInjury] > 0) {
        dialogs.Message("This player is injured.", "Error", MessageStyle::OkStop);
        return {Promotion::Injured, 0};
    }
    const bool goalie = player.IsGoalie();
    const int first = goalie ? kFirstGoalieLine : 1;
    const int last = goalie ? SquadLines::size() : team_layout::kSkaterLines;
    for (int line = first; line <= last; ++line) {
        if (team.squad[line] == kScratchRow) {
            team.squad[line] = row;
            team.farm[farmSlot] = kScratchRow;
            return {Promotion::Moved, line};
        }
    }
    if (goalie) {
        dialogs.Message("Your can't have more than 3 goalies in your squad.", "Squad Full",
                        MessageStyle::OkStop);
        return {Promotion::GoaliesFull, 0};
    }
    dialogs.Message("Your squad is full. You'll have to relegate a player before promoting this "
                    "player.",
                    "Squad Full", MessageStyle::OkStop);
    return {Promotion::SquadFull, 0};
}

bool DeletePlayer(LoadedTeam& team, bool farm, int lineOrSlot, ui::Dialogs& dialogs) {
    const int limit = farm ? FarmSlots::size() : SquadLines::size();
    if (lineOrSlot < 1 || lineOrSlot > limit) {
        return false;
    }
    // A reference to the line or slot itself, so that the one assignment after the answer empties
    // the right list in either case.
    int& slot = farm ? team.farm[lineOrSlot] : team.squad[lineOrSlot];
    const PlayerRow& player = team.table[slot];
    const ui::Answer answer =
        dialogs.Message("Remove " + Utf8Of(player.SpacedName()) + " from your team.",
                        "Confirm Delete", MessageStyle::YesNoQuestion);
    if (answer != ui::Answer::Yes) {
        return false;
    }
    slot = kScratchRow;
    return true;
}

// --- Trading ---------------------------------------------------------------------------

Status LoadPartner(const TeamFiles& files, int team, PartnerSide& into) {
    // Cleared before any check, so that each early return leaves a partner that ConfirmTrade
    // refuses, even if an earlier one had been read successfully.
    into.loaded = false;
    if (team < 0 || team >= team_layout::kLeagueTeams) {
        return Fail("There is no league team " + std::to_string(team) +
                    "; trade partners are 0 "
                    "to 25");
    }
    auto squad = ReadSquadPointers(ByteReader(files.team, files.teamName), team);
    if (!squad) {
        return squad.error();
    }
    auto farm = ReadFarmPointers(ByteReader(files.farm, files.farmName), team);
    if (!farm) {
        return farm.error();
    }
    // The new side is built apart and moved into `into` only at the end, so a failure halfway
    // never mixes two teams' players. It also starts with an empty outgoing list, which drops
    // moves pending with the former partner.
    PartnerSide next;
    next.team = team;
    const ByteReader keys(files.key, files.keyName);
    auto read = [&](const Pointer& p, int row) -> Status {
        auto key = ReadKeyRecord(keys, p);
        if (!key) {
            return key.error();
        }
        PartnerNames& names = next.PartnerText[static_cast<std::size_t>(row)];
        // The pointer's own bytes serve as the key: they identify the player when he is taken back
        // and are what a confirmed trade writes into the lists.
        names.key = SetText::FromBytes(p.AsText());
        names.first = key->firstName;
        names.last = key->lastName;
        return Ok();
    };
    for (int line = 1; line <= SquadLines::size(); ++line) {
        const Pointer& p = (*squad)[static_cast<std::size_t>(line - 1)];
        if (p.IsEmptyWhenLoading()) {
            continue;
        }
        if (auto st = read(p, line); !st) {
            return Fail("Team " + std::to_string(team) + ", squad line " + std::to_string(line) +
                        ": " + st.error().message);
        }
        next.PartnerSquadLines[line] = line;
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        const Pointer& p = (*farm)[static_cast<std::size_t>(slot - 1)];
        if (p.IsEmptyWhenLoading()) {
            continue;
        }
        // Farm rows follow the 28 squad rows, so slot 1 uses row 29 and slot 64 row 92. A row is
        // thus tied to its place, and empty places leave their rows unused.
        const int row = team_layout::kSquadLines + slot;
        if (auto st = read(p, row); !st) {
            return Fail("Team " + std::to_string(team) + ", farm slot " + std::to_string(slot) +
                        ": " + st.error().message);
        }
        next.PartnerFarmSlots[slot] = row;
    }
    next.loaded = true;
    into = std::move(next);
    return Ok();
}

Status LoadPartner(const SetFiles& set, int team, PartnerSide& into) {
    auto files = ReadTeamFiles(set);
    if (!files) {
        // Needed here as well, because the other overload, which clears the flag first, is not
        // reached when the files cannot be read.
        into.loaded = false;
        return files.error();
    }
    return LoadPartner(*files, team, into);
}

TradeOutList TradeOut(const LoadedTeam& own) {
    TradeOutList out{};
    // Stops at the shorter of the two lists: missing entries stay 0 and entries beyond the sixth
    // are ignored.
    for (std::size_t d = 0; d < out.size() && d < own.outgoing.size(); ++d) {
        out[d] = own.outgoing[d];
    }
    return out;
}

void SetTradeOut(LoadedTeam& own, const TradeOutList& out) {
    own.outgoing.assign(out.begin(), out.end());
}

int TradeLimit(const FarmSlots& receivingFarm) {
    // With 2 free slots the limit is 2, with 40 it is 6. Pending moves are not subtracted, because
    // the outgoing entries already in use are what FreeOutgoing counts against it.
    return std::min(FreeFarmSlots(receivingFarm), kTradeLimit);
}

SetText OwnEntryText(const LoadedTeam& own, int row) {
    // The upper bound is the whole table and not the last farm row, so the copies in the outgoing
    // rows can be shown too.
    if (row <= kScratchRow || row >= kPlayerRows) {
        return {};
    }
    const PlayerRow& player = own.table[row];
    return player.SpacedName();
}

SetText PartnerEntryText(const PartnerSide& partner, int row) {
    if (row <= kScratchRow || row >= kPlayerRows) {
        return {};
    }
    const PartnerNames& names = partner.PartnerText[static_cast<std::size_t>(row)];
    return Names(names.first, names.last);
}

bool MoveOwnOut(LoadedTeam& own, const PartnerSide& partner, bool farm, int lineOrSlot,
                ui::Dialogs& dialogs) {
    const int limit = farm ? FarmSlots::size() : SquadLines::size();
    if (lineOrSlot < 1 || lineOrSlot > limit) {
        return false;
    }
    // The limit comes from the partner's farm, since that is where the player will arrive; the own
    // farm's free slots do not matter here.
    const int allowed = TradeLimit(partner.PartnerFarmSlots);
    TradeOutList out = TradeOut(own);
    const int d = FreeOutgoing(out, allowed);
    if (d == 0) {
        TradeLimitMessage(allowed, dialogs);
        return false;
    }
    int& slot = farm ? own.farm[lineOrSlot] : own.squad[lineOrSlot];
    // Entry 1 uses row 93 and entry 6 row 98. FreeRow never hands out rows above 92, so a returned
    // or arriving player cannot overwrite a pending copy.
    const int copyRow = kLastFarmRow + d;
    PlayerRow& copy = own.table[copyRow];
    // The pointer and the names are enough to show the entry and to trade the player. His other
    // data stays in his former row, where ReturnOwn finds it by the key; the remaining fields of
    // the copy row do not describe him.
    for (int t : {text::kKeyPointer, text::kFirstName, text::kLastName}) {
        // An empty line moves an entry that carries no player, whatever the scratch row
        // holds.
        copy.texts[static_cast<std::size_t>(t)] =
            slot == kScratchRow ? SetText() : own.table[slot].texts[static_cast<std::size_t>(t)];
    }
    out[static_cast<std::size_t>(d - 1)] = copyRow;
    // Cleared only after the copy is made, because `slot` is what tells which row to copy from.
    slot = kScratchRow;
    SetTradeOut(own, out);
    return true;
}

bool MovePartnerOut(PartnerSide& partner, const LoadedTeam& own, bool farm, int lineOrSlot,
                    ui::Dialogs& dialogs) {
    const int limit = farm ? FarmSlots::size() : SquadLines::size();
    if (lineOrSlot < 1 || lineOrSlot > limit) {
        return false;
    }
    const int allowed = TradeLimit(own.farm);
    const int d = FreeOutgoing(partner.PartnerTradeOut, allowed);
    if (d == 0) {
        TradeLimitMessage(allowed, dialogs);
        return false;
    }
    int& slot = farm ? partner.PartnerFarmSlots[lineOrSlot] : partner.PartnerSquadLines[lineOrSlot];
    const int copyRow = kLastFarmRow + d;
    // An empty line overwrites the copy row with blank names, so a player left there by an earlier
    // use of the same entry cannot come back. The entry still counts as used, since its row number
    // is not 0.
    partner.PartnerText[static_cast<std::size_t>(copyRow)] =
        slot == kScratchRow ? PartnerNames{} : partner.PartnerText[static_cast<std::size_t>(slot)];
    partner.PartnerTradeOut[static_cast<std::size_t>(d - 1)] = copyRow;
    slot = kScratchRow;
    return true;
}

bool ReturnOwn(LoadedTeam& own, int entry, ui::Dialogs& dialogs) {
    TradeOutList out = TradeOut(own);
    if (entry < 1 || entry > kTradeLimit || out[static_cast<std::size_t>(entry - 1)] == 0) {
        return false;
    }
    const int copyRow = out[static_cast<std::size_t>(entry - 1)];
    const PlayerRow copy = own.table[copyRow];
    const SetText& key = copy.texts[text::kKeyPointer];
    // An entry without a key takes no farm slot and needs no room, so it can be emptied even when
    // the farm is full.
    if (!key.empty()) {
        const int slot = FirstFreeFarmSlot(own.farm);
        const int row =
            slot == 0 ? 0 : FreeRow(own.squad, own.farm, key, [&own](int r) -> const SetText& {
                return own.table[r].texts[text::kKeyPointer];
            });
        if (slot == 0 || row == 0) {
            ReturnFullMessage(dialogs);
            return false;
        }
        PlayerRow& back = own.table[row];
        // When FreeRow found the former row, it still holds the player's full data and is left
        // alone. Any other row belonged to someone else, so it is reset first; otherwise the
        // player would take over that row's remaining fields.
        if (back.texts[text::kKeyPointer] != key) {
            back = PlayerRow{};
            for (int t : {text::kKeyPointer, text::kFirstName, text::kLastName}) {
                back.texts[static_cast<std::size_t>(t)] = copy.texts[static_cast<std::size_t>(t)];
            }
        }
        own.farm[slot] = row;
    }
    out[static_cast<std::size_t>(entry - 1)] = 0;
    SetTradeOut(own, out);
    return true;
}

bool ReturnPartner(PartnerSide& partner, int entry, ui::Dialogs& dialogs) {
    if (entry < 1 || entry > kTradeLimit) {
        return false;
    }
    int& outgoing = partner.PartnerTradeOut[static_cast<std::size_t>(entry - 1)];
    if (outgoing == 0) {
        return false;
    }
    const PartnerNames copy = partner.PartnerText[static_cast<std::size_t>(outgoing)];
    if (!copy.key.empty()) {
        const int slot = FirstFreeFarmSlot(partner.PartnerFarmSlots);
        const int row =
            slot == 0 ? 0
                      : FreeRow(partner.PartnerSquadLines, partner.PartnerFarmSlots, copy.key,
                                [&partner](int r) -> const SetText& {
                                    return partner.PartnerText[static_cast<std::size_t>(r)].key;
                                });
        if (slot == 0 || row == 0) {
            ReturnFullMessage(dialogs);
            return false;
        }
        // Copied without a comparison, because these names are everything the partner side keeps
        // about a player and writing them over his own row changes nothing.
        partner.PartnerText[static_cast<std::size_t>(row)] = copy;
        partner.PartnerFarmSlots[slot] = row;
    }
    outgoing = 0;
    return true;
}

Status ApplyWritePlan(const SetFiles& set, const WritePlan& plan) {
    auto operation = set.Begin();
    for (const FileWrite& w : plan) {
        // The first write that fails returns before Commit is reached, and the rest of the plan is
        // not tried.
        if (auto st = operation.Write(w.file, w.position, w.bytes); !st) {
            return st;
        }
    }
    return operation.Commit();
}

TradeConfirmation ConfirmTrade(const SetFiles& set, int ownTeam, LoadedTeam& own,
                               PartnerSide& partner, ui::Dialogs& dialogs) {
    TradeConfirmation result;
    if (!partner.loaded) {
        dialogs.Message("No trade partner has been read. Choose the partner team again.", "Error",
                        MessageStyle::OkStop);
        return result;
    }
    // The two teams must differ because each gets its own pair of lists in the plan; for the same
    // team the second pair would go to the same positions as the first. An own team outside 0 to
    // 25 is refused with the same message.
    if (ownTeam < 0 || ownTeam >= team_layout::kLeagueTeams || partner.team == ownTeam) {
        dialogs.Message("A team can't trade with itself. Choose another partner team.", "Error",
                        MessageStyle::OkStop);
        return result;
    }

    // Everything happens on copies first: a side whose farm cannot take every player
    // coming in refuses the whole trade before anything changes.
    LoadedTeam nextOwn = own;
    PartnerSide nextPartner = partner;
    auto ownKey = [&nextOwn](int r) -> const SetText& {
        return nextOwn.table[r].texts[text::kKeyPointer];
    };
    auto partnerKey = [&nextPartner](int r) -> const SetText& {
        return nextPartner.PartnerText[static_cast<std::size_t>(r)].key;
    };
    // Returns `result` while both of its flags are still false, which tells the caller that
    // nothing was attempted. The changed copies are simply dropped.
    auto refuse = [&](const std::string& farmOf) {
        dialogs.Message(farmOf + " has no room for every player traded to it. Take a player "
                                 "back from the trade before confirming it.",
                        "Tradelimit", MessageStyle::OkQuestion);
        return result;
    };

    for (int& incoming : nextPartner.PartnerTradeOut) {
        const PartnerNames names =
            incoming == 0 ? PartnerNames{}
                          : nextPartner.PartnerText[static_cast<std::size_t>(incoming)];
        // Cleared before the test for an empty entry, so that the list ends up all zeros whether
        // or not an entry carried a player.
        incoming = 0;
        // An entry moved out of an empty line carries no player and transfers nothing.
        if (names.key.empty()) {
            continue;
        }
        const int slot = FirstFreeFarmSlot(nextOwn.farm);
        const int row = slot == 0 ? 0 : FreeRow(nextOwn.squad, nextOwn.farm, {}, ownKey);
        // The limit was checked when each player was moved out, but the farm may have filled
        // since. If the own farm had one free slot, a partner player was moved out against it and
        // a relegation then took that slot, the search finds none and the trade is refused.
        if (slot == 0 || row == 0) {
            return refuse("Your farm-team");
        }
        PlayerRow& arrived = nextOwn.table[row];
        // Only these three texts are replaced; the other fields of the row keep what they held.
        // The pointer lists need just the key, and the caller's reload brings in the rest.
        arrived.texts[text::kKeyPointer] = names.key;
        arrived.texts[text::kFirstName] = names.first;
        arrived.texts[text::kLastName] = names.last;
        nextOwn.farm[slot] = row;
    }
    TradeOutList out = TradeOut(nextOwn);
    for (int& leaving : out) {
        const int copyRow = leaving;
        leaving = 0;
        if (copyRow == 0 || nextOwn.table[copyRow].texts[text::kKeyPointer].empty()) {
            continue;
        }
        // Stays valid through the loop body, because from here on only the partner's side is
        // changed.
        const PlayerRow& copy = nextOwn.table[copyRow];
        const int slot = FirstFreeFarmSlot(nextPartner.PartnerFarmSlots);
        const int row = slot == 0 ? 0
                                  : FreeRow(nextPartner.PartnerSquadLines,
                                            nextPartner.PartnerFarmSlots, {}, partnerKey);
        if (slot == 0 || row == 0) {
            // Team numbers start at 0 here, and DisplayName is given the number plus one.
            return refuse("The farm-team of " +
                          std::string(TeamNameTable::DisplayName(partner.team + 1)));
        }
        nextPartner.PartnerText[static_cast<std::size_t>(row)] = {copy.texts[text::kKeyPointer],
                                                                  copy.texts[text::kFirstName],
                                                                  copy.texts[text::kLastName]};
        nextPartner.PartnerFarmSlots[slot] = row;
    }
    // `out` is a separate list, so its zeros have to be stored back before the copy becomes the
    // own team.
    SetTradeOut(nextOwn, out);

    WritePlan plan;
    // The plan has to be complete before the moves below: `ownKey` and `partnerKey` read from the
    // two copies, which no longer hold their contents once moved. The plan owns its bytes and does
    // not depend on them afterwards.
    AddPointerLists(plan, ownTeam, nextOwn.squad, nextOwn.farm, ownKey);
    AddPointerLists(plan, partner.team, nextPartner.PartnerSquadLines, nextPartner.PartnerFarmSlots,
                    partnerKey);
    own = std::move(nextOwn);
    partner = std::move(nextPartner);
    // Both sides in memory already show the finished trade at this point, whatever the write
    // returns. `attempted` without `written` tells the caller about a trade that passed every
    // check but failed here.
    if (auto st = ApplyWritePlan(set, plan); !st) {
        dialogs.Message("The trade could not be written completely: " + st.error().message + ".",
                        "Confirm trade", MessageStyle::OkStop);
        result.attempted = true;
        return result;
    }
    result.attempted = true;
    result.written = true;
    return result;
}

std::vector<int> PartnerChoices(int ownTeam) {
    std::vector<int> teams;
    // An own team outside 0 to 25 matches none of these numbers, so the list then holds all 26
    // teams.
    for (int t = 0; t < team_layout::kLeagueTeams; ++t) {
        if (t != ownTeam) {
            teams.push_back(t);
        }
    }
    return teams;
}

int NextPartner(int team) {
    // 24 gives 25, and 25 gives 26, which is past the last team and so becomes 0.
    return team + 1 > team_layout::kLeagueTeams - 1 ? 0 : team + 1;
}

} // namespace rinkwright
