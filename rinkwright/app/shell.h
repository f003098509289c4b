#pragma once

#include "rinkwright/app/form_view.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/frame/toolkit/window_system.h"

#include <QHash>
#include <QPointer>
#include <QString>

namespace rinkwright::qt {

// Keeps one FormView per loaded window and mirrors the window system into Qt: views are
// created on load, shown and hidden with their windows, synced after every operation and
// dropped on unload.
class Shell final : public ui::WindowObserver {
public:
    Shell(ui::WindowSystem& system, double dotsPerInch);
    ~Shell() override;

    FormView* View(const QString& window) const;
    void SyncAll();

    void WindowLoaded(ui::Form& form) override;
    void WindowShown(ui::Form& form) override;
    void WindowHidden(ui::Form& form) override;
    void WindowUnloading(ui::Form& form) override;
    void StateChanged() override { SyncAll(); }
    void ProgramEnded() override;

private:
    ui::WindowSystem& system_;
    double dpi_;
    QHash<QString, QPointer<FormView>> views_;
};

// The dialogs as Qt message boxes, input dialogs and the file dialog. Before a dialog
// opens, the windows are brought up to date, so the user sees what the question is about.
class QtDialogs final : public ui::Dialogs {
public:
    explicit QtDialogs(Shell* shell = nullptr) : shell_(shell) {}
    void SetShell(Shell* shell) { shell_ = shell; }
    // The folder the open dialog starts in until the user picks a file; after that it
    // starts where the last file was picked, for as long as the program runs.
    void SetOpenFolder(const QString& folder) { openFolder_ = folder; }
    const QString& OpenFolder() const { return openFolder_; }

    ui::Answer Message(const std::string& text, const std::string& title,
                       ui::MessageStyle style) override;
    std::optional<std::string> OpenFile(const std::string& title,
                                        const std::string& pattern) override;

protected:
    std::optional<std::string> AskLine(const std::string& prompt, const std::string& title,
                                       const std::string& defaultAnswer) override;

private:
    void Refresh();
    Shell* shell_;
    QString openFolder_;
};

// The user's data folder of the program ($XDG_DATA_HOME/rinkwright, on Windows the local
// application-data folder), where the first start puts a demo league.
QString UserDataFolder();

class QtBusyPointer final : public ui::BusyPointer {
public:
    void SetBusy(bool busy) override;
};

// The screen's size in twips and its DPI, from the primary screen.
struct ScreenMetrics {
    int widthTwips;
    int heightTwips;
    double dotsPerInch;
};
ScreenMetrics PrimaryScreen();

} // namespace rinkwright::qt
