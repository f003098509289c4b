/*
 * Stores a window's controls and menu items, finds them by name, and applies events to them. The
 * event functions build the messages; Deliver drops one whose source cannot be reached, updates
 * the control's own state, and then hands the event to OnEvent. Lookups go through hash maps that
 * hold positions in the vectors, so both must grow together, as AddControl and AddMenu make them
 * do. Looking up an undefined name ends the program.
 */
#include "rinkwright/frame/toolkit/form.h"

#include "rinkwright/frame/toolkit/window_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rinkwright::ui {

void MissingName(std::string_view kind, std::string_view name) {
    // A string_view need not end in a null character, so the lengths are passed as precisions.
    std::fprintf(stderr, "rinkwright: no %.*s named %.*s\n", static_cast<int>(kind.size()),
                 kind.data(), static_cast<int>(name.size()), name.data());
    std::abort();
}

namespace {
Event MakeEvent(std::string source, EventKind kind, int index = -1, std::string text = {}) {
    Event event;
    event.source = std::move(source);
    event.kind = kind;
    event.index = index;
    event.text = std::move(text);
    return event;
}
} // namespace

Event ClickOn(std::string source, int index) {
    return MakeEvent(std::move(source), EventKind::Click, index);
}
Event MenuCommand(std::string item) {
    return MakeEvent(std::move(item), EventKind::Menu);
}
Event TextChanged(std::string source, std::string text) {
    return MakeEvent(std::move(source), EventKind::Change, -1, std::move(text));
}
Event SpinUp(std::string source) {
    return MakeEvent(std::move(source), EventKind::SpinUp);
}
Event SpinDown(std::string source) {
    return MakeEvent(std::move(source), EventKind::SpinDown);
}
Event DroppedOn(std::string source) {
    return MakeEvent(std::move(source), EventKind::DragDrop);
}
Event EnterIn(std::string source) {
    return MakeEvent(std::move(source), EventKind::KeyEnter);
}

Event CloseRequest() {
    return MakeEvent({}, EventKind::Close);
}

Form::Form(WindowSystem& system, std::string name, std::string caption_, Rect place_)
    : caption(std::move(caption_)), place(place_), system_(system), name_(std::move(name)) {}

Control& Form::Ctl(std::string_view name) {
    const auto it = controlIndex_.find(name);
    if (it == controlIndex_.end()) {
        MissingName("control", name);
    }
    return controls_[it->second];
}

const Control& Form::Ctl(std::string_view name) const {
    // The other overload changes nothing itself; the cast only lets both share one lookup and one
    // failure path.
    return const_cast<Form*>(this)->Ctl(name);
}

bool Form::HasControl(std::string_view name) const {
    return controlIndex_.find(name) != controlIndex_.end();
}

MenuItem& Form::Item(std::string_view name) {
    const auto it = menuIndex_.find(name);
    if (it == menuIndex_.end()) {
        MissingName("menu item", name);
    }
    return menu_[it->second];
}

const MenuItem& Form::Item(std::string_view name) const {
    return const_cast<Form*>(this)->Item(name);
}

Control& Form::AddControl(Control control) {
    // The position is taken before the push, so it is the new control's index, and the name is
    // read before the move empties it. emplace leaves an existing key alone, so a duplicate name
    // keeps finding the first control. Indices stay valid when the vector grows; the returned
    // reference may not outlive the next AddControl.
    controlIndex_.emplace(control.name, controls_.size());
    controls_.push_back(std::move(control));
    return controls_.back();
}

MenuItem& Form::AddMenu(std::string name, std::string parent, std::string caption_) {
    MenuItem item;
    item.name = std::move(name);
    item.parent = std::move(parent);
    item.caption = std::move(caption_);
    // The name has already moved into the item, so the key is copied from there.
    menuIndex_.emplace(item.name, menu_.size());
    menu_.push_back(std::move(item));
    return menu_.back();
}

bool Form::Reachable(std::string_view source) const {
    if (source.empty()) {
        return true;
    }
    if (HasControl(source)) {
        // Climbs from the control to the window, so a visible button in a hidden frame is
        // unreachable. Each parent must name an existing control, and the chain must end in an
        // empty parent for the loop to finish.
        for (const Control* c = &Ctl(source);;) {
            if (!c->visible || !c->enabled) {
                return false;
            }
            if (c->parent.empty()) {
                return true;
            }
            c = &Ctl(c->parent);
        }
    }
    // A source that is not a control has to be a menu item; any other name aborts in Item.
    for (const MenuItem* m = &Item(source);;) {
        if (!m->visible || !m->enabled) {
            return false;
        }
        if (m->parent.empty()) {
            return true;
        }
        m = &Item(m->parent);
    }
}

void Form::OnEvent(const Event&) {}

void Form::Deliver(const Event& event) {
    if (!Reachable(event.source)) {
        return;
    }
    if (!event.source.empty() && HasControl(event.source)) {
        Control& c = Ctl(event.source);
        const bool isList = c.kind == ControlKind::ListBox || c.kind == ControlKind::ComboBox;
        if (isList && event.kind == EventKind::Click) {
            const bool inRange =
                event.index >= 0 && static_cast<std::size_t>(event.index) < c.items.size();
            // A click below the last entry clears the selection: with three items, index 3 gives
            // -1. The handler still runs and reads the new selection.
            c.listIndex = inRange ? event.index : -1;
        } else if (c.kind == ControlKind::TextBox && event.kind == EventKind::Change) {
            c.text = event.text;
        } else if (c.kind == ControlKind::HScrollBar && event.kind == EventKind::Change) {
            // A scroll bar's new position travels in the event's index. std::clamp requires
            // minimum not to exceed maximum.
            c.value = std::clamp(event.index, c.minimum, c.maximum);
        }
    }
    OnEvent(event);
}

} // namespace rinkwright::ui
