#pragma once

#include "rinkwright/frame/toolkit/twips.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The controls of a window held as plain data. A window's logic changes these fields; the
// views draw them and report the user's actions back as events.

namespace rinkwright::ui {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color LightGrey{192, 192, 192};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color DarkRed{128, 0, 0};

enum class ControlKind {
    ListBox,
    ComboBox, // drop-down list: the user picks, never types
    TextBox,
    Label,
    Picture,
    Frame3D,
    Panel3D,
    SpinButton, // separate up and down events
    HScrollBar,
    CommonDialog, // no surface of its own; stands for the file dialog in the layout
};

enum class Alignment { Left, Right, Center };

struct Font {
    double points = 7.8;
    bool fixedPitch = false; // a Courier face instead of the sans-serif default

    friend bool operator==(const Font&, const Font&) = default;
};

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string parent; // containing frame or panel; empty for the window itself
    Rect rect;          // twips, relative to the parent
    // Captions, the text box and list items are in the set's Windows-1252, as the names
    // they show are (SetText::bytes()); the views turn them into Unicode.
    std::string caption;
    std::string text; // text box contents
    std::vector<std::string> items;
    int listIndex = -1; // -1: nothing selected
    bool visible = true;
    bool enabled = true;
    Font font;
    Alignment alignment = Alignment::Left;
    Color foreColor = Black;
    Color backColor = White; // text boxes: the ground behind the text
    std::string picture;     // name of an image the views know how to draw
    bool stretch = false;
    int bevel = 1; // 3-D panels: 1 raised, 2 inset
    int value = 0; // scroll bar
    int minimum = 0;
    int maximum = 32767;

    // The selected item's text, or empty when nothing is selected.
    std::string SelectedText() const;
    void Clear();
    void AddItem(std::string item);
    void RemoveItem(int index);
};

Control MakeControl(std::string name, ControlKind kind, Rect rect, std::string parent = {});

struct MenuItem {
    std::string name;
    std::string parent; // empty for a title of the menu bar
    std::string caption;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

// The character after the first single '&' of a caption ("&&" stands for a literal '&'),
// or '\0' when the caption has no access key.
char AccessKey(std::string_view caption);

// The caption as displayed: access-key markers removed, "&&" shown as '&'.
std::string PlainCaption(std::string_view caption);

} // namespace rinkwright::ui
