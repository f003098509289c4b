#include "rinkwright/season/season.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/season/editor_form.h"
#include "rinkwright/season/injury_form.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/season/roster_moves.h"
#include "rinkwright/season/season_tools.h"

#include <memory>

namespace rinkwright::ui {
namespace {

// The season tools work on an open set and, where they change players, on a league team
// in editor mode (the items are hidden otherwise).
const SetFiles* OpenSet(const MAINMENU& main) {
    if (main.Ctl("Combo1").items.empty()) {
        return nullptr;
    }
    return main.Set().Files();
}

void View_Lines(SeasonTools& tools, MAINMENU& main) {
    if (OpenSet(main) == nullptr) {
        return;
    }
    // The lines name squad lines, so the squad order in the file must be the one shown:
    // the editor opens only on a team that was saved.
    if (!main.SaveTeam()) {
        return;
    }
    tools.lineNames = BuildLineNames(main.Team());
    main.HandOver(EDITOR_NAME, HandOverSlots::PathAndTeam);
}

void Calc_Injury(SeasonTools& tools, Services& services, MAINMENU& main) {
    if (OpenSet(main) == nullptr) {
        return;
    }
    const MainMenuState& state = main.State();
    main.ChangeTeam([&](LoadedTeam& team) {
        InjuryContext context{team,        state.CurrentTeam, state.CurrentGame,
                              tools.lists, services.dialogs,  tools.reseeder};
        const InjuryOutcome outcome = CalculateInjury(context, tools.settings, state.CurrentRow);
        return MAINMENU::TeamChange{outcome.pickedSquadLine, outcome.farmSlot};
    });
}

void Reset_Injury(MAINMENU& main) {
    if (OpenSet(main) == nullptr) {
        return;
    }
    const int row = main.State().CurrentRow;
    main.ChangeTeam([row](LoadedTeam& team) {
        if (row > kScratchRow && row < kPlayerRows) {
            ResetInjury(team.table[row]);
        }
        return MAINMENU::TeamChange{};
    });
}

void MirrorChecks(const SeasonTools& tools, MAINMENU& main) {
    main.Item("Control_Enabled").checked = tools.settings.enabled;
    main.Item("Control_Random").checked = tools.settings.random;
}

void Auto_Roster(SeasonTools& tools, Services& services, MAINMENU& main) {
    const SetFiles* set = OpenSet(main);
    if (set == nullptr) {
        return;
    }
    const MainMenuState& state = main.State();
    if (state.CurrentTeam >= team_layout::kLeagueTeams) {
        services.dialogs.Message("Roster moves are made for league teams only.", "Roster moves",
                                 MessageStyle::OkQuestion);
        return;
    }
    // The moves save the team: only one that was loaded.
    if (!main.TeamToWrite("Roster moves")) {
        return;
    }
    // The moves save the team as they leave it; the window then loads it from the files,
    // also after a refusal, when the files still hold the team as it was.
    LoadedTeam team = main.Team();
    (void)RunRosterMoves(*set, state.CurrentTeam, state.CurrentGame, team, tools.weights,
                         tools.lists, tools.reseeder, services.dialogs, services.pointer);
    main.ReloadTeam(state.CurrentTeam);
}

void Auto_Select(SeasonTools& tools, Services& services, WindowSystem& windows, MAINMENU& main) {
    const SetFiles* set = OpenSet(main);
    if (set == nullptr) {
        return;
    }
    const int remembered = std::max(main.Ctl("Combo1").listIndex, 0);
    PlayerOperatedTeams human{};
    for (std::size_t k = 0; k < human.size(); ++k) {
        human[k] = main.Coaches()[k].human;
    }
    const std::optional<SetLeagueRun> run =
        LeagueTransactions(*set, human, tools.settings, tools.lists, tools.weights,
                           services.dialogs, tools.reseeder, services.pointer);
    if (!run) {
        return;
    }
    MirrorChecks(tools, main);
    if (run->committed) {
        // A report still open from an earlier run would stay as it was: this run's report
        // is a new one, showing the latest list.
        windows.Unload(INJURY_NAME);
        main.OpenOver(INJURY_NAME);
        main.Item("View_Injuries").enabled = true;
    }
    main.ReloadTeam(remembered);
    std::string notes;
    for (const std::string& note : run->report.Notes()) {
        notes += (notes.empty() ? "" : "\r\n") + note;
    }
    if (run->committed && !notes.empty()) {
        services.dialogs.Message(notes, std::string(kLeagueRunCaption), MessageStyle::OkQuestion);
    }
}

} // namespace

void RegisterSeason(WindowSystem& windows, MenuHandlers& menus, Services& services,
                    SharedSlots& slots) {
    auto tools = std::make_shared<SeasonTools>(services.random, services.clock);
    windows.Register(EDITOR_NAME, [tools, &services, &slots](WindowSystem& system) {
        return std::make_unique<EditorWindow>(system, services, slots, tools->lineNames);
    });
    windows.Register(INJURY_NAME, [tools, &services](WindowSystem& system) {
        return std::make_unique<InjuryWindow>(system, services, tools->lists);
    });

    menus.Register("View_Lines", [tools](MAINMENU& main) { View_Lines(*tools, main); });
    // The injury report only reads the lists and opens over the main window.
    menus.Register("View_Injuries", [](MAINMENU& main) { main.OpenOver(INJURY_NAME); });
    menus.Register("Calc_Injury",
                   [tools, &services](MAINMENU& main) { Calc_Injury(*tools, services, main); });
    menus.Register("Reset_Injury", [](MAINMENU& main) { Reset_Injury(main); });
    menus.Register("Control_Enabled", [tools](MAINMENU& main) {
        tools->settings.ToggleEnabled();
        MirrorChecks(*tools, main);
    });
    menus.Register("Control_Random", [tools](MAINMENU& main) {
        tools->settings.ToggleRandom();
        MirrorChecks(*tools, main);
    });
    menus.Register("Control_amount", [tools, &services](MAINMENU&) {
        (void)tools->settings.AskFrequency(services.dialogs);
    });
    menus.Register("Auto_Roster",
                   [tools, &services](MAINMENU& main) { Auto_Roster(*tools, services, main); });
    menus.Register("Auto_Select", [tools, &services, &windows](MAINMENU& main) {
        Auto_Select(*tools, services, windows, main);
    });
}

} // namespace rinkwright::ui
