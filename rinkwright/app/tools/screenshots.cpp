// rinkwright-screenshots OUTDIR: starts the program on a generated league and saves
// pictures of FRONTPG, MAINMENU (as opened, with a skater and with a goalie shown, and in
// trade mode, empty and with a pending trade), ABOUT, STATS and TEAMSTAT (a day of the
// schedule, each conference's standings), the injury report after a league run and the
// three views of the lines editor as OUTDIR/rinkwright-*.png.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/app/program/program.h"
#include "rinkwright/app/shell.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/random.h"
#include "rinkwright/tools/demo_league.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <string>

namespace {

bool Save(rinkwright::qt::Shell& shell, const char* window, const QString& path) {
    rinkwright::qt::FormView* view = shell.View(window);
    if (view == nullptr) {
        std::fprintf(stderr, "%s is not loaded\n", window);
        return false;
    }
    QApplication::processEvents();
    return view->grab().save(path);
}

// Nobody is there to answer: every question is answered Yes, every prompt cancelled, and
// what a box would have said goes to stderr.
class AnsweringDialogs final : public rinkwright::ui::MessageOnlyDialogs {
public:
    rinkwright::ui::Answer Message(const std::string& text, const std::string& title,
                                   rinkwright::ui::MessageStyle style) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return style == rinkwright::ui::MessageStyle::YesNoQuestion ? rinkwright::ui::Answer::Yes
                                                                    : rinkwright::ui::Answer::Ok;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rinkwright-screenshots OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir league;
    rinkwright::DiskFiles files;
    rinkwright::DemoLeagueOptions options;
    options.gamesPlayed = 20;
    if (!rinkwright::WriteDemoLeague(files, league.path().toStdString(), options)) {
        std::fprintf(stderr, "could not write the demo league\n");
        return 1;
    }
    const std::string keyFile = league.filePath("DEMO1key.db").toStdString();

    AnsweringDialogs dialogs;
    rinkwright::qt::QtBusyPointer pointer;
    rinkwright::ui::MersenneRandom random;
    rinkwright::ui::SystemClock clock;
    rinkwright::ui::Services services{dialogs, pointer, random, clock, files};
    const rinkwright::qt::ScreenMetrics screen = rinkwright::qt::PrimaryScreen();
    rinkwright::ui::Program program(services, screen.widthTwips, screen.heightTwips, keyFile);
    rinkwright::qt::Shell shell(program.Windows(), screen.dotsPerInch);

    program.Start();
    bool ok = Save(shell, "FRONTPG", out + "/rinkwright-frontpg.png");
    program.Windows().Dispatch("FRONTPG", rinkwright::ui::ClickOn(""));
    ok = Save(shell, "MAINMENU", out + "/rinkwright-mainmenu.png") && ok;
    // Boston: a team with retired numbers, so a picture may show the notice as well.
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::ClickOn("Combo1", 1));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::ClickOn("List1", 2));
    ok = Save(shell, "MAINMENU", out + "/rinkwright-skater.png") && ok;
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::ClickOn("List1", 25));
    ok = Save(shell, "MAINMENU", out + "/rinkwright-goalie.png") && ok;
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("Option_Trade"));
    ok = Save(shell, "MAINMENU", out + "/rinkwright-mainmenu-trade.png") && ok;
    // A pending trade: two own players and one of the partner's in the outgoing lists.
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::ClickOn("List1", 3));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::ClickOn("List1", 14));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::ClickOn("List2", 8));
    ok = Save(shell, "MAINMENU", out + "/rinkwright-trade-pending.png") && ok;
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("Option_Editor"));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("About_the_editor"));
    ok = Save(shell, "ABOUT", out + "/rinkwright-about.png") && ok;
    program.Windows().Dispatch("ABOUT", rinkwright::ui::ClickOn(""));
    // Boston's statistics as the season stands, then the standings of both conferences
    // and the latest day of the schedule.
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("View_Stats"));
    ok = Save(shell, "STATS", out + "/rinkwright-stats.png") && ok;
    program.Windows().Dispatch("STATS", rinkwright::ui::MenuCommand("Main_Menu"));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("View_Standings"));
    // One step left from the current game: the last day with results.
    if (const auto* standings = program.Windows().Find("TEAMSTAT")) {
        rinkwright::ui::Event step = rinkwright::ui::TextChanged("HScroll1", {});
        step.index = standings->Ctl("HScroll1").value - 1;
        program.Windows().Dispatch("TEAMSTAT", step);
    }
    ok = Save(shell, "TEAMSTAT", out + "/rinkwright-schedule.png") && ok;
    program.Windows().Dispatch("TEAMSTAT", rinkwright::ui::MenuCommand("View_Eastern"));
    ok = Save(shell, "TEAMSTAT", out + "/rinkwright-standings-east.png") && ok;
    program.Windows().Dispatch("TEAMSTAT", rinkwright::ui::MenuCommand("View_Western"));
    ok = Save(shell, "TEAMSTAT", out + "/rinkwright-standings-west.png") && ok;
    program.Windows().Dispatch("TEAMSTAT", rinkwright::ui::MenuCommand("Main_Menu"));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("Auto_Select"));
    ok = Save(shell, "INJURY", out + "/rinkwright-injuries.png") && ok;
    program.Windows().Dispatch("INJURY", rinkwright::ui::MenuCommand("Main_Menu"));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("View_Lines"));
    // A defenceman chosen, ready to be put on a panel.
    program.Windows().Dispatch("EDITOR", rinkwright::ui::ClickOn("Combo2", 0));
    ok = Save(shell, "EDITOR", out + "/rinkwright-lines-even.png") && ok;
    program.Windows().Dispatch("EDITOR", rinkwright::ui::MenuCommand("Lines_PP"));
    ok = Save(shell, "EDITOR", out + "/rinkwright-lines-pp.png") && ok;
    program.Windows().Dispatch("EDITOR", rinkwright::ui::MenuCommand("Lines_SH"));
    // The second extra attacker taken off: an empty panel is inset.
    program.Windows().Dispatch("EDITOR", rinkwright::ui::MenuCommand("Option_Selection"));
    program.Windows().Dispatch("EDITOR", rinkwright::ui::ClickOn("Panel3D38"));
    ok = Save(shell, "EDITOR", out + "/rinkwright-lines-sh.png") && ok;
    program.Windows().Dispatch("EDITOR", rinkwright::ui::MenuCommand("Cancel"));
    program.Windows().Dispatch("MAINMENU", rinkwright::ui::MenuCommand("Quit"));
    return ok ? 0 : 1;
}
