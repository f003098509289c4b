// The capture dialog: which file is the source, what the list, the preview and the
// buttons show, and the open, save, copy and About commands.
#pragma once

#include "carvel/app/dialog_ports.h"
#include "carvel/app/dialog_template.h"
#include "carvel/app/skin_button.h"
#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"
#include "carvel/sources/icon_source.h"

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

inline constexpr const char* kNoIconInFile = "此文件中没有图标资源!";
inline constexpr const char* kNothingToSave = "没有可保存的图标资源!";
inline constexpr const char* kNothingToCopy = "没有可复制的图标资源!";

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

class CCaptureDlg {
public:
    CCaptureDlg(CaptureDlgPorts ports, FontMetrics font);
    ~CCaptureDlg();
    CCaptureDlg(const CCaptureDlg&) = delete;
    CCaptureDlg& operator=(const CCaptureDlg&) = delete;

    void OnInitDialog();
    void OnOK();
    // The open of "抓取图标" for a file chosen elsewhere (the desktop's "Open with"):
    // the same messages, list, preview and buttons as if the open dialog had given
    // `path`.
    void OpenChosenFile(const std::string& path);
    void OnSaveIcon();
    void OnCopyIcon();
    void OnAboutButton();
    void OnSysCommand(unsigned id);
    void OnSelChangeIconList(int index);
    // The repaint after an open or a selection change: refreshes a module's preview.
    void OnPaint();
    void OnDestroy();

    const DialogTemplate& Template() const { return CaptureTemplate(); }
    const std::string& Caption() const { return Template().caption; }
    ListItems Items() const;
    int Selection() const { return selection_; }
    const std::optional<RgbaImage>& Preview() const { return preview_; }
    const ButtonSlot& Button(int id) const;
    bool IsEnabled(int id) const { return Button(id).enabled; }
    const std::vector<MenuItem>& SystemMenu() const { return systemMenu_; }
    const IconSet* CurrentSet() const { return current_.get(); }
    // Whether a module is loaded for browsing (the dialog refuses 16-bit ones).
    bool HasModule() const { return source_ != nullptr && source_->IsModule(); }
    const std::string& OpenPath() const { return openPath_; }
    const std::string& OpenExtension() const { return openExtension_; }
    const std::string& SavePath() const { return savePath_; }
    const std::string& SaveExtension() const { return saveExtension_; }
    SourceKind Source() const { return SourceKindOf(openExtension_); }

private:
    ButtonSlot& MutableButton(int id);
    void SetCommandsEnabled(bool enabled);
    // The set that save and copy work on at this moment: for a module source, the
    // selected group read anew (replacing the current set). Null when there is none.
    IconSet* PrepareCommandSet();
    const ListItem* SelectedItem() const;
    int ItemCount() const { return source_ ? source_->Count() : 0; }
    void Error(const std::string& text);

    CaptureDlgPorts ports_;
    FontMetrics font_;
    std::unique_ptr<IconSet> current_;
    // What the last open gave: the list's items and, for a module, the module kept
    // loaded while it is the source. Null before the first open and after a failed one.
    std::unique_ptr<IconSource> source_;
    std::string openPath_;
    std::string openExtension_;
    std::string savePath_;
    std::string saveExtension_;
    std::array<ButtonSlot, 5> buttons_;
    int selection_ = -1;
    std::optional<RgbaImage> preview_;
    std::vector<MenuItem> systemMenu_;
};

} // namespace carvel
