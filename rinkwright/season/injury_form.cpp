/*
 * Shows the injury report model in a window and turns menu events into calls on it. The
 * constructor builds the controls once; after loading and after each report command, Mirror copies
 * the model's caption, sizes, list and check marks onto them. The controls hold no state of their
 * own, so a change belongs in the model and reaches the screen through Mirror. Closing the window
 * or choosing the main menu goes through Return instead.
 */
#include "rinkwright/season/injury_form.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/toolkit/window_system.h"

namespace rinkwright::ui {
namespace {

// Twips. The heights the report counts include the window's caption and menu bar, which
// the views draw outside the client area; the controls get what is left.
constexpr int kWidth = 6600;
constexpr int kCaptionAndMenu = 600;
constexpr int kListTop = 360;
// With 120 twips on the left, 120 + 6360 leaves the same margin on the right of the 6600 wide
// window.
constexpr int kListWidth = 6360;

} // namespace

// The heights given here are provisional, as Mirror replaces those of the window, frame and list
// on load.
InjuryWindow::InjuryWindow(WindowSystem& system, Services& services, InjuryLists& lists)
    : Form(system, INJURY_NAME, "Injury Report", {0, 0, kWidth, 1616}), services_(services),
      model_(lists) {
    icon = "window-icon";
    AddControl(MakeControl("Frame3D1", ControlKind::Frame3D, {0, 0, kWidth, 1616}));
    Control header =
        MakeControl("Label1", ControlKind::Label, {120, 120, kListWidth, 240}, "Frame3D1");
    // Header and list both need a fixed-pitch font, because InjuryLine aligns its columns with
    // blanks.
    header.font.fixedPitch = true;
    AddControl(std::move(header));
    Control list =
        MakeControl("List1", ControlKind::ListBox, {120, kListTop, kListWidth, 216}, "Frame3D1");
    list.font.fixedPitch = true;
    AddControl(std::move(list));
    AddMenu("File", "", "&File");
    AddMenu("Main_Menu", "File", "&Main Menu");
    AddMenu("Print_Injuries", "File", "&Print");
    AddMenu("Injuries", "", "&Injuries");
    AddMenu("Latest_Injuries", "Injuries", "&Latest");
    AddMenu("All_Injuries", "Injuries", "&All");
}

void InjuryWindow::OnLoad() {
    model_.Load();
    Mirror();
}

void InjuryWindow::Mirror() {
    caption = std::string(model_.Caption());
    // A model height of 1616 leaves 1016 for the client area.
    const int height = model_.WindowHeight() - kCaptionAndMenu;
    place.width = kWidth;
    place.height = height;
    // Centres only when the model's request count has moved on, so a window the user has dragged
    // stays put after other commands. The vertical position uses the full height, caption and menu
    // included.
    if (model_.CentreRequests() != centred_) {
        centred_ = model_.CentreRequests();
        place.left = (System().ScreenWidth() - place.width) / 2;
        place.top = (System().ScreenHeight() - model_.WindowHeight()) / 2;
    }
    Control& frame = Ctl("Frame3D1");
    frame.rect = {0, 0, kWidth, height};
    Ctl("Label1").caption = std::string(model_.Label1());
    Control& list = Ctl("List1");
    list.items = model_.List1();
    list.listIndex = model_.ListIndex();
    list.rect.height = model_.List1Height();
    Item("Latest_Injuries").checked = model_.LatestChecked();
    Item("All_Injuries").checked = model_.AllChecked();
}

void InjuryWindow::Return() {
    System().Unload(Name());
    System().Show(MAINMENU_NAME);
}

void InjuryWindow::OnEvent(const Event& event) {
    if (event.kind == EventKind::Close) {
        // Return unloads this window, so both paths that call it leave at once and do not reach
        // Mirror.
        Return();
        return;
    }
    if (event.kind != EventKind::Menu) {
        return;
    }
    if (event.source == "Main_Menu") {
        model_.Main_Menu();
        Return();
        return;
    }
    if (event.source == "Print_Injuries") {
        // The report is written beside the set the main window has open, never over it.
        const MAINMENU* main = System().FindAs<MAINMENU>(MAINMENU_NAME);
        // Without a main window a null set is passed on. Printing also moves the list selection,
        // which the Mirror call below brings to the screen.
        model_.Print_Injuries(services_.dialogs, services_.files,
                              main != nullptr ? main->Set().Files() : nullptr);
    } else if (event.source == "Latest_Injuries") {
        model_.Latest_Injuries();
    } else if (event.source == "All_Injuries") {
        model_.All_Injuries();
    }
    Mirror();
}

} // namespace rinkwright::ui
