/*
 * Builds the main window's control tree and menu bar on a Form from literal twip rectangles, fonts
 * and names. Controls go in through Add, directly or by way of Label and Picture, and each frame
 * is added before the controls that name it as their parent. The trade lists and the player panels
 * share the same area of the outer frame, so what the user sees depends on the visible flags that
 * the mode switch sets later. The menu and mode handlers find controls and items by these name
 * strings, so a renamed entry must be renamed there as well.
 */
#include "rinkwright/editing/mainmenu_layout.h"

#include "rinkwright/frame/toolkit/form.h"

#include <array>
#include <string>
#include <utility>

namespace rinkwright::ui {

namespace {

// Heights the layout leaves open: one line of the control's font.
constexpr int ComboHeight = 300;
constexpr int CaptionHeight = 252;
constexpr int ValueHeight = 312;
constexpr int CourierHeight = 240;

// Font sizes are in points, at 20 twips to the point: 7.8-point text is 156 twips tall in a
// 252-twip caption, and 12-point text is 240 in a 312-twip value.
constexpr double SmallPoints = 7.8;
constexpr double ValuePoints = 12.0;
constexpr double MediumPoints = 9.6;
constexpr double NumberPoints = 24.0;

// The parent used when a call names none. A child's rectangle counts from its frame's corner:
// Label40, at left 120 in Frame3D4, which itself stands at 2700, begins 2820 twips from the left
// of this frame.
constexpr const char* Outer = "Frame3D1";

// Returns the control as the form holds it, not the local one moved into it, so that callers can
// finish it in place. The callers here are done with the reference before they add another
// control; keep to that order.
Control& Add(Form& form, const char* name, ControlKind kind, Rect rect, const char* parent = Outer,
             double points = SmallPoints) {
    Control control = MakeControl(name, kind, rect, parent);
    control.font.points = points;
    return form.AddControl(std::move(control));
}

Control& Label(Form& form, const char* name, Rect rect, const char* parent, std::string caption,
               Alignment alignment, double points = SmallPoints) {
    Control& label = Add(form, name, ControlKind::Label, rect, parent, points);
    label.caption = std::move(caption);
    label.alignment = alignment;
    return label;
}

void Picture(Form& form, const char* name, Rect rect, const char* picture, bool stretch) {
    Control& image = Add(form, name, ControlKind::Picture, rect);
    image.picture = picture;
    image.stretch = stretch;
}

// The own team's lists stand on the left from 180, the partner's mirror them from 5580, and the
// players on offer stand between. Image3 is not among TradeControls, so the mode switch leaves it
// alone; it lies wholly within the area that Frame3D2 and Frame3D3 take up in editor mode.
void TradeAndTeamControls(Form& form) {
    Add(form, "Combo1", ControlKind::ComboBox, {180, 240, 2412, ComboHeight});
    Add(form, "List1", ControlKind::ListBox, {180, 600, 2172, 5400});
    Add(form, "Combo3", ControlKind::ComboBox, {180, 6060, 2412, ComboHeight});
    Add(form, "Combo2", ControlKind::ComboBox, {5580, 240, 2412, ComboHeight});
    Add(form, "List2", ControlKind::ListBox, {5580, 600, 2172, 5400});
    Add(form, "Combo4", ControlKind::ComboBox, {5580, 6060, 2412, ComboHeight});
    // Label43 heads List3, the own team's outgoing players, so its caption names the partner who
    // would receive them. Label42 and List4 are the reverse.
    Label(form, "Label43", {3300, 600, 2172, CaptionHeight}, Outer, "", Alignment::Left);
    Add(form, "List3", ControlKind::ListBox, {3300, 900, 2172, 1176});
    Picture(form, "Image1", {2460, 1140, 744, 744}, "triangle-right", false);
    Picture(form, "Image3", {2880, 2220, 2160, 2124}, "emblem", true);
    Label(form, "Label42", {2460, 4500, 2172, CaptionHeight}, Outer, "", Alignment::Left);
    Add(form, "List4", ControlKind::ListBox, {2460, 4800, 2172, 1176});
    Picture(form, "Image2", {4740, 5040, 744, 744}, "triangle-left", false);
    Add(form, "CMDialog1", ControlKind::CommonDialog, {0, 0, 0, 0}).visible = false;
}

void StatisticsAndNoticePanels(Form& form) {
    Add(form, "Frame3D4", ControlKind::Frame3D, {2700, 180, 5292, 1092});
    // Both lines are centered in the same 5052 twips, so with a fixed pitch their columns stand
    // under each other as long as the two texts have the same length.
    Label(form, "Label40", {120, 420, 5052, CourierHeight}, "Frame3D4", "", Alignment::Center,
          MediumPoints)
        .font.fixedPitch = true;
    Label(form, "Label41", {120, 660, 5052, CourierHeight}, "Frame3D4", "", Alignment::Center,
          MediumPoints)
        .font.fixedPitch = true;

    // Takes exactly the rectangle of Frame3D4, so the two are not meant to be seen together.
    // Option_Trade_Click hides the notice too, and puts it back if the switch fails.
    Control& notice = Add(form, "Frame3D5", ControlKind::Frame3D, {2700, 180, 5292, 1092});
    notice.caption = "This number is retired";
    notice.visible = false;
    Label(form, "Label46", {240, 360, 4812, 492}, "Frame3D5", "", Alignment::Center, MediumPoints);
}

void IdentityPanel(Form& form) {
    Add(form, "Frame3D2", ControlKind::Frame3D, {2700, 1260, 5292, 1092});
    // 24 points are 480 twips, which leaves 72 of the box's 552 for its border and spacing.
    Control& number =
        Add(form, "Text5", ControlKind::TextBox, {240, 300, 672, 552}, "Frame3D2", NumberPoints);
    number.foreColor = Red;
    Add(form, "Spin18", ControlKind::SpinButton, {1020, 420, 252, 312}, "Frame3D2");
    Add(form, "Frame3D6", ControlKind::Frame3D, {1440, 180, 1752, 732}, "Frame3D2");
    Label(form, "Label47", {60, 180, 1632, CaptionHeight}, "Frame3D6", "", Alignment::Center);
    Label(form, "Label48", {60, 420, 1632, CaptionHeight}, "Frame3D6", "", Alignment::Center);
    Label(form, "Label1", {3240, 480, 1032, CaptionHeight}, "Frame3D2",
          "Position:", Alignment::Right);
    Label(form, "Label39", {4320, 420, 552, ValueHeight}, "Frame3D2", "", Alignment::Center,
          ValuePoints);
    // Begins hidden because its rectangle crosses those of Label1 and Label39: it runs from 600 to
    // 912, and both of them end at 732.
    Label(form, "Label2", {3360, 600, 1752, 312}, "Frame3D2", "", Alignment::Center, MediumPoints)
        .visible = false;
}

// One caption with its value. Apart from captionText the strings are control names; the value
// label is created empty.
struct Cell {
    const char* caption;
    const char* captionText;
    const char* value;
    const char* spin; // nullptr: the row has no spin button in this column
};

// `top` counts from the upper edge of Frame3D3 and places the value and the spin button; the
// caption sits a little lower.
struct Row {
    int top;
    Cell left;
    Cell right;
};

// Rows from 600 down are 360 apart, which leaves 48 twips between values 312 high. The last one
// ends at 3432; another row at 3480 would run into the status line at 3540. Spin numbers do not
// follow the row order, so look them up here rather than work them out.
constexpr std::array<Row, 9> AttributeRows = {{
    {300, {"Label3", "Shoots:", "Label4", nullptr}, {"Label33", "Experience:", "Label34", nullptr}},
    {600, {"Label9", "Weight:", "Label10", "Spin3"}, {"Label19", "Height:", "Label20", "Spin8"}},
    {960, {"Label5", "Speed:", "Label6", "Spin1"}, {"Label23", "Offense:", "Label24", "Spin10"}},
    {1320, {"Label7", "Agility:", "Label8", "Spin2"}, {"Label25", "Defense:", "Label26", "Spin11"}},
    {1680,
     {"Label11", "Shot Power:", "Label12", "Spin4"},
     {"Label27", "Aggression:", "Label28", "Spin12"}},
    {2040,
     {"Label13", "Checking:", "Label14", "Spin5"},
     {"Label29", "Endurance:", "Label30", "Spin13"}},
    {2400,
     {"Label15", "Stickhandling:", "Label16", "Spin6"},
     {"Label31", "Bias:", "Label32", "Spin14"}},
    {2760,
     {"Label17", "Accuracy:", "Label18", "Spin7"},
     {"Label37", "Faceoffs:", "Label38", "Spin17"}},
    {3120,
     {"Label21", "Passing:", "Label22", "Spin9"},
     {"Label35", "Fighting:", "Label36", "Spin16"}},
}};

void AttributeCell(Form& form, const Cell& cell, int top, int captionLeft, int valueLeft,
                   int spinLeft) {
    // The offset of 60 and the caption's height of 252 add up to the value's 312, so both
    // rectangles end on the same line.
    Label(form, cell.caption, {captionLeft, top + 60, 1272, CaptionHeight}, "Frame3D3",
          cell.captionText, Alignment::Right);
    Label(form, cell.value, {valueLeft, top, 552, ValueHeight}, "Frame3D3", "", Alignment::Center,
          ValuePoints);
    if (cell.spin != nullptr) {
        Add(form, cell.spin, ControlKind::SpinButton, {spinLeft, top, 252, 312}, "Frame3D3");
    }
}

void AttributePanel(Form& form) {
    Add(form, "Frame3D3", ControlKind::Frame3D, {2700, 2340, 5292, 4032});
    for (const Row& row : AttributeRows) {
        // Captions are 1272 wide, values 552, with gaps of 48: 300 + 1272 + 48 = 1620 for the
        // value, and 1620 + 552 + 48 = 2220 for the spin button. The right column is the same
        // layout moved by 2340.
        AttributeCell(form, row.left, row.top, 300, 1620, 2220);
        AttributeCell(form, row.right, row.top, 2640, 3960, 4560);
    }
    // The first row shows words, not numbers: at the value size in 552 twips "Right" and
    // "Free Agent" were cut off. The row has no spin buttons, so its words take the room
    // up to the frame's edge, at the size of the other word labels.
    for (auto [name, width] : {std::pair{"Label4", 852}, std::pair{"Label34", 1272}}) {
        // The labels are looked up by name, so this must follow the loop that creates them. 852
        // takes Label4 from 1620 to 2472, where a spin button would end, and short of the right
        // caption at 2640; 1272 takes Label34 from 3960 to 5232 in a frame 5292 wide.
        Control& word = form.Ctl(name);
        word.rect.width = width;
        word.font.points = MediumPoints;
        word.alignment = Alignment::Left;
        word.rect.top += 60; // on the caption's baseline
        word.rect.height = CaptionHeight;
    }
    Label(form, "Label44", {300, 3600, 1272, CaptionHeight}, "Frame3D3",
          "Status:", Alignment::Right);
    // Two lines of availability text fit the 432-twip height only at the small size.
    Label(form, "Label45", {1620, 3540, 3192, 432}, "Frame3D3", "", Alignment::Left);
}

} // namespace

void BuildMainMenuControls(Form& form) {
    // Must come first, as the parent of what follows. The empty parent replaces Add's default,
    // which would make the frame its own parent.
    Add(form, Outer, ControlKind::Frame3D, {-60, 0, 8172, 6492}, "");
    TradeAndTeamControls(form);
    StatisticsAndNoticePanels(form);
    IdentityPanel(form);
    AttributePanel(form);
}

void BuildMainMenuBar(Form& form) {
    struct Entry {
        const char* name;
        const char* parent;
        const char* caption;
    };
    // An entry with an empty parent is a top-level menu, and each parent stands before its items;
    // keep that order when adding one. The ampersand marks the access key.
    static constexpr Entry entries[] = {
        {"File", "", "&File"},
        {"Open_file", "File", "&Open"},
        {"Save_A", "File", "&Save team"},
        {"File_New", "File", "&Use as default"},
        {"File_undo", "File", "Undo &changes"},
        {"Quit", "File", "&Quit"},
        {"Options", "", "&Options"},
        {"Option_Editor", "Options", "&Editor"},
        {"Option_Trade", "Options", "&Trade"},
        {"Sort_by_position", "Options", "&Sort by position"},
        {"Option_print", "Options", "&Print"},
        {"Print_lines", "Option_print", "Lines"},
        {"Print_player", "Option_print", "Player"},
        {"Print_roster", "Option_print", "Roster"},
        {"Edit_Stats", "Options", "E&dit stats"},
        {"Transactions", "", "&Transactions"},
        {"Send_to_farm", "Transactions", "Send to &farm"},
        {"Promote", "Transactions", "&Promote"},
        {"All_Star", "Transactions", "&Name as All-Star"},
        {"Add_Player", "Transactions", "&Add new player"},
        {"Delete_Player", "Transactions", "&Delete current player"},
        {"Calc_Injury", "Transactions", "&Calculate injury"},
        {"Reset_Injury", "Transactions", "&Reset injury"},
        {"Confirm_Trade", "Transactions", "Confirm &trade"},
        {"View", "", "&View"},
        {"View_Lines", "View", "&Lines"},
        {"View_Stats", "View", "&Stats"},
        {"View_Standings", "View", "&Standings"},
        {"View_Injuries", "View", "&Injuries"},
        {"Auto", "", "&Simulate"},
        {"Auto_Roster", "Auto", "&Roster moves"},
        {"Auto_Select", "Auto", "&League transactions"},
        {"Automatic_Adjust", "Auto", "Adjust &Settings"},
        {"Control", "", "&Control"},
        {"Cont_Computer", "Control", "Computer"},
        {"Cont_Player", "Control", "Player"},
        {"Control_Injuries", "Control", "Injuries"},
        {"Control_Enabled", "Control_Injuries", "Enabled"},
        {"Control_Random", "Control_Injuries", "Random"},
        {"Control_amount", "Control_Injuries", "Frequency"},
        {"About", "", "&About"},
        {"About_the_editor", "About", "the &editor"},
        {"mnuPop", "", "Popup"},
        {"mnuFun", "mnuPop", "Fun"},
    };
    for (const Entry& entry : entries) {
        form.AddMenu(entry.name, entry.parent, entry.caption);
    }
    // These states must agree with editor mode. ShowTradeView later flips the two mode checks and
    // Confirm_Trade together.
    form.Item("Option_Editor").checked = true;
    form.Item("Control_Enabled").checked = true;
    form.Item("View_Injuries").enabled = false;
    form.Item("Confirm_Trade").visible = false;
    form.Item("mnuPop").visible = false;
    // None of these is in the list of items that ShowTradeView hides and shows, so a return to
    // editor mode does not bring them back.
    for (const char* never : {"Print_lines", "Automatic_Adjust", "Cont_Computer", "Cont_Player"}) {
        form.Item(never).visible = false;
        form.Item(never).enabled = false;
    }
}

} // namespace rinkwright::ui
