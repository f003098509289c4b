#pragma once

#include "rinkwright/frame/set_files.h"
#include "rinkwright/frame/ui/testing/scripted_dialogs.h"
#include "rinkwright/frame/ui/windows/mainmenu.h"
#include "rinkwright/frame/ui/windows/program.h"
#include "rinkwright/frame/ui/windows/services.h"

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

// Starts the program, clicks the start-up window away and answers the open dialog with
// `keyFile` (nothing: cancel).
std::unique_ptr<Program> StartAndOpen(ScriptedWorld& world,
                                      const std::optional<std::filesystem::path>& keyFile);

} // namespace rinkwright::ui::testing
