/*
 * Drives the capture dialog as a user would: a helper queues the answer for the file dialog, then
 * calls the command handler that asks for it. The answer has to be queued first, because an empty
 * queue counts as a cancel.
 */
#include "carvel/testing/dialog_fixture.h"

#include <gtest/gtest.h>

namespace carvel::test {

Dialog::Dialog(IPngDecoder* pngDecoder) : png(pngDecoder) {
    // Five frames of 55 pixels make a strip 275 wide. It is set before OnInitDialog so that
    // bitmaps requested there find it.
    bitmaps.strip = MakeStrip(55, 22, {0xC0C0C0, 0xA0A0A0, 0x808080, 0xE0E0E0, 0xFFFFFF});
    dlg.OnInitDialog();
}

std::string Dialog::Put(const std::string& name, const Bytes& bytes) {
    WriteWholeFile(dir / name, bytes);
    return (dir / name).string();
}

void Dialog::Open(const std::optional<std::string>& path) {
    files.openAnswers.push_back(path);
    dlg.OnOK();
}

std::string Dialog::Open(const std::string& name, const Bytes& bytes) {
    const std::string path = Put(name, bytes);
    Open(std::optional<std::string>(path));
    return path;
}

void Dialog::Save(const std::optional<std::string>& path) {
    files.saveAnswers.push_back(path);
    dlg.OnSaveIcon();
}

Bytes Dialog::SaveIco(const std::string& name) {
    Save((dir / name).string());
    return ReadWholeFile(dir / name);
}

std::vector<std::string> Dialog::Texts() const {
    std::vector<std::string> texts;
    for (const auto& item : dlg.Items()) {
        texts.push_back(item.text);
    }
    return texts;
}

bool Dialog::CommandsEnabled() const {
    // A mismatch fails the test but does not stop it; the state of save is returned.
    EXPECT_EQ(dlg.IsEnabled(IDC_SAVE_ICON), dlg.IsEnabled(IDC_COPY_ICON));
    return dlg.IsEnabled(IDC_SAVE_ICON);
}

} // namespace carvel::test
