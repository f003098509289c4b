// Fuzzes the capture dialog's flows on a byte buffer: the first byte's low three bits
// pick what the chosen file is called (.ico, .bmp, .dll, .icl or no extension) and which commands
// follow; the rest is the file. Open, select, save as .ico and .bmp, copy, and open
// again over the previous source, with every port scripted or recorded. Each input
// gets a dialog of its own, so that no input depends on the ones before it.
#include "carvel/testing/dialog_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Saves make their file and its name durable (fsync): on a disk that costs far more
// than the whole rest of an input. A folder in memory, where there is one, keeps the
// same calls cheap.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    if (size == 0) {
        return 0;
    }
    static const char* const kNames[] = {"in.ico", "in.bmp", "in.dll", "in.icl", "in"};
    const std::uint8_t script = data[0];
    const Bytes file(data + 1, data + size);

    test::Dialog d(nullptr, FolderParent());
    d.Open(kNames[(script & 7) % 5], file);
    const int items = static_cast<int>(d.dlg.Items().size());
    if ((script & 0x08) != 0 && items > 1) {
        d.dlg.OnSelChangeIconList(items - 1);
    }
    if ((script & 0x10) != 0) {
        d.Save(d.Put("out.ico", {}));
        d.Save((d.dir / "out.bmp").string());
    }
    if ((script & 0x20) != 0) {
        d.dlg.OnCopyIcon();
    }
    if ((script & 0x40) != 0) {
        // A second open over the first: its source and set are replaced.
        d.Open(kNames[(script >> 3) % 5], file);
        d.dlg.OnCopyIcon();
    }
    // A listed item is selected and the commands are on; nothing listed leaves none.
    if (!d.dlg.Items().empty() && (d.dlg.Selection() < 0 || !d.CommandsEnabled())) {
        std::abort();
    }
    d.dlg.OnDestroy();
    return 0;
}
