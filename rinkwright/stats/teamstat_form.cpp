/*
 * Builds the controls and menus of the standings window in the constructor, then leaves it to the
 * model to decide what they show. OnEvent passes a menu or scroll event to its handler, which
 * calls the model and then Mirror, and Mirror copies the model's screen into the controls. Showing
 * the window takes the same path with a freshly read schedule. Controls and menu items are found
 * by name, so the names in the constructor, in Mirror and in OnEvent have to agree.
 */
#include "rinkwright/stats/teamstat_form.h"

#include "rinkwright/frame/toolkit/window_system.h"

#include <array>
#include <string>
#include <string_view>

namespace rinkwright::ui {

namespace {

constexpr double kTablePoints = 9;
// The frames start at 120, 120, so taking off 240 leaves a border of 120 on both sides of the
// form.
constexpr int kFrameWidth = MainMenuWidth - 240;
constexpr int kFrameHeight = MainMenuHeight - 240;
constexpr int kInnerWidth = kFrameWidth - 480;

// Returns the control as the form holds it, so a caller can go on setting it, as the headings do
// with their point size. With `table` set the font is fixed pitch, because the table columns are
// lined up with spaces.
Control& AddLabel(Form& form, const char* name, Rect rect, const char* parent,
                  std::string caption = {}, bool table = false) {
    Control& label = form.AddControl(MakeControl(name, ControlKind::Label, rect, parent));
    label.caption = std::move(caption);
    if (table) {
        label.font.fixedPitch = true;
        label.font.points = kTablePoints;
    }
    return label;
}

// One conference: two divisions, each a heading, the column header and its table label.
void AddConference(Form& form, const char* frame, std::string_view caption,
                   const std::array<const char*, 6>& names, int firstDivision) {
    Control& box = form.AddControl(
        MakeControl(frame, ControlKind::Frame3D, {120, 120, kFrameWidth, kFrameHeight}));
    box.caption = std::string(caption);
    // The three frames share one rectangle, so the conferences start hidden and Mirror shows the
    // one chosen.
    box.visible = false;
    for (int half = 0; half < 2; ++half) {
        // The first table ends at 300 + 480 + 2160 = 2940, above the second heading at 3240.
        const int top = 300 + half * 2940;
        // The names come in threes: half 0 takes entries 0 to 2, half 1 takes 3 to 5.
        const auto at = static_cast<std::size_t>(half * 3);
        AddLabel(form, names[at], {240, top, kInnerWidth, 264}, frame,
                 std::string(DivisionName(firstDivision + half)))
            .font.points = 9.75;
        AddLabel(form, names[at + 1], {240, top + 300, kInnerWidth, 240}, frame,
                 std::string(kStandingsColumnHeader), true);
        AddLabel(form, names[at + 2], {240, top + 480, kInnerWidth, 2160}, frame, {}, true);
    }
}

} // namespace

// The services and the slots are kept as references, so both must outlive the form.
TEAMSTAT::TEAMSTAT(WindowSystem& system, Services& services, const SharedSlots& slots)
    : Form(system, TEAMSTAT_NAME, std::string(kTeamstatCaption),
           {0, 0, MainMenuWidth, MainMenuHeight}),
      services_(services), slots_(slots) {
    icon = "window-icon";
    AddControl(
        MakeControl("Frame3D1", ControlKind::Frame3D, {120, 120, kFrameWidth, kFrameHeight}));
    Control& scroll = AddControl(
        MakeControl("HScroll1", ControlKind::HScrollBar, {240, 360, kInnerWidth, 252}, "Frame3D1"));
    // Scroll positions are game indices from 0. Mirror replaces this limit with that of the
    // schedule read.
    scroll.maximum = schedule_layout::kGames - 1;
    AddLabel(*this, "Label3", {240, 780, kInnerWidth, 336}, "Frame3D1").font.points = 12;
    AddLabel(*this, "Label1", {240, 1140, 3480, 4800}, "Frame3D1", {}, true);
    AddLabel(*this, "Label2", {3840, 1140, 1440, 4800}, "Frame3D1", {}, true);
    // The headings and column headers are fixed texts; Label4 to Label7 are the tables.
    AddConference(*this, "Frame3D2", kEasternConference,
                  {"Label8", "Label9", "Label4", "Label10", "Label11", "Label5"}, 1);
    AddConference(*this, "Frame3D3", kWesternConference,
                  {"Label12", "Label13", "Label6", "Label14", "Label15", "Label7"}, 3);

    AddMenu("File", "", "&File");
    AddMenu("Main_Menu", "File", "Main Menu");
    AddMenu("View", "", "&View");
    AddMenu("View_Schedule", "View", "&Schedule");
    AddMenu("View_Eastern", "View", "&Eastern Conference");
    AddMenu("View_Western", "View", "&Western Conference");
}

// Takes over the main menu's position, or centres the window when the main menu is not found.
void TEAMSTAT::CoverMainMenu() {
    if (const Form* main = System().Find(MAINMENU_NAME)) {
        place.left = main->place.left;
        place.top = main->place.top;
    } else {
        place.left = (System().ScreenWidth() - MainMenuWidth) / 2;
        place.top = (System().ScreenHeight() - MainMenuHeight) / 2;
    }
}

void TEAMSTAT::OnLoad() {
    CoverMainMenu();
}

void TEAMSTAT::OnActivate() {
    CoverMainMenu();
    const std::optional<TeamstatNotice> notice =
        model_.Activate(ReadSetSchedule(SetFiles(services_.files, slots_.DatabasePath)));
    // Mirrored before the message, so the controls already hold the emptied screen when the box
    // appears.
    Mirror();
    if (notice) {
        services_.dialogs.Message(notice->text, notice->caption, MessageStyle::OkStop);
    }
}

void TEAMSTAT::Mirror() {
    const TeamstatScreen& screen = model_.Screen();
    caption = screen.caption;
    Ctl("Frame3D1").visible = screen.visibleFrame == TeamstatFrame::Schedule;
    Ctl("Frame3D2").visible = screen.visibleFrame == TeamstatFrame::Eastern;
    Ctl("Frame3D3").visible = screen.visibleFrame == TeamstatFrame::Western;
    Ctl("Frame3D1").caption = screen.day.frameCaption;
    Ctl("Label3").caption = screen.day.date;
    Ctl("Label1").caption = screen.day.gamesLabel;
    Ctl("Label2").caption = screen.day.resultsLabel;
    // In division order, matching the label names given to AddConference; each division needs an
    // entry here.
    const char* tables[] = {"Label4", "Label5", "Label6", "Label7"};
    for (std::size_t d = 0; d < screen.divisions.size(); ++d) {
        Ctl(tables[d]).caption = screen.divisions[d];
    }
    Control& scroll = Ctl("HScroll1");
    scroll.minimum = screen.scrollMinimum;
    scroll.maximum = screen.scrollMaximum;
    // Written back because the model may settle on another game than the one scrolled to.
    scroll.value = screen.scrollValue;
    scroll.enabled = screen.scrollEnabled;
}

void TEAMSTAT::Main_Menu_Click() {
    // Fetched first, so that Show needs no member of this form after the unload.
    WindowSystem& system = System();
    system.Unload(TEAMSTAT_NAME);
    system.Show(MAINMENU_NAME);
}

void TEAMSTAT::View_Schedule_Click() {
    model_.ShowFrame(TeamstatFrame::Schedule);
    Mirror();
}

void TEAMSTAT::View_Eastern_Click() {
    model_.ShowFrame(TeamstatFrame::Eastern);
    Mirror();
}

void TEAMSTAT::View_Western_Click() {
    model_.ShowFrame(TeamstatFrame::Western);
    Mirror();
}

void TEAMSTAT::HScroll1_Change() {
    // The bar already holds the new position while the model still has the old one, and it needs
    // both to tell a step from a drag.
    model_.ScrollChanged(Ctl("HScroll1").value);
    Mirror();
}

void TEAMSTAT::OnEvent(const Event& event) {
    if (event.kind == EventKind::Close) {
        // Closing the window leads back to the main menu, just as the menu item does.
        Main_Menu_Click();
        return;
    }
    if (event.kind == EventKind::Change && event.source == "HScroll1") {
        HScroll1_Change();
        return;
    }
    if (event.kind != EventKind::Menu) {
        return;
    }
    if (event.source == "Main_Menu") {
        Main_Menu_Click();
    } else if (event.source == "View_Schedule") {
        View_Schedule_Click();
    } else if (event.source == "View_Eastern") {
        View_Eastern_Click();
    } else if (event.source == "View_Western") {
        View_Western_Click();
    }
}

} // namespace rinkwright::ui
