#pragma once

#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/season/injury_window.h"

// The window INJURY: the injury report's state (injury_window.h) on controls, over the
// visible main window.

namespace rinkwright::ui {

class InjuryWindow final : public Form {
public:
    InjuryWindow(WindowSystem& system, Services& services, InjuryLists& lists);

    void OnLoad() override;

    const INJURY& Model() const { return model_; }

protected:
    void OnEvent(const Event& event) override;

private:
    void Mirror();
    void Return();

    Services& services_;
    INJURY model_;
    int centred_ = 0; // the model's centring requests carried out so far
};

} // namespace rinkwright::ui
