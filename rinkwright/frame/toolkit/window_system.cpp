/*
 * Creates windows on demand from registered factories, shows, hides and unloads them, and routes
 * events to them. Each call that changes something opens an Operation, and such calls nest freely
 * because handlers may call back in. Unloaded windows leave the loaded list at once but are
 * destroyed only when the outermost Operation closes. The observer hears of each step as it
 * happens and gets one StateChanged at the close, unless the program has ended.
 */
#include "rinkwright/frame/toolkit/window_system.h"

#include <algorithm>

namespace rinkwright::ui {

class WindowSystem::Operation {
public:
    explicit Operation(WindowSystem& system) : system_(system) { ++system_.depth_; }
    ~Operation() {
        // Only the outermost operation cleans up. When a handler run by Dispatch unloads its own
        // window, the depth goes 1, 2, 1, 0, so the window outlives its running handler and is
        // destroyed after Deliver returns.
        if (--system_.depth_ != 0) {
            return;
        }
        system_.unloadedPending_.clear();
        if (system_.observer_ != nullptr && !system_.ended_) {
            system_.observer_->StateChanged();
        }
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    WindowSystem& system_;
};

WindowSystem::WindowSystem(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

void WindowSystem::Register(std::string name, Factory factory) {
    factories_.emplace_back(std::move(name), std::move(factory));
}

Form* WindowSystem::Find(const std::string& name) {
    for (auto& form : loaded_) {
        if (form->Name() == name) {
            return form.get();
        }
    }
    return nullptr;
}

Form& WindowSystem::Load(const std::string& name) {
    if (Form* form = Find(name)) {
        return *form;
    }
    Operation op(*this);
    // If a name was registered twice, the first factory wins.
    auto factory = std::find_if(factories_.begin(), factories_.end(),
                                [&](const auto& f) { return f.first == name; });
    if (factory == factories_.end()) {
        MissingName("window", name);
    }
    // The window joins the list before OnLoad runs, so a lookup or Load of its name from there
    // finds this one instead of building a second.
    loaded_.push_back(factory->second(*this));
    Form& form = *loaded_.back();
    if (observer_ != nullptr) {
        observer_->WindowLoaded(form);
    }
    form.OnLoad();
    return form;
}

void WindowSystem::Show(const std::string& name) {
    if (ended_) {
        return;
    }
    Operation op(*this);
    // OnLoad runs only if the window was not loaded yet, whereas OnActivate runs on every Show,
    // even of a visible window.
    Form& form = Load(name);
    form.visible_ = true;
    if (observer_ != nullptr) {
        observer_->WindowShown(form);
    }
    form.OnActivate();
}

void WindowSystem::Hide(const std::string& name) {
    Form* form = Find(name);
    if (form == nullptr || !form->visible_) {
        return;
    }
    Operation op(*this);
    // The window stays loaded with its state, so a later Show brings it back without OnLoad.
    form->visible_ = false;
    if (observer_ != nullptr) {
        observer_->WindowHidden(*form);
    }
}

void WindowSystem::Unload(const std::string& name) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(),
                           [&](const auto& f) { return f->Name() == name; });
    if (it == loaded_.end()) {
        return;
    }
    Operation op(*this);
    // Taken off the list before OnUnload, so a nested Unload of the same name finds nothing and
    // cannot recurse. Ownership must move out before erase destroys the list entry.
    std::unique_ptr<Form> form = std::move(*it);
    loaded_.erase(it);
    form->OnUnload();
    form->visible_ = false;
    if (observer_ != nullptr) {
        observer_->WindowUnloading(*form);
    }
    unloadedPending_.push_back(std::move(form));
}

void WindowSystem::End() {
    if (ended_) {
        return;
    }
    Operation op(*this);
    // Set first, so that Show and Dispatch do nothing from here on and the closing Operation sends
    // no StateChanged.
    ended_ = true;
    // Goes from the last loaded window to the first, without calling OnUnload.
    while (!loaded_.empty()) {
        std::unique_ptr<Form> form = std::move(loaded_.back());
        loaded_.pop_back();
        form->visible_ = false;
        if (observer_ != nullptr) {
            observer_->WindowUnloading(*form);
        }
        unloadedPending_.push_back(std::move(form));
    }
    if (observer_ != nullptr) {
        observer_->ProgramEnded();
    }
}

void WindowSystem::Dispatch(const std::string& window, const Event& event) {
    Form* form = Find(window);
    if (form == nullptr || !form->visible_ || ended_) {
        return;
    }
    Operation op(*this);
    form->Deliver(event);
}

bool WindowSystem::IsVisible(const std::string& name) {
    const Form* form = Find(name);
    return form != nullptr && form->visible_;
}

std::vector<Form*> WindowSystem::LoadedWindows() {
    // The pointers do not own the windows, so they must not be kept past an Unload.
    std::vector<Form*> forms;
    for (auto& form : loaded_) {
        forms.push_back(form.get());
    }
    return forms;
}

std::vector<std::string> WindowSystem::VisibleWindows() {
    std::vector<std::string> names;
    // Names come in load order, not in the order shown.
    for (auto& form : loaded_) {
        if (form->visible_) {
            names.push_back(form->Name());
        }
    }
    return names;
}

} // namespace rinkwright::ui
