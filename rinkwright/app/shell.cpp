/*
 * Ties the program's window system to Qt widgets and puts its questions to the user as Qt dialogs.
 * Notifications reach Shell as the registered observer; it finds the form's view by name and
 * creates, syncs, shows, hides or detaches it. A dialog call first goes through Refresh to
 * SyncAll, then blocks in a nested event loop until the user answers. The window system must
 * outlive the shell, whose destructor still calls it to unregister.
 */
#include "rinkwright/app/shell.h"

#include "rinkwright/frame/toolkit/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

namespace rinkwright::qt {

Shell::Shell(ui::WindowSystem& system, double dotsPerInch) : system_(system), dpi_(dotsPerInch) {
    system_.SetObserver(this);
}

Shell::~Shell() {
    // Unregistering comes first, so that no notification reaches the shell while its views are
    // being deleted. A view already gone reads as null, and deleting null does nothing.
    system_.SetObserver(nullptr);
    for (const QPointer<FormView>& view : views_) {
        delete view.data();
    }
}

FormView* Shell::View(const QString& window) const {
    // An unknown name gives a null pointer without adding an entry; a view destroyed elsewhere
    // also reads as null.
    return views_.value(window).data();
}

void Shell::SyncAll() {
    for (const QPointer<FormView>& view : views_) {
        if (view) {
            view->Sync();
        }
    }
}

void Shell::WindowLoaded(ui::Form& form) {
    views_.insert(QString::fromStdString(form.Name()), new FormView(form, system_, dpi_));
}

void Shell::WindowShown(ui::Form& form) {
    if (FormView* view = View(QString::fromStdString(form.Name()))) {
        view->Sync();
        view->show();
        view->raise();
        view->activateWindow();
    }
}

void Shell::WindowHidden(ui::Form& form) {
    if (FormView* view = View(QString::fromStdString(form.Name()))) {
        view->hide();
    }
}

void Shell::WindowUnloading(ui::Form& form) {
    const QString name = QString::fromStdString(form.Name());
    if (FormView* view = View(name)) {
        view->Detach();
    }
    // This takes out only the QPointer, not the view itself; from here on View returns null for
    // the name.
    views_.remove(name);
}

void Shell::ProgramEnded() {
    QCoreApplication::exit(0);
}

void QtDialogs::Refresh() {
    // The dialogs can exist before the shell: the program takes them at construction, and the
    // shell needs the program's window system.
    if (shell_ != nullptr) {
        shell_->SyncAll();
    }
}

ui::Answer QtDialogs::Message(const std::string& text, const std::string& title,
                              ui::MessageStyle style) {
    Refresh();
    QMessageBox::Icon icon = QMessageBox::Question;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (style) {
    case ui::MessageStyle::OkStop:
        icon = QMessageBox::Critical;
        break;
    case ui::MessageStyle::OkQuestion:
        break;
    case ui::MessageStyle::OkCancelQuestion:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case ui::MessageStyle::YesNoQuestion:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case ui::MessageStyle::OkInformation:
        icon = QMessageBox::Information;
        break;
    }
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons,
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return ui::Answer::Yes;
    case QMessageBox::No:
        return ui::Answer::No;
    case QMessageBox::Cancel:
        return ui::Answer::Cancel;
    default:
        return style == ui::MessageStyle::OkCancelQuestion ? ui::Answer::Cancel : ui::Answer::Ok;
    case QMessageBox::Ok:
        return ui::Answer::Ok;
    }
}

std::optional<std::string> QtDialogs::AskLine(const std::string& prompt, const std::string& title,
                                              const std::string& defaultAnswer) {
    Refresh();
    bool accepted = false;
    const QString answer = QInputDialog::getText(
        QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(prompt),
        QLineEdit::Normal, QString::fromStdString(defaultAnswer), &accepted);
    // Cancel and an accepted empty line both give an empty string; only the flag tells them apart.
    if (!accepted) {
        return std::nullopt;
    }
    return answer.toStdString();
}

std::optional<std::string> QtDialogs::OpenFile(const std::string& title,
                                               const std::string& pattern) {
    Refresh();
    const QString filter = QString("Database (%1)").arg(QString::fromStdString(pattern));
    const QString chosen = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString::fromStdString(title), openFolder_, filter);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo file(chosen);
    openFolder_ = file.absolutePath();
    return file.absoluteFilePath().toStdString();
}

QString UserDataFolder() {
    // Named after the program alone (no organisation folder), whatever the caller set.
    const QString organisation = QCoreApplication::organizationName();
    // Qt builds the path from this process-wide name too, so it is blanked for the lookup only and
    // put back before returning.
    QCoreApplication::setOrganizationName(QString());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QCoreApplication::setOrganizationName(organisation);
    return folder;
}

void QtBusyPointer::SetBusy(bool busy) {
    // Override cursors form a stack, so each SetBusy(true) needs its own SetBusy(false) before the
    // normal pointer returns.
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

ScreenMetrics PrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    const QSize size = screen != nullptr ? screen->availableSize() : QSize(1280, 1024);
    // Pixels become twips by way of inches: 1920 pixels at 96 dots per inch are 20 inches, or
    // 28800 twips. Without a screen the fallback gives 19200 by 15360.
    return {static_cast<int>(size.width() * ui::TwipsPerInch / dpi),
            static_cast<int>(size.height() * ui::TwipsPerInch / dpi), dpi};
}

} // namespace rinkwright::qt
