// rinkwright-cli's transactions: squad and farm moves and deletion (each saved), trades,
// all-star naming and new players, with the window's checks and messages. Every question
// is answered the way that goes on (Yes, OK) and shown on stderr with the messages.
#include "rinkwright/editing/allstar.h"
#include "rinkwright/editing/loaded_view.h"
#include "rinkwright/editing/new_player.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/tools/cli_common.h"

#include <array>
#include <deque>
#include <functional>

namespace rinkwright::cli {
namespace {

constexpr int kSquadLines = 28;
// Teams count from 0, so 25 is the last of 26 league teams. MoveAndSave lets a higher number
// through only when its caller allows the all-star teams.
constexpr int kLastLeagueTeam = 25;

// Prints every box as "title: text" and answers it Yes or OK; prompts take the queued
// lines in order, and nothing (cancel) when none is left.
class AnsweringDialogs final : public ui::MessageOnlyDialogs {
public:
    // With nothing queued the first prompt is already a cancel; only add-player queues lines.
    explicit AnsweringDialogs(std::deque<std::string> lines = {}) : lines_(std::move(lines)) {}

    ui::Answer Message(const std::string& text, const std::string& title,
                       ui::MessageStyle style) override {
        std::cerr << title << ": " << text << "\n";
        return style == ui::MessageStyle::YesNoQuestion ? ui::Answer::Yes : ui::Answer::Ok;
    }

protected:
    // The prompt's own texts are ignored, so the queue must hold the lines in the order the
    // questions are asked.
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string&) override {
        if (lines_.empty()) {
            return std::nullopt;
        }
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }

private:
    std::deque<std::string> lines_;
};

// Returns the exit code so callers can pass it straight on; inside a move the nonzero value also
// makes MoveAndSave stop before saving.
int NoPlayer(int line, int team) {
    std::cerr << "rinkwright-cli: line " << line << " of team " << team << " holds no player\n";
    return 1;
}

// Loads the team into view as the window shows it after choosing it.
bool LoadIntoView(const SetFiles& set, int team, LoadedView& view, ui::Dialogs& dialogs) {
    // The team and the current game are both read before ShowLoadedTeam, which works on the two
    // together; if either fails, the command ends with nothing shown.
    if (auto st = LoadTeam(set, team, view.team); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return false;
    }
    auto game = ReadCurrentGame(set, team);
    if (!game) {
        std::cerr << "rinkwright-cli: " << game.error().message << "\n";
        return false;
    }
    ShowLoadedTeam(view, team, *game, dialogs);
    return true;
}

int RowOfLine(const LoadedTeam& team, int line) {
    return line <= kSquadLines ? team.squad[line] : team.farm[line - kSquadLines];
}

// KEYFILE --team T --line L for one of the moves: the line in `lowest`..`highest`, the team
// a league team unless `allStars` may be chosen too; loads it and runs `move`, then saves.
int MoveAndSave(const std::vector<std::string_view>& args, int lowest, int highest, bool allStars,
                const std::function<int(LoadedView&, const TeamArgs&, ui::Dialogs&)>& move) {
    std::string problem;
    const auto parsed = ParseTeamArgs(args, true, problem);
    if (!parsed) {
        return Usage(problem);
    }
    // The parser also collects assignments; a move has no use for them, so one is refused rather
    // than silently dropped.
    if (!parsed->assignments.empty()) {
        return Usage("unexpected argument " + std::string(parsed->assignments.front()));
    }
    if (parsed->line < lowest || parsed->line > highest) {
        return Usage("--line needs a line from " + std::to_string(lowest) + " to " +
                     std::to_string(highest) + " here");
    }
    if (!allStars && parsed->team > kLastLeagueTeam) {
        return Usage("this command works on the league teams 0 to 25");
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(parsed->keyFile)));
    if (!PrepareSet(set)) {
        return 1;
    }
    AnsweringDialogs dialogs;
    LoadedView view;
    if (!LoadIntoView(set, parsed->team, view, dialogs)) {
        return 1;
    }
    // Selects the line in the view first, so that the move starts from the state the window has
    // after a click.
    ClickLine(view, parsed->line, dialogs);
    // A refused move leaves here, before SaveTeam, so whatever it did to view.team stays in
    // memory.
    if (const int refused = move(view, *parsed, dialogs); refused != 0) {
        return refused;
    }
    return SaveTeam(set, parsed->team, view.team, {}, dialogs).written ? 0 : 1;
}

