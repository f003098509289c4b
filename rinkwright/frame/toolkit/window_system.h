#pragma once

#include "rinkwright/frame/toolkit/form.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rinkwright::ui {

// What the views need to hear of: windows coming and going, and that the state of the
// loaded windows may have changed (after every event, load, show, hide or unload).
class WindowObserver {
public:
    virtual ~WindowObserver() = default;
    virtual void WindowLoaded(Form&) {}
    virtual void WindowShown(Form&) {}
    virtual void WindowHidden(Form&) {}
    virtual void WindowUnloading(Form&) {}
    virtual void StateChanged() {}
    virtual void ProgramEnded() {}
};

// Loads, shows, hides and unloads the program's windows by name. Show makes a window
// visible and then runs its activation handler, every time it is called and only then.
// A window unloaded from inside one of its own handlers is destroyed after the handler
// has returned, so that the handler can go on to show the next window.
class WindowSystem {
public:
    using Factory = std::function<std::unique_ptr<Form>(WindowSystem&)>;

    // The screen in twips; the windows centre themselves on it.
    WindowSystem(int screenWidth, int screenHeight);

    void Register(std::string name, Factory factory);
    void SetObserver(WindowObserver* observer) { observer_ = observer; }

    Form& Load(const std::string& name); // a loaded window stays as it is
    void Show(const std::string& name);  // loads first if needed
    void Hide(const std::string& name);
    void Unload(const std::string& name);
    // Ends the program: every window is unloaded without running further handlers.
    void End();

    // Routes a user event to a loaded window; ignored for one that is not loaded.
    void Dispatch(const std::string& window, const Event& event);

    Form* Find(const std::string& name);
    template <class W> W* FindAs(const std::string& name) { return dynamic_cast<W*>(Find(name)); }
    bool IsLoaded(const std::string& name) { return Find(name) != nullptr; }
    bool IsVisible(const std::string& name);
    std::vector<Form*> LoadedWindows();
    std::vector<std::string> VisibleWindows();
    bool Ended() const { return ended_; }

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

private:
    class Operation; // batches the observer's StateChanged and the deferred destruction
    friend class Operation;

    std::vector<std::pair<std::string, Factory>> factories_;
    std::vector<std::unique_ptr<Form>> loaded_;
    std::vector<std::unique_ptr<Form>> unloadedPending_;
    WindowObserver* observer_ = nullptr;
    int depth_ = 0;
    bool ended_ = false;
    int screenWidth_;
    int screenHeight_;
};

} // namespace rinkwright::ui
