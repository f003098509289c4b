#pragma once

#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/toolkit/window_system.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QMenuBar;
class QAction;
class QMenu;

namespace rinkwright::qt {

// The set's names are single-byte Windows-1252 text; the views show them as Unicode.
QString FromWindows1252(const std::string& text);
// What the user typed, as the logic holds text; characters without a byte are left out.
std::string ToWindows1252(const QString& text);

// One top-level window drawn from a Form: real widgets named after the controls, laid out
// from twips at the screen's DPI. It mirrors the form after every event (Sync) and
// forwards what the user does to the window system; it decides nothing.
class FormView final : public QWidget {
    Q_OBJECT
public:
    FormView(ui::Form& form, ui::WindowSystem& system, double dotsPerInch);

    void Sync();
    // The form is about to be destroyed: the view stops reading it and goes away.
    void Detach();
    QWidget* ClientArea() const { return client_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void BuildMenu();
    QWidget* MakeWidget(const ui::Control& control, QWidget* parent);
    void SyncControl(const ui::Control& control, QWidget* widget);
    void SyncMenu();
    void Send(const ui::Event& event);
    int Px(int twips) const;

    ui::Form* form_;
    ui::WindowSystem& system_;
    double dpi_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    bool syncing_ = false;
};

} // namespace rinkwright::qt
