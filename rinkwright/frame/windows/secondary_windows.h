#pragma once

#include "rinkwright/frame/toolkit/form.h"

#include <string>

namespace rinkwright::ui {

// The windows MAINMENU opens and that hand control back to it: EDITOR, STATS, TEAMSTAT
// and INJURY. Their contents belong to the subsystems they serve; what they share is how
// they are placed and how they return: unload themselves, then show MAINMENU.
class SecondaryWindow : public Form {
public:
    enum class Placement {
        CoverMainMenu,   // EDITOR, TEAMSTAT: exactly where MAINMENU is
        CentreOnMainTop, // STATS: own width, MAINMENU's height
        OverMainMenu,    // INJURY: opens over the visible MAINMENU
    };

    SecondaryWindow(WindowSystem& system, std::string name, std::string caption, Rect size,
                    Placement placement, std::string returnItem, std::string returnCaption);

    void OnLoad() override;
    void OnActivate() override;

    // The window's own return command (`Main_Menu` or `Cancel`); closing the window
    // through its frame does the same.
    void Return();

protected:
    void OnEvent(const Event& event) override;

private:
    void Centre();

    Placement placement_;
    std::string returnItem_;
};

} // namespace rinkwright::ui
