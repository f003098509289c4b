/*
 * Builds the controls of the lines editor from the view layouts and keeps them in step with its
 * model. The constructor makes the frames and panels once; each activation reads the current
 * team's record into the model and refills the combos. Events go to the model, which knows nothing
 * of controls, so Mirror must follow each change to bring it on screen. Control names are the link
 * between the two: a panel's name carries its line-up byte, which a click reads back. Saving,
 * cancelling and closing lead back to the main menu.
 */
#include "rinkwright/season/editor_form.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/toolkit/window_system.h"

#include <algorithm>
#include <charconv>

namespace rinkwright::ui {
namespace {

// Twips. The two columns of unit frames must fit the window's width: a 3-panel frame
// beside a 2-panel one.
constexpr int kPanelWidth = 1320;
constexpr int kPanelHeight = 420;
constexpr int kPanelGapX = 90;
constexpr int kPanelGapY = 90;
constexpr int kUnitGap = 180;
constexpr int kFramePadX = 120;
constexpr int kFrameTitle = 300;
constexpr int kFramePadBottom = 150;
constexpr int kFrameGap = 120;
// All three view frames take this same place, and Mirror shows the one in use. A 3-panel frame is
// 3 * 1320 + 2 * 90 + 2 * 120 = 4380 wide and a 2-panel one 2970; with the left margin and the gap
// between them they end at 7590, inside the 7956.
constexpr Rect kViewFrame{60, 540, 7956, 5820};
// Indexed by the value of LinesView, so the order here must follow the enumerators.
constexpr const char* kViewFrames[] = {"Frame3D1", "Frame3D2", "Frame3D3"};

std::size_t ViewIndex(LinesView view) {
    return static_cast<std::size_t>(view);
}

std::size_t Widest(const LinesFrame& frame) {
    std::size_t widest = 0;
    for (const LinesUnit& unit : frame.units) {
        for (const auto& row : unit.rows) {
            widest = std::max(widest, row.size());
        }
    }
    return widest;
}

int RowsWidth(std::size_t panels) {
    const int n = static_cast<int>(panels);
    // Gaps lie between panels only: three panels take 3960 + 180 = 4140. The max keeps a frame
    // without panels at 0 instead of a negative width.
    return n * kPanelWidth + std::max(n - 1, 0) * kPanelGapX;
}

int UnitHeight(const LinesUnit& unit) {
    const int rows = static_cast<int>(unit.rows.size());
    return rows * kPanelHeight + std::max(rows - 1, 0) * kPanelGapY;
}

// Only the size is worked out here; AddView sets left and top. The height must add up the same
// gaps as the panel loop there, or the last row would not fit its frame.
Rect FrameSize(const LinesFrame& frame) {
    int height = kFrameTitle + kFramePadBottom;
    for (std::size_t u = 0; u < frame.units.size(); ++u) {
        height += UnitHeight(frame.units[u]) + (u > 0 ? kUnitGap : 0);
    }
    return {0, 0, RowsWidth(Widest(frame)) + 2 * kFramePadX, height};
}

// One view: the first unit frame on the left, the others stacked on the right.
void AddView(Form& form, const LinesViewLayout& layout, int& nextFrame) {
    const std::string view = kViewFrames[ViewIndex(layout.view)];
    Control viewFrame = MakeControl(view, ControlKind::Frame3D, kViewFrame);
    form.AddControl(std::move(viewFrame));
    int column2Left = 0;
    int column2Top = kFrameTitle;
    for (std::size_t f = 0; f < layout.frames.size(); ++f) {
        const LinesFrame& frame = layout.frames[f];
        Rect place = FrameSize(frame);
        if (f == 0) {
            place.left = kFramePadX;
            place.top = kFrameTitle;
            // The right column starts where the first frame ends, so it moves with that frame's
            // width: at 4620 beside three panels, at 3210 beside two.
            column2Left = place.left + place.width + kFrameGap;
        } else {
            place.left = column2Left;
            place.top = column2Top;
            column2Top += place.height + kFrameGap;
        }
        // The counter runs on through all the views, because controls are looked up by name and
        // two frames must not share one.
        const std::string name = "Frame3D" + std::to_string(nextFrame++);
        Control box = MakeControl(name, ControlKind::Frame3D, place, view);
        box.caption = std::string(frame.caption);
        form.AddControl(std::move(box));

        // Rows are centred against the widest row of the frame: two panels under three leave (4140
        // - 2730) / 2 = 705, so they start at 825.
        const int content = RowsWidth(Widest(frame));
        int y = kFrameTitle;
        for (const LinesUnit& unit : frame.units) {
            for (const auto& row : unit.rows) {
                // A shorter row (the defence under three forwards) is centred.
                int x = kFramePadX + (content - RowsWidth(row.size())) / 2;
                for (int byte : row) {
                    Control panel = MakeControl(EditorWindow::PanelName(byte), ControlKind::Panel3D,
                                                {x, y, kPanelWidth, kPanelHeight}, name);
                    panel.alignment = Alignment::Center;
                    panel.bevel = kBevelInset;
                    form.AddControl(std::move(panel));
                    x += kPanelWidth + kPanelGapX;
                }
                y += kPanelHeight + kPanelGapY;
            }
            // The last row has already added one panel gap, so only the rest of the unit gap is
            // due: 90 more make 180.
            y += kUnitGap - kPanelGapY;
        }
    }
}

// The line-up byte a panel stands for, 0 for any other control.
int PanelByte(const std::string& control) {
    constexpr std::string_view prefix = "Panel3D";
    if (control.rfind(prefix, 0) != 0) {
        return 0;
    }
    int n = 0;
    const char* first = control.data() + prefix.size();
    const char* last = control.data() + control.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    // The digits must reach the end of the name: Panel3D12 gives 12, while Panel3D alone or
    // Panel3D1x gives 0.
    return ec == std::errc() && end == last ? n : 0;
}

} // namespace

std::string EditorWindow::ViewFrame(LinesView view) {
    return kViewFrames[ViewIndex(view)];
}

std::string EditorWindow::PanelName(int byteNumber) {
    return "Panel3D" + std::to_string(byteNumber);
}

EditorWindow::EditorWindow(WindowSystem& system, Services& services, const SharedSlots& slots,
                           const LineNames& names)
    : Form(system, EDITOR_NAME, "Even Strength", {0, 0, MainMenuWidth, MainMenuHeight}),
      services_(services), slots_(slots), names_(names) {
    icon = "window-icon";
    AddControl(MakeControl("Combo1", ControlKind::ComboBox, {120, 120, 3840, 300}));
    AddControl(MakeControl("Combo2", ControlKind::ComboBox, {4116, 120, 3840, 300}));
    // The numbers 1 to 3 belong to the view frames.
    int nextFrame = 4;
    for (const LinesViewLayout& layout : LinesViewLayouts()) {
        AddView(*this, layout, nextFrame);
    }
    AddMenu("File", "", "&File");
    AddMenu("SaveLines", "File", "&Save Lines");
    AddMenu("Cancel", "File", "&Cancel");
    AddMenu("View_Lines", "", "&View Lines");
    AddMenu("Lines_Even", "View_Lines", "&Even Strength");
    AddMenu("Lines_PP", "View_Lines", "&Power Play");
    AddMenu("Lines_SH", "View_Lines", "&Short Handed");
    AddMenu("Option_Clear", "", "&Clear");
    AddMenu("Option_All", "Option_Clear", "&All");
    AddMenu("Option_Selection", "Option_Clear", "&Selection");
    // Comes last, since it looks up every view frame and panel by name and they must exist by
    // then.
    Mirror();
}

void EditorWindow::OnLoad() {
    place.left = (System().ScreenWidth() - MainMenuWidth) / 2;
    place.top = (System().ScreenHeight() - MainMenuHeight) / 2;
}

// Each successful activation starts the model again from the record on file, so panel changes that
// were not saved are lost.
void EditorWindow::OnActivate() {
    const MAINMENU* main = System().FindAs<MAINMENU>(MAINMENU_NAME);
    if (main != nullptr) {
        place.left = main->place.left;
        place.top = main->place.top;
    }
    const SetFiles* set = main != nullptr ? main->Set().Files() : nullptr;
    // Without the main menu or an open set there is nothing to edit, and the window gives way at
    // once.
    if (set == nullptr) {
        Return();
        return;
    }
    // Only a starting value: both branches below replace it, with the record or with the reason
    // the file could not be viewed.
    Result<LinesRecord> record = Fail("the team file is not open");
    if (auto team = set->View(SetFile::Team)) {
        record =
            ReadLinesRecord(ByteReader(*team, set->DisplayName(SetFile::Team)), slots_.CurrentTeam);
    } else {
        record = team.error();
    }
    if (!record) {
        services_.dialogs.Message("The lines could not be read: " + record.error().message + ".",
                                  "Lines", MessageStyle::OkStop);
        Return();
        return;
    }
    // The order matters: the model rebuilds its combo entries and panels here, and the two calls
    // after it copy them.
    model_.Activate(record->Lineup(), names_);
    FillCombos();
    Mirror();
}

void EditorWindow::FillCombos() {
    for (const auto& [name, entries] :
         {std::pair{"Combo1", &model_.Combo1()}, std::pair{"Combo2", &model_.Combo2()}}) {
        Control& combo = Ctl(name);
        // Items go in by the model's order without gaps, because a click comes back as an index
        // into the same entries.
        combo.Clear();
        for (const ComboEntry& entry : *entries) {
            combo.AddItem(entry.text);
        }
    }
}

void EditorWindow::Mirror() {
    // The model has no caption until its first activation.
    caption = model_.Caption().empty() ? std::string("Even Strength") : model_.Caption();
    for (const LinesViewLayout& layout : LinesViewLayouts()) {
        Ctl(ViewFrame(layout.view)).visible = model_.FrameVisible(layout.view);
    }
    // Panels of hidden views are brought up to date too, so changing the view needs no more than
    // the frames' visibility.
    for (int byte = 1; byte <= lines_byte::kLineup; ++byte) {
        Control& panel = Ctl(PanelName(byte));
        panel.caption = model_.Panel(byte).caption;
        panel.bevel = model_.Panel(byte).bevel;
    }
}

// Callers leave right after this, so that the unloaded window is not mirrored.
void EditorWindow::Return() {
    System().Unload(Name());
    System().Show(MAINMENU_NAME);
}

void EditorWindow::OnEvent(const Event& event) {
    // Closing the window counts as Cancel and saves nothing.
    if (event.kind == EventKind::Close) {
        model_.Cancel();
        Return();
        return;
    }
    if (event.kind == EventKind::Menu) {
        if (event.source == "SaveLines") {
            const MAINMENU* main = System().FindAs<MAINMENU>(MAINMENU_NAME);
            const SetFiles* set = main != nullptr ? main->Set().Files() : nullptr;
            // When the save is refused the window stays open with its panels as they were, and the
            // user can correct them.
            if (set != nullptr && model_.SaveLines(*set, slots_.CurrentTeam, services_.dialogs)) {
                Return();
                return;
            }
        } else if (event.source == "Cancel") {
            model_.Cancel();
            Return();
            return;
        } else if (event.source == "Lines_Even") {
            model_.Lines_Even();
        } else if (event.source == "Lines_PP") {
            model_.Lines_PP();
        } else if (event.source == "Lines_SH") {
            model_.Lines_SH();
        } else if (event.source == "Option_All") {
            model_.Option_All();
        } else if (event.source == "Option_Selection") {
            model_.Option_Selection();
        }
        Mirror();
        return;
    }
    if (event.kind != EventKind::Click) {
        return;
    }
    if (event.source == "Combo1") {
        model_.Combo1Click(event.index);
    } else if (event.source == "Combo2") {
        // Clicks on other controls give byte 0 and change nothing in the model.
        model_.Combo2Click(event.index);
    } else if (const int byte = PanelByte(event.source); byte > 0) {
        model_.PanelClick(byte);
    }
    Mirror();
}

} // namespace rinkwright::ui
