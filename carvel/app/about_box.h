// The About box: the program's icon, its name and version, and one skinned button.
#pragma once

#include "carvel/app/dialog_template.h"
#include "carvel/app/skin_button.h"

namespace carvel {

class CAboutBox {
public:
    explicit CAboutBox(FontMetrics font) : font_(font) {}

    // Skins the button at the size its template gives it.
    bool OnInitDialog(const RgbaImage* skinStrip);
    // The close button asks the box to close, as its close box would.
    void OnAboutClose() { closeRequested_ = true; }

    const DialogTemplate& Template() const { return AboutTemplate(); }
    const std::string& Caption() const { return Template().caption; }
    const CSkinButton& CloseButton() const { return close_; }
    bool CloseRequested() const { return closeRequested_; }

private:
    FontMetrics font_;
    CSkinButton close_;
    bool closeRequested_ = false;
};

} // namespace carvel
