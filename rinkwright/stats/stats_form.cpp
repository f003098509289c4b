/*
 * Puts a StatsModel on screen and passes the user's commands to it. OnEvent sorts out the event, a
 * handler calls the model, and Mirror copies the model's screen onto the controls, so a change in
 * the model shows only after Mirror has run. The model is made in OnActivate and is null before
 * that and after a failed opening, which is why the handlers that use it test it first.
 */
#include "rinkwright/stats/stats_form.h"

#include "rinkwright/editing/report_file.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/stats/report_text.h"

#include <string>

namespace rinkwright::ui {

namespace {

constexpr double kListPoints = 8.25;

Rect RectOf(const ListPlace& place) {
    return {place.left, place.top, place.width, place.height};
}

Control& AddList(Form& form, const char* name, const ListPlace& place) {
    Control& list = form.AddControl(MakeControl(name, ControlKind::ListBox, RectOf(place)));
    // Headers and lines are in separate lists, so their columns meet only if all characters are
    // equally wide and both lists use the same size.
    list.font.fixedPitch = true;
    list.font.points = kListPoints;
    return list;
}

} // namespace

// The slots and the table are kept as references: they are read at activation, not here, and both
// must outlive the form.
STATS::STATS(WindowSystem& system, Services& services, const SharedSlots& slots,
             const PlayerTable& handedOver)
    : Form(system, STATS_NAME, "", {0, 0, StatsWidth, StatsHeight}), services_(services),
      slots_(slots), handedOver_(handedOver) {
    icon = "window-icon";
    Control& name = AddControl(MakeControl("Label1", ControlKind::Label, {120, 180, 9132, 612}));
    name.font.points = 24;
    name.alignment = Alignment::Center;
    // The even lists hold the headers and the odd ones the lines below them: 2 above 1 for
    // skaters, 4 above 3 for goalies.
    AddList(*this, "List2", kSkaterHeaderPlace);
    AddList(*this, "List1", kSkaterListPlace);
    AddList(*this, "List4", kGoalieHeaderPlace);
    AddList(*this, "List3", kGoalieListPlace);

    // The second argument names the parent item, empty for the menu bar; parents are added before
    // their children.
    AddMenu("File", "", "&File");
    AddMenu("Main_Menu", "File", "&Main Menu");
    AddMenu("File_Save_Current", "File", "&Save Current");
    AddMenu("Statistics", "", "&Statistics");
    AddMenu("Current_Season", "Statistics", "&Current Season");
    AddMenu("CSRegular", "Current_Season", "Regular");
    AddMenu("CSPlayoff", "Current_Season", "Playoff");
    AddMenu("Last_Season", "Statistics", "&94-95 Season");
    AddMenu("LSRegular", "Last_Season", "Regular");
    AddMenu("LSPlayoff", "Last_Season", "Playoff");
    AddMenu("Last_Games", "Statistics", "&Last Game(s)");
    AddMenu("Print_stats", "", "&Print");
    AddMenu("Sort_stats", "", "S&ort");
    AddMenu("Sort_players", "Sort_stats", "&Players");
    AddMenu("Sort_goalies", "Sort_stats", "&Goalies");
    // The names come from the table in which OnEvent's FindSortItem call looks for them, so the
    // menu and the dispatch stay in step.
    for (const SortItem& sort : kSortItems) {
        AddMenu(std::string(sort.name), sort.goalies ? "Sort_goalies" : "Sort_players",
                std::string(sort.caption));
    }
}

void STATS::Centre() {
    // Horizontally by its own width, vertically by the main window's height: the lists
    // start where the main window's did.
    place.left = (System().ScreenWidth() - place.width) / 2;
    place.top = (System().ScreenHeight() - MainMenuHeight) / 2;
}

SetFiles STATS::Set() const {
    // Built anew for each use, so it follows whatever path the slot holds at that moment.
    return SetFiles(services_.files, slots_.DatabasePath);
}

void STATS::OnLoad() {
    Centre();
}

void STATS::OnActivate() {
    Centre();
    // Each activation opens the team again, so a view or sort chosen before it is not carried
    // over.
    auto opened = OpenStats(Set(), handedOver_, slots_.CurrentTeam, slots_.CurrentGame);
    if (!opened) {
        // This must come before Mirror, which takes a null model as the order to empty the lists;
        // it also drops the model of an earlier activation.
        model_.reset();
        // Nothing to show and nothing to sort, save or print: only the way back is left.
        for (const char* item : {"File_Save_Current", "Statistics", "Print_stats", "Sort_stats"}) {
            Item(item).enabled = false;
        }
        Mirror();
        // Without an open set the file layer's message would only name a file nobody chose.
        Tell({slots_.DatabasePath.empty()
                  ? std::string("There is no team to show: open a database first.")
                  : "The statistics of this team cannot be shown: " + opened.error().message,
              "Statistics"});
        return;
    }
    // The previous model is destroyed here, so a pointer obtained from Model() does not survive
    // another activation.
    model_ = std::make_unique<StatsModel>(std::move(*opened));
    Mirror();
}

void STATS::Mirror() {
    // Only the lists are emptied; the window caption and the team name keep what they last showed.
    if (model_ == nullptr) {
        for (const char* list : {"List1", "List2", "List3", "List4"}) {
            Ctl(list).Clear();
        }
        return;
    }
    const StatsScreen& screen = model_->Screen();
    caption = screen.caption;
    Ctl("Label1").caption = screen.teamName;
    Ctl("List2").items = screen.skaterHeader;
    Ctl("List4").items = screen.goalieHeader;
    Control& skaters = Ctl("List1");
    skaters.items = screen.lists.skaterLines;
    // The lines have just been replaced, so a kept index would mark whichever player now stands in
    // that row.
    skaters.listIndex = -1;
    Control& goalies = Ctl("List3");
    goalies.items = screen.lists.goalieLines;
    goalies.listIndex = -1;
    // The goalie lists are placed again each time because their position comes from the model's
    // screen; the skater lists stay where the constructor put them.
    goalies.rect = RectOf(screen.lists.goalieListPlace);
    Ctl("List4").rect = RectOf(screen.lists.goalieHeaderPlace);
    Item("File_Save_Current").visible = screen.saveCurrentVisible;
    Item("Last_Games").visible = screen.lastGamesVisible;
}

void STATS::Tell(const StatsNotice& notice) {
    services_.dialogs.Message(notice.text, notice.caption, MessageStyle::OkStop);
}

void STATS::Main_Menu_Click() {
    // The window system is fetched first because this form may be gone after Unload. Nothing after
    // that call, here or in OnEvent, may touch a member.
    WindowSystem& system = System();
    system.Unload(STATS_NAME);
    system.Show(MAINMENU_NAME);
}

void STATS::File_Save_Current_Click() {
    if (model_ == nullptr) {
        return;
    }
    if (auto notice = model_->SaveCurrent(Set())) {
        Tell(*notice);
    }
}

void STATS::View_Click(std::string_view item) {
    // If the model returns false the controls are left alone, and so are the selected lines, which
    // Mirror would clear.
    if (model_ != nullptr && model_->OnMenu(item)) {
        Mirror();
    }
}

void STATS::Last_Games_Click() {
    if (model_ == nullptr) {
        return;
    }
    auto notice = model_->LastGames(Set());
    // The screen is brought up to date whether or not there is a notice, and before it, so the
    // lists behind the message are current.
    Mirror();
    if (notice) {
        Tell(*notice);
    }
}

void STATS::Print_stats_Click() {
    if (model_ == nullptr) {
        return;
    }
    // The set is a named local because SaveReport is given its address.
    const SetFiles set = Set();
    SaveReport(StatsReportBytes(*model_), kPrintTitle, model_->DefaultPrintFileName(),
               services_.files, services_.dialogs, &set);
}

void STATS::Sort_Click(std::string_view item) {
    if (model_ != nullptr && model_->ChooseSort(item)) {
        Mirror();
    }
}

void STATS::Header_Click(std::string_view list) {
    // The column headers are lists only to line up with the lists below them; there is
    // nothing in them to choose.
    Ctl(list).listIndex = -1;
}

void STATS::OnEvent(const Event& event) {
    // Closing the window takes the same way out as "Main Menu", so the main window comes back.
    if (event.kind == EventKind::Close) {
        Main_Menu_Click();
        return;
    }
    if (event.kind == EventKind::Click && (event.source == "List2" || event.source == "List4")) {
        Header_Click(event.source);
        return;
    }
    if (event.kind != EventKind::Menu) {
        return;
    }
    // Fixed names are tried first, then the views and the sort items by lookup. An item that
    // matches nothing, such as the parent "File", has no effect.
    const std::string& item = event.source;
    if (item == "Main_Menu") {
        Main_Menu_Click();
    } else if (item == "File_Save_Current") {
        File_Save_Current_Click();
    } else if (item == "Last_Games") {
        Last_Games_Click();
    } else if (item == "Print_stats") {
        Print_stats_Click();
    } else if (StatsViewOfItem(item)) {
        View_Click(item);
    } else if (FindSortItem(item) != nullptr) {
        Sort_Click(item);
    }
}

} // namespace rinkwright::ui
