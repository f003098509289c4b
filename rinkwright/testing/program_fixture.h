#pragma once

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rinkwright::ui::testing {

// A fresh temporary directory, removed with everything in it at the end.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Scripted stand-ins for everything outside, the real file system, and the program on
// top of them.
struct ScriptedWorld {
    ScriptedDialogs dialogs;
    CountingPointer pointer;
    ScriptedRandom random;
    FixedClock clock{45296789};
    DiskFiles files;
    Services services{dialogs, pointer, random, clock, files};
};

// Writes a generated demo league: the set as `prefix` + "key.db" ... into `setDirectory`
// and, when given, the same league as a default set into `defaultSet`. With `upperCase`
// the set's names are spelled as the game wrote them, ABCDEKEY.DB. Returns the key file.
std::filesystem::path WriteLeague(const std::filesystem::path& setDirectory,
                                  const std::optional<std::filesystem::path>& defaultSet,
                                  bool upperCase = false, const std::string& prefix = "DEMO1");

// The program as far as editing reaches: FRONTPG, MAINMENU and ABOUT, without the season
// tools and the statistics. Handlers for MAINMENU's items can be registered in Menus()
// before MAINMENU is loaded, as the higher subsystems do.
class EditingProgram {
public:
    EditingProgram(Services& services, int screenWidth, int screenHeight,
                   std::optional<std::string> startupKeyFile = std::nullopt);

    void Start();

    WindowSystem& Windows() { return windows_; }
    SharedSlots& Slots() { return slots_; }
    MenuHandlers& Menus() { return menus_; }
    MAINMENU* MainMenu();

private:
    WindowSystem windows_;
    SharedSlots slots_;
    MenuHandlers menus_;
};

// Starts `program`, clicks the start-up window away and answers the open dialog with
// `keyFile` (nothing: cancel).
template <class P>
void ClickThroughStartUp(ScriptedWorld& world, P& program,
                         const std::optional<std::filesystem::path>& keyFile) {
    world.dialogs.QueueFile(keyFile ? std::optional<std::string>(keyFile->string()) : std::nullopt);
    program.Start();
    program.Windows().Dispatch(FRONTPG_NAME, ClickOn(""));
}

// The editing part of the program, started and opened on `keyFile`.
std::unique_ptr<EditingProgram> StartEditing(ScriptedWorld& world,
                                             const std::optional<std::filesystem::path>& keyFile);

} // namespace rinkwright::ui::testing
