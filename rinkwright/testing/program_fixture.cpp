/*
 * Sets up what window tests run on: a temporary folder, a generated league in it, and the editing
 * program started over scripted services. WriteLeague returns the key file that StartEditing then
 * feeds to the open dialog. StartEditing registers the windows through the constructor before the
 * start-up click, since Start loads the front page by name.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/testing/program_fixture.h"

#include "rinkwright/frame/windows/frame_windows.h"
#include "rinkwright/tools/demo_league.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rinkwright::ui::testing {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
    // Shared by all instances and atomic, so two threads never draw the same number.
    static std::atomic<int> counter{0};
    const auto base = fs::temp_directory_path();
    for (;;) {
        path_ = base /
                ("rinkwright-ui-" + std::to_string(std::rand()) + "-" + std::to_string(counter++));
        std::error_code error;
        // True only when the directory was newly made. An unseeded rand repeats its sequence in
        // every process, so another test program may already own the name; the loop then tries the
        // next one.
        if (fs::create_directories(path_, error)) {
            return;
        }
    }
}

TempDirectory::~TempDirectory() {
    std::error_code error;
    // With an error code, a file that cannot be removed is ignored instead of throwing out of the
    // destructor.
    fs::remove_all(path_, error);
}

fs::path WriteLeague(const fs::path& setDirectory, const std::optional<fs::path>& defaultSet,
                     bool upperCase, const std::string& prefix) {
    fs::create_directories(setDirectory);
    if (defaultSet) {
        fs::create_directories(*defaultSet);
    }
    DiskFiles files;
    DemoLeagueOptions options;
    options.prefix = prefix;
    options.gamesPlayed = 10;
    const Status written = WriteDemoLeague(files, setDirectory, options, defaultSet);
    if (!written) {
        std::fprintf(stderr, "demo league: %s\n", written.error().message.c_str());
        std::abort();
    }
    fs::path keyFile = setDirectory / (prefix + "key.db");
    if (upperCase) {
        // The names are collected before any rename, because whether a running directory iterator
        // sees entries added or removed meanwhile is unspecified.
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(setDirectory)) {
            entries.push_back(entry.path());
        }
        for (const fs::path& file : entries) {
            std::string name = file.filename().string();
            // Taken as unsigned char because toupper is undefined for negative values, which a
            // plain char can hold for non-ASCII bytes.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // Through a second name: on a file system that ignores case, a rename that
            // changes only the case may leave the name as it was.
            const fs::path between = setDirectory / (name + ".case");
            // For example, DEMO1key.db goes to DEMO1KEY.DB.case and from there to DEMO1KEY.DB.
            fs::rename(file, between);
            fs::rename(between, setDirectory / name);
        }
        std::string key = prefix + "KEY.DB";
        keyFile = setDirectory / key;
    }
    return keyFile;
}

EditingProgram::EditingProgram(Services& services, int screenWidth, int screenHeight,
                               std::optional<std::string> startupKeyFile)
    : windows_(screenWidth, screenHeight) {
    RegisterFrameWindows(windows_);
    RegisterMainMenu(windows_, services, slots_, menus_, std::move(startupKeyFile));
}

void EditingProgram::Start() {
    windows_.Load(FRONTPG_NAME);
    windows_.Show(FRONTPG_NAME);
}

MAINMENU* EditingProgram::MainMenu() {
    return windows_.FindAs<MAINMENU>(MAINMENU_NAME);
}

std::unique_ptr<EditingProgram> StartEditing(ScriptedWorld& world,
                                             const std::optional<fs::path>& keyFile) {
    auto program = std::make_unique<EditingProgram>(world.services, 19200, 14400);
    // Queues the dialog's answer before it starts the program and clicks, so the answer is ready
    // when the open dialog asks. An empty `keyFile` cancels the dialog, and the program is still
    // returned.
    ClickThroughStartUp(world, *program, keyFile);
    return program;
}

} // namespace rinkwright::ui::testing
