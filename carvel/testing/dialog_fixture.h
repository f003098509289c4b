// The capture dialog wired to scripted and recording stand-ins, initialised, with a
// temporary folder for the files it opens and saves: the one setup every dialog test
// starts from.
#pragma once

#include "carvel/app/capture_dlg.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/recording_clipboard.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <optional>
#include <string>
#include <vector>

namespace carvel::test {

struct Dialog {
    RecordingMessages messages;
    ScriptedFileDialogs files;
    RecordingClipboard clipboard;
    CountingAbout about;
    CountingWaitCursor wait;
    FixedBitmaps bitmaps;
    TempDir dir;
    IPngDecoder* png = nullptr;
    CCaptureDlg dlg{{files, messages, clipboard, png, about, wait, bitmaps}, {6, 12}};

    // Skins every button from a five-frame strip, then runs OnInitDialog. PNG images
    // go through `pngDecoder` (none by default).
    explicit Dialog(IPngDecoder* pngDecoder = nullptr);

    // Writes a file into the folder and gives its path.
    std::string Put(const std::string& name, const Bytes& bytes);
    // Answers the open dialog with `path` (nothing cancels) and opens.
    void Open(const std::optional<std::string>& path);
    // Writes a file into the folder and opens it; gives its path.
    std::string Open(const std::string& name, const Bytes& bytes);
    // Answers the save dialog with `path` (nothing cancels) and saves.
    void Save(const std::optional<std::string>& path);
    // Saves under `name` in the folder and gives what was written there.
    Bytes SaveIco(const std::string& name);

    std::vector<std::string> Texts() const;
    // Save and copy are enabled and disabled together.
    bool CommandsEnabled() const;
};

} // namespace carvel::test