int Relegate(const std::vector<std::string_view>& args) {
    // Squad lines only, and the one move that accepts all-star teams as well.
    return MoveAndSave(args, 1, kSquadLines, true,
                       [](LoadedView& view, const TeamArgs& parsed, ui::Dialogs& dialogs) {
                           const Relegation moved = SendToFarm(view.team, parsed.line, dialogs);
                           if (moved.kind == Relegation::EmptyLine) {
                               return NoPlayer(parsed.line, parsed.team);
                           }
                           // The other refusals need no text of their own here; only the empty
                           // line above gets a message from this command.
                           if (moved.kind != Relegation::Moved) {
                               return 1;
                           }
                           ClickLine(view, kSquadLines + moved.farmSlot, dialogs);
                           return 0;
                       });
}

int PromoteCommand(const std::vector<std::string_view>& args) {
    return MoveAndSave(args, kSquadLines + 1, kSquadLines + 64, false,
                       [](LoadedView& view, const TeamArgs& parsed, ui::Dialogs& dialogs) {
                           const Promotion moved =
                               Promote(view.team, parsed.line - kSquadLines, dialogs);
                           if (moved.kind != Promotion::Moved) {
                               return 1;
                           }
                           ClickLine(view, moved.squadLine, dialogs);
                           return 0;
                       });
}

int Delete(const std::vector<std::string_view>& args) {
    return MoveAndSave(args, 1, kSquadLines + 64, false,
                       [](LoadedView& view, const TeamArgs& parsed, ui::Dialogs& dialogs) {
                           // DeletePlayer reports only yes or no, so an empty line is caught
                           // beforehand to give it its own message.
                           if (RowOfLine(view.team, parsed.line) == kScratchRow) {
                               return NoPlayer(parsed.line, parsed.team);
                           }
                           const bool farm = parsed.line > kSquadLines;
                           const int at = farm ? parsed.line - kSquadLines : parsed.line;
                           if (!DeletePlayer(view.team, farm, at, dialogs)) {
                               return 1;
                           }
                           // There is no new place to follow the player to, so the selection
                           // returns to the first squad line.
                           ClickLine(view, 1, dialogs);
                           return 0;
                       });
}

// Repeats the opening of MoveAndSave instead of calling it, because no SaveTeam may follow:
// NameAsAllStar is given the set and does its own writing.
int AllStar(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseTeamArgs(args, true, problem);
    if (!parsed) {
        return Usage(problem);
    }
    if (!parsed->assignments.empty()) {
        return Usage("unexpected argument " + std::string(parsed->assignments.front()));
    }
    if (parsed->team > kLastLeagueTeam) {
        return Usage("only a player of a league team (0 to 25) can be named as All-Star");
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(parsed->keyFile)));
    if (!PrepareSet(set)) {
        return 1;
    }
    AnsweringDialogs dialogs;
    LoadedView view;
    if (!LoadIntoView(set, parsed->team, view, dialogs)) {
        return 1;
    }
    ClickLine(view, parsed->line, dialogs);
    // The player is found through the view: ClickLine must have run, since state.currentRow says
    // which table row is named.
    const AllStarNaming named =
        NameAsAllStar(set, parsed->team, view.team.table[view.state.currentRow],
                      view.team.keyFreePointer, dialogs);
    if (named.kind == AllStarNaming::NoPlayer) {
        return NoPlayer(parsed->line, parsed->team);
    }
    return named.kind == AllStarNaming::Named ? 0 : 1;
}

