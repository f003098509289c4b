// What the capture dialog asks of the world besides message boxes, clipboard and PNG
// decoding: the file dialogs, the About box, the wait cursor and its bitmap resources.
// The Qt layer implements them; tests script them.
#pragma once

#include "carvel/images/platform.h"

#include <optional>
#include <string>

namespace carvel {

// Filters come in the "description|patterns|...||" form; patterns are separated by ';'.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen full path, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> AskOpenPath(const std::string& filter,
                                                   const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> AskSavePath(const std::string& filter,
                                                   const std::string& defaultExtension) = 0;
};

class IAboutLauncher {
public:
    virtual ~IAboutLauncher() = default;
    // Shows the About box modally and returns when it is closed.
    virtual void ShowAboutBox() = 0;
};

class IWaitCursor {
public:
    virtual ~IWaitCursor() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// The program's bitmap resources, decoded.
class IBitmapResources {
public:
    virtual ~IBitmapResources() = default;
    virtual std::optional<RgbaImage> LoadBitmap(int id) = 0;
};

} // namespace carvel
