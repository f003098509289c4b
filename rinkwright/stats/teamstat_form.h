#pragma once

#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/stats/teamstat_window.h"

namespace rinkwright::ui {

// The standings and schedule window: three frames of which one shows (the days of the
// schedule, the Eastern and the Western Conference), drawn from TeamstatModel's screen.
// It reads the schedule of the set named in the shared slots every time it is shown.
class TEAMSTAT final : public Form {
public:
    TEAMSTAT(WindowSystem& system, Services& services, const SharedSlots& slots);

    void OnLoad() override;
    void OnActivate() override;

    void Main_Menu_Click();
    void View_Schedule_Click();
    void View_Eastern_Click();
    void View_Western_Click();
    void HScroll1_Change();

    const TeamstatModel& Model() const { return model_; }

protected:
    void OnEvent(const Event& event) override;

private:
    void CoverMainMenu();
    void Mirror();

    Services& services_;
    const SharedSlots& slots_;
    TeamstatModel model_;
};

} // namespace rinkwright::ui
