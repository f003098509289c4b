#include "carvel/app/capture_dlg.h"

#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"

#include <algorithm>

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

bool HasImage(const IconSet* set) {
    return set != nullptr && !set->images.empty();
}

} // namespace

CCaptureDlg::CCaptureDlg(CaptureDlgPorts ports, FontMetrics font) : ports_(ports), font_(font) {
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

ListItems CCaptureDlg::Items() const {
    static const ListItems::Slots kNoItems;
    return source_ ? source_->Items() : ListItems(kNoItems);
}

const ListItem* CCaptureDlg::SelectedItem() const {
    return source_ ? source_->Item(selection_) : nullptr;
}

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
    // The buttons are mostly of one size, and a skin that loaded whole depends on nothing
    // but the strip and the size: such a skin is rendered once and copied to the others.
    const CSkinButton* rendered = nullptr;
    for (const int id : {IDOK, IDCANCEL, IDC_SAVE_ICON, IDC_ABOUT, IDC_COPY_ICON}) {
        const PixelRect size = DuToPixels(Template().Find(id)->rect, font_);
        CSkinButton& skin = MutableButton(id).skin;
        if (rendered != nullptr && rendered->ClientWidth() == size.width &&
            rendered->ClientHeight() == size.height) {
            skin = *rendered;
        } else if (skin.LoadSkin(kDialogSkin, strip ? &*strip : nullptr, size.width, size.height)) {
            rendered = &skin;
        }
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
    OpenChosenFile(*chosen);
}

void CCaptureDlg::OpenChosenFile(const std::string& path) {
    openPath_ = path;
    openExtension_ = LowerExtension(openPath_);

    // Whatever the new source turns out to be, the old one is gone: its list, its
    // picture and the module it kept loaded.
    source_.reset();
    selection_ = -1;
    preview_.reset();

    auto opened = IconSource::OpenForDialog(openPath_, current_.get(), ports_.messages, ports_.png);
    if (!opened) {
        Error(opened.error().message);
        return;
    }
    std::unique_ptr<IconSource> source = std::move(opened).value();
    if (source->Module() != nullptr && source->Module()->Kind() == ModuleKind::Ne) {
        // Only 32-bit modules load as data files here.
        Error(openPath_ + kModuleNotLoadable);
        return;
    }
    if (!source->IsModule()) {
        // An icon file replaces the current set (by none when it could not be read); a
        // bitmap file gives it back with the bitmap imported. A module leaves it alone.
        current_ = source->TakeFileSet();
        if (const ListItem* first = source->Item(0)) {
            preview_ = source->ItemPreview(*first, ports_.png);
        }
        // An icon is shown at the standard icon size; an imported bitmap keeps the size
        // of the set's image, which may be anything up to 256 pixels, so it is shrunk to
        // stay inside the preview box.
        if (preview_ && source->Kind() == SourceKind::BitmapFile) {
            const PixelRect box = DuToPixels(Template().Find(IDC_PREVIEW)->rect, font_);
            preview_ = FitPicture(*preview_, box.width, box.height);
        }
    }
    source_ = std::move(source);

    if (ItemCount() > 0) {
        selection_ = 0;
        SetCommandsEnabled(true);
        OnPaint();
    } else {
        Error(kNoIconInFile);
        SetCommandsEnabled(false);
    }
}

void CCaptureDlg::OnPaint() {
    const ListItem* item = SelectedItem();
    if (item != nullptr && item->key && HasModule() && Source() == SourceKind::Module) {
        preview_ = source_->ItemPreview(*item, ports_.png);
    }
}

void CCaptureDlg::OnSelChangeIconList(int index) {
    selection_ = source_ && source_->Item(index) != nullptr ? index : -1;
    OnPaint();
}

IconSet* CCaptureDlg::PrepareCommandSet() {
    const ListItem* item = SelectedItem();
    if (Source() == SourceKind::Module && item != nullptr && item->key) {
        current_ = source_->ReloadItemSet(*item, ports_.messages);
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
    if (!HasImage(current_.get()) || ItemCount() == 0) {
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
    if (!HasImage(current_.get()) || ItemCount() == 0) {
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
    source_.reset();
}

} // namespace carvel
