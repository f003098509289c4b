#pragma once

#include "rinkwright/frame/toolkit/controls.h"
#include "rinkwright/frame/toolkit/name_map.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright::ui {

class WindowSystem;

enum class EventKind {
    Click,    // a click on a control, a list entry or (empty source) the window itself
    Change,   // a text box edited, a scroll bar moved
    SpinUp,   //
    SpinDown, //
    DragDrop, // something dropped onto a control
    KeyEnter, // Enter pressed in a text box
    Menu,     // a menu command
    Close,    // the window frame's close button
};

struct Event {
    std::string source; // control or menu-item name; empty for the window background
    EventKind kind = EventKind::Click;
    int index = -1;   // the entry clicked in a list or chosen in a combo box
    std::string text; // a text box's new contents
};

Event ClickOn(std::string source, int index = -1);
Event MenuCommand(std::string item);
Event TextChanged(std::string source, std::string text);
Event SpinUp(std::string source);
Event SpinDown(std::string source);
Event DroppedOn(std::string source);
Event EnterIn(std::string source);
Event CloseRequest();

// One window: its caption, place and controls as data, and its handlers. Windows derive
// from it and give every event of their own a method; OnEvent only routes to them.
class Form {
public:
    Form(WindowSystem& system, std::string name, std::string caption, Rect place);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    bool Visible() const { return visible_; }

    std::string caption;
    Rect place; // twips, on the screen
    Color backColor = LightGrey;
    std::string icon; // name of an image the views know how to draw; empty: none

    Control& Ctl(std::string_view name);
    const Control& Ctl(std::string_view name) const;
    bool HasControl(std::string_view name) const;
    const std::vector<Control>& Controls() const { return controls_; }

    MenuItem& Item(std::string_view name);
    const MenuItem& Item(std::string_view name) const;
    const std::vector<MenuItem>& MenuBar() const { return menu_; }

    // Whether an event on this control or menu item can happen: it and every container
    // above it are visible and enabled, as on a real screen.
    bool Reachable(std::string_view source) const;

    // The handlers the window system runs.
    virtual void OnLoad() {}
    virtual void OnActivate() {}
    virtual void OnUnload() {}

    // Building a window: its constructor (or a layout function) adds every control and
    // menu item once; containers before what they contain.
    Control& AddControl(Control control);
    MenuItem& AddMenu(std::string name, std::string parent, std::string caption);

protected:
    WindowSystem& System() { return system_; }

    virtual void OnEvent(const Event& event);

private:
    friend class WindowSystem;
    // Applies what the toolkit itself does before a handler runs (the list's selection, a
    // text box's text), then the window's handler.
    void Deliver(const Event& event);

    WindowSystem& system_;
    std::string name_;
    bool visible_ = false;
    std::vector<Control> controls_;
    std::vector<MenuItem> menu_;
    NameMap<std::size_t> controlIndex_; // the first control of each name
    NameMap<std::size_t> menuIndex_;    // the first menu item of each name
};

// A name that the window does not define is a programming error, not a user error.
[[noreturn]] void MissingName(std::string_view kind, std::string_view name);

} // namespace rinkwright::ui
