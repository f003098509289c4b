#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/stats/stats_window.h"

#include <memory>
#include <string_view>

namespace rinkwright::ui {

// STATS's size in twips: wide enough for the team name and the widened goalie lists, high
// enough for three goalie lines.
inline constexpr int StatsWidth = 9480;
inline constexpr int StatsHeight = 6480;

// The statistics window: the controls StatsModel's screen is drawn on, its menus, and one
// method per command. It reads the set named in the shared slots and the copy of the main
// window's table that "&Stats" handed over.
class STATS final : public Form {
public:
    STATS(WindowSystem& system, Services& services, const SharedSlots& slots,
          const PlayerTable& handedOver);

    void OnLoad() override;
    void OnActivate() override;

    void Main_Menu_Click();
    void File_Save_Current_Click();
    // CSRegular, CSPlayoff, LSRegular, LSPlayoff.
    void View_Click(std::string_view item);
    void Last_Games_Click();
    void Print_stats_Click();
    // Every Sort_pla... and Sort_goa... item.
    void Sort_Click(std::string_view item);
    // List2 and List4.
    void Header_Click(std::string_view list);

    // Null when the window could not read the team it was opened for.
    const StatsModel* Model() const { return model_.get(); }

protected:
    void OnEvent(const Event& event) override;

private:
    void Centre();
    void Mirror();
    void Tell(const StatsNotice& notice);
    SetFiles Set() const;

    Services& services_;
    const SharedSlots& slots_;
    const PlayerTable& handedOver_;
    std::unique_ptr<StatsModel> model_;
};

} // namespace rinkwright::ui
