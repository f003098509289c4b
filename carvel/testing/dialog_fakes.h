// Scripted stand-ins for the capture dialog's own ports (file dialogs, About box, wait
// cursor, skin bitmaps), and small icon and bitmap files built in code. Message boxes and
// the clipboard are recorded by recording_messages.h and recording_clipboard.h.
#pragma once

#include "carvel/app/dialog_ports.h"
#include "carvel/images/platform.h"
#include "carvel/io/little_endian.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace carvel::test {

// Answers each dialog with the next queued path; an empty queue or nullopt cancels.
class ScriptedFileDialogs : public IFileDialogs {
public:
    std::optional<std::string> AskOpenPath(const std::string& filter,
                                           const std::string& defaultExtension) override {
        openFilter = filter;
        openDefault = defaultExtension;
        return Next(openAnswers);
    }
    std::optional<std::string> AskSavePath(const std::string& filter,
                                           const std::string& defaultExtension) override {
        saveFilter = filter;
        saveDefault = defaultExtension;
        return Next(saveAnswers);
    }

    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::string openFilter, openDefault, saveFilter, saveDefault;

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

class CountingAbout : public IAboutLauncher {
public:
    void ShowAboutBox() override { ++shown; }
    int shown = 0;
};

class CountingWaitCursor : public IWaitCursor {
public:
    void Begin() override { ++depth, ++begun; }
    void End() override { --depth; }
    int depth = 0;
    int begun = 0;
};

class FixedBitmaps : public IBitmapResources {
public:
    std::optional<RgbaImage> LoadBitmap(int id) override {
        requested.push_back(id);
        return strip;
    }
    std::optional<RgbaImage> strip;
    std::vector<int> requested;
};

// A strip of `frames` frames, each filled with one colour (0x00RRGGBB) of `colours`.
RgbaImage MakeStrip(int frameWidth, int height, const std::vector<std::uint32_t>& colours);

// A 32-bit icon image block: colour rows filled with `argb`, mask rows clear.
Bytes MakeIconImageBlock(std::uint32_t width, std::uint32_t height, std::uint32_t argb);
// An .ICO file of the given blocks, each block's directory entry taken from its header.
Bytes MakeIcoFile(const std::vector<Bytes>& blocks);
// A 24-bit bottom-up .BMP of one colour.
Bytes MakeBmpFile(std::int32_t width, std::int32_t height, std::uint32_t rgb);

Bytes ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace carvel::test
