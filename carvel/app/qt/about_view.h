// The About box on the screen.
#pragma once

#include "carvel/app/about_box.h"

#include <QDialog>

namespace carvel {

class AboutView : public QDialog {
    Q_OBJECT
public:
    explicit AboutView(QWidget* parent = nullptr);
    const CAboutBox& Logic() const { return logic_; }

private:
    CAboutBox logic_;
};

} // namespace carvel
