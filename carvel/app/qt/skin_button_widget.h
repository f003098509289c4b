// A push button painted from a CSkinButton's faces: the logic decides face, text
// rectangle and text colour; this widget only puts them on the screen.
#pragma once

#include "carvel/app/skin_button.h"

#include <QPushButton>

namespace carvel {

class SkinButtonWidget : public QPushButton {
    Q_OBJECT
public:
    SkinButtonWidget(const QString& text, QWidget* parent);
    void SetSkin(const CSkinButton* skin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CSkinButton* skin_ = nullptr;
};

} // namespace carvel