// A comma-separated list of lines 1..92.
std::optional<std::vector<int>> Lines(std::string_view text) {
    // Reads one number per turn up to the next comma: "3,31" gives 3, then 31. A single bad number
    // rejects the whole list, and repeated lines are kept as given.
    std::vector<int> lines;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const auto n = Number(text.substr(0, comma));
        if (!n || *n < 1 || *n > kSquadLines + 64) {
            return std::nullopt;
        }
        lines.push_back(static_cast<int>(*n));
        // A trailing comma leaves an empty rest, which ends the loop, so "3," is read as just 3.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    // Empty text never enters the loop and is refused here, which also covers --out or --in given
    // last without a value.
    if (lines.empty()) {
        return std::nullopt;
    }
    return lines;
}

std::optional<int> LeagueTeam(std::string_view text) {
    const auto n = Number(text);
    if (!n || *n < 0 || *n > kLastLeagueTeam) {
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// Works on two sides held in memory: players go out first, then come in, and only ConfirmTrade
// gets the set to write to. Any return before it drops the whole trade, including moves already
// made.
int Trade(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("a KEYFILE is needed");
    }
    std::optional<int> team;
    std::optional<int> partnerTeam;
    std::vector<int> out;
    std::vector<int> in;
    // Options come in pairs: the name, then its value.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string_view a = args[i];
        // An option at the very end gets an empty value and is left to that option's own check.
        const std::string_view value = i + 1 < args.size() ? args[i + 1] : std::string_view();
        if (a == "--team" || a == "--partner") {
            const auto t = LeagueTeam(value);
            if (!t) {
                return Usage(std::string(a) + " needs a league team from 0 to 25");
            }
            (a == "--team" ? team : partnerTeam) = t;
        } else if (a == "--out" || a == "--in") {
            const auto lines = Lines(value);
            if (!lines) {
                return Usage(std::string(a) + " needs lines 1 to 92, separated by commas");
            }
            std::vector<int>& into = a == "--out" ? out : in;
            // A repeated --out or --in adds to its list, whereas a repeated --team or --partner
            // replaces the earlier choice.
            into.insert(into.end(), lines->begin(), lines->end());
        } else {
            return Usage("unexpected argument " + std::string(a));
        }
    }
    if (!team || !partnerTeam) {
        return Usage("--team and --partner are needed");
    }
    // The sides are loaded separately, so one team on both would be two copies that know nothing
    // of each other's changes.
    if (*team == *partnerTeam) {
        return Usage("a team can't trade with itself: --partner must differ from --team");
    }

    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(args[0])));
    if (!PrepareSet(set)) {
        return 1;
    }
    AnsweringDialogs dialogs;
    LoadedTeam own;
    PartnerSide partner;
    if (auto st = LoadTeam(set, *team, own); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    if (auto st = LoadPartner(set, *partnerTeam, partner); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    // Each line is looked up just before its own move, so a line named twice is judged the second
    // time by what the first move left there.
    for (int line : out) {
        if (RowOfLine(own, line) == kScratchRow) {
            return NoPlayer(line, *team);
        }
        const bool farm = line > kSquadLines;
        if (!MoveOwnOut(own, partner, farm, farm ? line - kSquadLines : line, dialogs)) {
            return 1;
        }
    }
    // These lines are looked up after the outgoing players have been moved, in the partner side as
    // MoveOwnOut left it.
    for (int line : in) {
        const bool farm = line > kSquadLines;
        const int at = farm ? line - kSquadLines : line;
        const int row = farm ? partner.PartnerFarmSlots[at] : partner.PartnerSquadLines[at];
        if (row == kScratchRow) {
            return NoPlayer(line, *partnerTeam);
        }
        if (!MovePartnerOut(partner, own, farm, at, dialogs)) {
            return 1;
        }
    }
    // With neither --out nor --in both loops are skipped and the confirmation still runs; its
    // result alone decides the exit code.
    return ConfirmTrade(set, *team, own, partner, dialogs).written ? 0 : 1;
}

int AddPlayer(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("a KEYFILE is needed");
    }
    std::optional<int> team;
    std::optional<std::string> first;
    std::optional<std::string> last;
    std::vector<std::string_view> assignments;
    // Steps one argument at a time, unlike trade, because FIELD=VALUE stands alone; options that
    // take a value skip it themselves.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const std::string_view value = i + 1 < args.size() ? args[i + 1] : std::string_view();
        if (a == "--team") {
            team = LeagueTeam(value);
            if (!team) {
                return Usage("--team needs a league team from 0 to 25");
            }
            ++i;
        } else if (a == "--first" || a == "--last") {
            // Passed on as typed: the name prompts decide what the record can hold, so a
            // name they refuse ends the command as it ends the window's step.
            if (value.empty()) {
                return Usage(std::string(a) + " needs a name");
            }
            (a == "--first" ? first : last) = std::string(value);
            // Skipping the value here also means that a name containing "=" is never taken for an
            // assignment.
            ++i;
        } else if (a.find('=') != std::string_view::npos) {
            assignments.push_back(a);
        } else {
            return Usage("unexpected argument " + std::string(a));
        }
    }
    if (!team || !first || !last) {
        return Usage("--team, --first and --last are needed");
    }

    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(args[0])));
    if (!PrepareSet(set)) {
        return 1;
    }
    // The first name must be queued ahead of the last name, as AskLine hands them out from the
    // front.
    AnsweringDialogs dialogs({*first, *last});
    LoadedView view;
    if (!LoadIntoView(set, *team, view, dialogs)) {
        return 1;
    }
    // Slot 0 means that the farm is full. The fields are then skipped, but AddNewPlayer still
    // runs, so the refusal and its message come from there.
    if (const int slot = FirstFreeFarmSlot(view.team.farm); slot != 0) {
        // Selecting the free slot comes before the fields are set, because they go into the
        // scratch row, the row an empty line refers to.
        ClickLine(view, kSquadLines + slot, dialogs);
        if (const int bad = ApplyAssignments(view.team.table[kScratchRow], assignments, false);
            bad != 0) {
            return bad;
        }
    }
    auto views = ViewTeamFiles(set);
    if (!views) {
        std::cerr << "rinkwright-cli: " << views.error().message << "\n";
        return 1;
    }
    const NewPlayer added =
        AddNewPlayer(view.team, *team, view.state, view.panels, *views, dialogs);
    // A cancelled or refused name ends here, before anything is saved.
    if (added.kind != NewPlayer::Added) {
        return 1;
    }
    ClickLine(view, kSquadLines + added.farmSlot, dialogs);
    return SaveTeam(set, *team, view.team, {}, dialogs).written ? 0 : 1;
}

} // namespace

// The table is static because the returned span only points at it; a local array would be gone
// once the function returned.
std::span<const Command> TransactionCommands() {
    static constexpr std::array kCommands = {
        Command{"trade", "trade KEYFILE --team T --partner P [--out L,...] [--in L,...]",
                "Trades the lines given with --out for the partner's lines given with --in, "
                "then confirms the trade, which writes both teams at once.",
                Trade},
        Command{"relegate", "relegate KEYFILE --team T --line L",
                "Moves the player on squad line L to the farm team and saves the team.", Relegate},
        Command{"promote", "promote KEYFILE --team T --line L",
                "Moves farm entry L (29 to 92) to the squad and saves the team.", PromoteCommand},
        Command{"delete", "delete KEYFILE --team T --line L",
                "Removes the player on line L from the team and saves it.", Delete},
        Command{"allstar", "allstar KEYFILE --team T --line L",
                "Names the player on line L as an All-Star; this is written at once.", AllStar},
        Command{"add-player", "add-player KEYFILE --team T --first F --last N [FIELD=VALUE...]",
                "Creates a new player named F N on team T, with the fields given as set takes "
                "them, and saves the team.",
                AddPlayer},
    };
    return kCommands;
}

} // namespace rinkwright::cli
