/*
 * Sizes the close button's skin in pixels; the unchecked lookup relies on AboutTemplate() listing
 * IDC_ABOUT_CLOSE.
 */
#include "carvel/app/about_box.h"

namespace carvel {

bool CAboutBox::OnInitDialog(const RgbaImage* skinStrip) {
    const ControlTemplate* button = Template().Find(IDC_ABOUT_CLOSE);
    const PixelRect size = DuToPixels(button->rect, font_);
    return close_.LoadSkin(kDialogSkin, skinStrip, size.width, size.height);
}

} // namespace carvel
