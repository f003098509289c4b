#include "carvel/app/capture_dlg.h"

#include "carvel/formats/bmp_file.h"
#include "carvel/formats/ico_file.h"
#include "carvel/formats/icon_render.h"

#include <algorithm>
#include <variant>

namespace carvel {

namespace {

class WaitCursorScope {
public:
    explicit WaitCursorScope(IWaitCursor& cursor) : cursor_(cursor) { cursor_.Begin(); }
    ~WaitCursorScope() { cursor_.End(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    IWaitCursor& cursor_;
};

std::size_t FileNameStart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool HasImage(const IconSet* set) {
    return set != nullptr && !set->images.empty();
}

} // namespace

std::string LowerExtension(const std::string& path) {
    const std::size_t nameStart = FileNameStart(path);
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

SourceKind SourceKindOf(const std::string& lowerExtension) {
    if (lowerExtension == "ico") {
        return SourceKind::IconFile;
    }
    if (lowerExtension == "bmp") {
        return SourceKind::BitmapFile;
    }
    return SourceKind::Module;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = FileNameStart(path);
    const auto dot = path.find_last_of('.');
    if (path.size() == nameStart || (dot != std::string::npos && dot >= nameStart)) {
        return path;
    }
    return path + "." + extension;
}

CCaptureDlg::CCaptureDlg(CaptureDlgPorts ports, FontMetrics font, CaptureDlgOptions options)
    : ports_(ports), font_(font), options_(options) {
    std::size_t slot = 0;
    for (const auto& control : Template().controls) {
        if (control.kind == ControlClass::Button && slot < buttons_.size()) {
            buttons_[slot].id = control.id;
            buttons_[slot].caption = control.text;
            ++slot;
        }
    }
}

CCaptureDlg::~CCaptureDlg() = default;

const ButtonSlot& CCaptureDlg::Button(int id) const {
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [id](const ButtonSlot& b) { return b.id == id; });
    return found != buttons_.end() ? *found : buttons_.front();
}

ButtonSlot& CCaptureDlg::MutableButton(int id) {
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [id](const ButtonSlot& b) { return b.id == id; });
    return found != buttons_.end() ? *found : buttons_.front();
}

void CCaptureDlg::Error(const std::string& text) {
    ports_.messages.ShowMessage(text, kErrorCaption);
}

void CCaptureDlg::SetCommandsEnabled(bool enabled) {
    MutableButton(IDC_COPY_ICON).enabled = enabled;
    MutableButton(IDC_SAVE_ICON).enabled = enabled;
}

void CCaptureDlg::OnInitDialog() {
    systemMenu_ = {MenuItem{0, ""}, MenuItem{IDM_ABOUT, kAboutMenuText}};

    const std::optional<RgbaImage> strip = ports_.bitmaps.LoadBitmap(kDialogSkin.bitmapId);
    for (const int id : {IDOK, IDCANCEL, IDC_SAVE_ICON, IDC_ABOUT, IDC_COPY_ICON}) {
        const PixelRect size = DuToPixels(Template().Find(id)->rect, font_);
        MutableButton(id).skin.LoadSkin(kDialogSkin, strip ? &*strip : nullptr, size.width,
                                        size.height);
    }
    SetCommandsEnabled(false);
    current_ = std::make_unique<IconSet>(MakeUntitledSet());
}

void CCaptureDlg::OnOK() {
    const std::optional<std::string> chosen =
        ports_.files.AskOpenPath(kOpenFilter, kDefaultExtension);
    if (!chosen) {
        return;
    }
    openPath_ = *chosen;
    openExtension_ = LowerExtension(openPath_);

    // Whatever the new source turns out to be, the old one is gone: its list, its
    // picture and the module it kept loaded.
    list_.Clear();
    selection_ = -1;
    preview_.reset();
    module_.reset();

    switch (SourceKindOf(openExtension_)) {
    case SourceKind::IconFile: {
        current_ = ReadIcoFile(openPath_, ports_.messages);
        preview_ = ExtractFirstIcon(openPath_, ports_.png);
        if (preview_) {
            list_.AddString(openPath_);
        }
        break;
    }
    case SourceKind::BitmapFile: {
        if (!current_) {
            current_ = std::make_unique<IconSet>(MakeUntitledSet());
        }
        if (ImportBmpIntoSet(openPath_, *current_, true, ports_.messages) &&
            HasImage(current_.get())) {
            preview_ = MakeIconHandle(current_->images.front(), ports_.png);
        }
        if (preview_) {
            list_.AddString(openPath_);
        }
        break;
    }
    case SourceKind::Module:
        if (!OpenModuleSource()) {
            return;
        }
        break;
    }

    if (list_.Count() > 0) {
        selection_ = 0;
        SetCommandsEnabled(true);
        OnPaint();
    } else {
        Error(kNoIconInFile);
        SetCommandsEnabled(false);
    }
}

bool CCaptureDlg::OpenModuleSource() {
    auto opened = OpenModule(openPath_);
    auto* module = std::get_if<std::unique_ptr<ModuleFile>>(&opened);
    if (module == nullptr || !*module ||
        ((*module)->Kind() == ModuleKind::Ne && !options_.accept16BitModules)) {
        Error(openPath_ + kModuleNotLoadable);
        return false;
    }
    module_ = std::move(*module);
    if (!EnumGroupIconNames(*module_, list_)) {
        list_.Clear();
        module_.reset();
        Error(kEnumerationFailed);
        return false;
    }
    return true;
}

void CCaptureDlg::OnPaint() {
    const ListItem* item = list_.At(selection_);
    if (options_.paintPreview && item != nullptr && item->key && module_ &&
        Source() == SourceKind::Module) {
        preview_ = LoadModulePreviewIcon(*module_, *item->key, ports_.png);
    }
}

void CCaptureDlg::OnSelChangeIconList(int index) {
    selection_ = list_.At(index) != nullptr ? index : -1;
    OnPaint();
}

IconSet* CCaptureDlg::PrepareCommandSet() {
    const ListItem* item = list_.At(selection_);
    if (Source() == SourceKind::Module && item != nullptr && item->key) {
        current_ = options_.reuseOpenModule && module_
                       ? ReadModuleIconGroup(*module_, openPath_, &*item->key, ports_.messages)
                       : ReadModuleIconGroup(openPath_, &*item->key, ports_.messages);
    }
    return current_.get();
}

void CCaptureDlg::OnSaveIcon() {
    const std::optional<std::string> chosen =
        ports_.files.AskSavePath(kSaveFilter, kDefaultExtension);
    if (!chosen) {
        return;
    }
    savePath_ = WithDefaultExtension(*chosen, kDefaultExtension);
    saveExtension_ = LowerExtension(savePath_);
    PrepareCommandSet();

    const bool bmp = saveExtension_ == "bmp";
    if (!bmp && saveExtension_ != "ico") {
        return;
    }
    if (!HasImage(current_.get()) || list_.Count() == 0) {
        Error(kNothingToSave);
        return;
    }
    WaitCursorScope wait(ports_.wait);
    if (bmp) {
        SaveImageAsBmp(savePath_, current_->images.front(), ports_.messages, ports_.png);
    } else {
        WriteIcoFile(*current_, savePath_, ports_.messages);
    }
}

void CCaptureDlg::OnCopyIcon() {
    PrepareCommandSet();
    if (!HasImage(current_.get()) || list_.Count() == 0) {
        Error(kNothingToCopy);
        return;
    }
    CopyImageToClipboard(current_->images.front(), ports_.clipboard, ports_.png);
}

void CCaptureDlg::OnAboutButton() {
    ports_.about.ShowAboutBox();
}

void CCaptureDlg::OnSysCommand(unsigned id) {
    if ((id & 0xFFF0u) == IDM_ABOUT) {
        ports_.about.ShowAboutBox();
    }
}

void CCaptureDlg::OnDestroy() {
    current_.reset();
    module_.reset();
}

} // namespace carvel
