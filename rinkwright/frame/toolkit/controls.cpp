/*
 * Builds controls, keeps a list's selection in step with its items, and reads the '&' markers of
 * captions.
 */
#include "rinkwright/frame/toolkit/controls.h"

#include <cstddef>

namespace rinkwright::ui {

Control MakeControl(std::string name, ControlKind kind, Rect rect, std::string parent) {
    Control control;
    control.name = std::move(name);
    control.kind = kind;
    control.rect = rect;
    control.parent = std::move(parent);
    return control;
}

std::string Control::SelectedText() const {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= items.size()) {
        return {};
    }
    return items[static_cast<std::size_t>(listIndex)];
}

void Control::Clear() {
    items.clear();
    listIndex = -1;
}

void Control::AddItem(std::string item) {
    items.push_back(std::move(item));
}

void Control::RemoveItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return;
    }
    items.erase(items.begin() + index);
    // The selection follows its item, not its position: with entry 3 selected, removing entry 1
    // leaves 2 selected, while removing entry 3 leaves nothing selected.
    if (listIndex == index) {
        listIndex = -1;
    } else if (listIndex > index) {
        --listIndex;
    }
}

char AccessKey(std::string_view caption) {
    // The bound leaves a final '&' unread, as no character follows it. "A && &B" skips the pair
    // and gives 'B'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return '\0';
}

std::string PlainCaption(std::string_view caption) {
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Stepping past the marker serves both cases: "&File" gives "File" and "A && B" gives "A &
        // B". A final '&' is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

} // namespace rinkwright::ui
