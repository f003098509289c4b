// The capture dialog: which file is the source, what the list, the preview and the
// buttons show, and the open, save, copy and About commands.
#pragma once

#include "carvel/app/dialog_ports.h"
#include "carvel/app/dialog_template.h"
#include "carvel/app/icon_list.h"
#include "carvel/app/skin_button.h"
#include "carvel/formats/icon_set.h"
#include "carvel/formats/messages.h"
#include "carvel/formats/module.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace carvel {

inline constexpr const char* kOpenFilter =
    "资源文件(*.ICO,*.BMP,*.EXE,*.DLL,*.ICL)|*.ICO;*.BMP;*.EXE;*.DLL;*.ICL||";
inline constexpr const char* kSaveFilter = "图标文件(*.ICO)|*.ICO|位图文件(*.BMP)|*.BMP||";
inline constexpr const char* kDefaultExtension = "ICO";
inline constexpr const char* kErrorCaption = "错误";
inline constexpr const char* kAboutMenuText = "关于 Carvel(&A)...";

inline constexpr const char* kModuleNotLoadable = "文件载入错误，必须是WIN32的文件!";
inline constexpr const char* kEnumerationFailed = "列举图标资源名时出错!";
inline constexpr const char* kNoIconInFile = "此文件中没有图标资源!";
inline constexpr const char* kNothingToSave = "没有可保存的图标资源!";
inline constexpr const char* kNothingToCopy = "没有可复制的图标资源!";

enum class SourceKind { IconFile, BitmapFile, Module };

// The text after the last '.' of the file name (not of a directory), lower case.
std::string LowerExtension(const std::string& path);
// "ico" and "bmp" name icon and bitmap files; every other extension, or none, is
// browsed as a module.
SourceKind SourceKindOf(const std::string& lowerExtension);
// A file name typed without extension gets the default one.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

struct MenuItem {
    unsigned id = 0; // 0 for a separator
    std::string text;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

struct ButtonSlot {
    int id = 0;
    std::string caption;
    bool enabled = true;
    CSkinButton skin;
};

struct CaptureDlgPorts {
    IFileDialogs& files;
    IMessageSink& messages;
    IClipboard& clipboard;
    IPngDecoder* png = nullptr;
    IAboutLauncher& about;
    IWaitCursor& wait;
    IBitmapResources& bitmaps;
};

struct CaptureDlgOptions {
    // The dialog accepts 32-bit modules only; the command line also reads 16-bit ones.
    bool accept16BitModules = false;
    // A headless caller (the command line) has no preview to paint, and rebuilds groups
    // from the module it already holds instead of loading the file again for each one.
    bool paintPreview = true;
    bool reuseOpenModule = false;
};

class CCaptureDlg {
public:
    CCaptureDlg(CaptureDlgPorts ports, FontMetrics font, CaptureDlgOptions options = {});
    ~CCaptureDlg();
    CCaptureDlg(const CCaptureDlg&) = delete;
    CCaptureDlg& operator=(const CCaptureDlg&) = delete;

    void OnInitDialog();
    void OnOK();
    void OnSaveIcon();
    void OnCopyIcon();
    void OnAboutButton();
    void OnSysCommand(unsigned id);
    void OnSelChangeIconList(int index);
    // The repaint after an open or a selection change: refreshes a module's preview.
    void OnPaint();
    void OnDestroy();

    // The set that save and copy work on at this moment: for a module source, the
    // selected group read anew (replacing the current set). Null when there is none.
    IconSet* PrepareCommandSet();

    const DialogTemplate& Template() const { return CaptureTemplate(); }
    const std::string& Caption() const { return Template().caption; }
    ListItems Items() const { return list_.Items(); }
    int Selection() const { return selection_; }
    const std::optional<RgbaImage>& Preview() const { return preview_; }
    const ButtonSlot& Button(int id) const;
    bool IsEnabled(int id) const { return Button(id).enabled; }
    const std::vector<MenuItem>& SystemMenu() const { return systemMenu_; }
    const IconSet* CurrentSet() const { return current_.get(); }
    bool HasModule() const { return module_ != nullptr; }
    // The module the list was built from, while it stays open; null otherwise.
    ModuleFile* Module() { return module_.get(); }
    const std::string& OpenPath() const { return openPath_; }
    const std::string& OpenExtension() const { return openExtension_; }
    const std::string& SavePath() const { return savePath_; }
    const std::string& SaveExtension() const { return saveExtension_; }
    SourceKind Source() const { return SourceKindOf(openExtension_); }

private:
    ButtonSlot& MutableButton(int id);
    void SetCommandsEnabled(bool enabled);
    bool OpenModuleSource();
    void Error(const std::string& text);

    CaptureDlgPorts ports_;
    FontMetrics font_;
    CaptureDlgOptions options_;
    std::unique_ptr<IconSet> current_;
    std::unique_ptr<ModuleFile> module_;
    std::string openPath_;
    std::string openExtension_;
    std::string savePath_;
    std::string saveExtension_;
    std::array<ButtonSlot, 5> buttons_;
    SortedIconList list_;
    int selection_ = -1;
    std::optional<RgbaImage> preview_;
    std::vector<MenuItem> systemMenu_;
};

} // namespace carvel
