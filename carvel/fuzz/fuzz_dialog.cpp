// Fuzzes the capture dialog's flows on a byte buffer: the first byte's low three bits
// pick what the chosen file is called (.ico, .bmp, .dll, .icl or no extension) and which commands
// follow; the rest is the file. Open, select, save as .ico and .bmp, copy, and open
// again over the previous source, with every port scripted or recorded.
#include "carvel/testing/dialog_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    if (size == 0) {
        return 0;
    }
    static const char* const kNames[] = {"in.ico", "in.bmp", "in.dll", "in.icl", "in"};
    const std::uint8_t script = data[0];
    const Bytes file(data + 1, data + size);

    test::Dialog d;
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
