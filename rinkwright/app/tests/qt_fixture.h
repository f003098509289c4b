// The whole program over a generated league in a temporary folder, shown through the real
// Qt views. A Qt test derives from it and calls these from its own init and cleanup slots.
#pragma once

#include "rinkwright/app/shell.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <QObject>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>

namespace rinkwright::qt::testing {

class QtProgramFixture : public QObject {
protected:
    // The league only, so that a test can reshape a team before the program starts.
    void WriteLeague() {
        dir = std::make_unique<ui::testing::TempDirectory>();
        keyFile = ui::testing::WriteLeague(dir->Path(), std::nullopt);
    }
    // The program on the league written, its windows shown; the start-up window is up.
    void StartProgram() {
        world = std::make_unique<ui::testing::ScriptedWorld>();
        program = std::make_unique<ui::Program>(world->services, 19200, 14400, keyFile.string());
        shell = std::make_unique<qt::Shell>(program->Windows(), 96.0);
        program->Start();
    }
    // A click on the start-up window brings up the main window.
    void ClickPastStartUp() {
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
    }
    // The usual start: the main window up on the generated league.
    void OpenMainWindow() {
        WriteLeague();
        StartProgram();
        ClickPastStartUp();
    }
    // The views go before the program they show, the program before its world.
    void StopProgram() {
        shell.reset();
        program.reset();
        world.reset();
        dir.reset();
    }

    std::unique_ptr<ui::testing::TempDirectory> dir;
    std::filesystem::path keyFile;
    std::unique_ptr<ui::testing::ScriptedWorld> world;
    std::unique_ptr<ui::Program> program;
    std::unique_ptr<qt::Shell> shell;
};

} // namespace rinkwright::qt::testing
