// Fuzzes the capture dialog's flows on a byte buffer: the first byte's low three bits
// pick what the chosen file is called (.ico, .bmp, .dll, .icl or no extension) and which commands
// follow; the rest is the file. Open, select, save as .ico and .bmp, copy, and open
// again over the previous source, with every port scripted or recorded. Each input
// gets a dialog of its own, so that no input depends on the ones before it.
#include "carvel/app/capture_dlg.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/recording_clipboard.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kNames[] = {"in.ico", "in.bmp", "in.dll", "in.icl", "in"};

// Saves make their file and its name durable (fsync): on a disk that costs far more
// than the whole rest of an input, so the inputs' folders are made in memory where
// there is room for them.
const std::filesystem::path& FolderParent() {
    static const std::filesystem::path parent = [] {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        return std::filesystem::is_directory(memory, error)
                   ? memory
                   : std::filesystem::temp_directory_path();
    }();
    return parent;
}

// The dialog with its stand-ins. The skin strip is left out: the button faces are the
// same for every input (they depend on the strip and the button size alone, and have
// tests of their own), and none of the flows here looks at them.
struct Session {
    Session() { dlg.OnInitDialog(); }

    void Open(const char* name, const carvel::Bytes& bytes) {
        const std::string path = (folder / name).string();
        carvel::test::WriteWholeFile(path, bytes);
        files.openAnswers.emplace_back(path);
        dlg.OnOK();
    }
    void Save(const std::string& path) {
        files.saveAnswers.emplace_back(path);
        dlg.OnSaveIcon();
    }

    carvel::test::TempDir folder{FolderParent()};
    carvel::test::RecordingMessages messages;
    carvel::test::ScriptedFileDialogs files;
    carvel::test::RecordingClipboard clipboard;
    carvel::test::CountingAbout about;
    carvel::test::CountingWaitCursor wait;
    carvel::test::FixedBitmaps bitmaps;
    carvel::CCaptureDlg dlg{{files, messages, clipboard, nullptr, about, wait, bitmaps}, {6, 12}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    if (size == 0) {
        return 0;
    }
    const std::uint8_t script = data[0];
    const Bytes file(data + 1, data + size);

    Session d;
    const test::TempDir& folder = d.folder;
    d.Open(kNames[(script & 7) % 5], file);
    const int items = static_cast<int>(d.dlg.Items().size());
    if ((script & 0x08) != 0 && items > 1) {
        d.dlg.OnSelChangeIconList(items - 1);
    }
    if ((script & 0x10) != 0) {
        // Over a file that is there, then under a new name.
        test::WriteWholeFile(folder / "out.ico", {});
        d.Save((folder / "out.ico").string());
        d.Save((folder / "out.bmp").string());
    }
    if ((script & 0x20) != 0) {
        d.dlg.OnCopyIcon();
    }
    if ((script & 0x40) != 0) {
        // A second open over the first: its source and set are replaced.
        d.Open(kNames[(script >> 3) % 5], file);
        d.dlg.OnCopyIcon();
    }
    // A listed item is selected and the commands are on (save and copy together);
    // nothing listed leaves none.
    if (d.dlg.IsEnabled(IDC_SAVE_ICON) != d.dlg.IsEnabled(IDC_COPY_ICON) ||
        (!d.dlg.Items().empty() && (d.dlg.Selection() < 0 || !d.dlg.IsEnabled(IDC_SAVE_ICON)))) {
        std::abort();
    }
    d.dlg.OnDestroy();
    return 0;
}
