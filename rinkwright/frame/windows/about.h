#pragma once

#include "rinkwright/frame/toolkit/form.h"

namespace rinkwright::ui {

// Names the program and its purpose; any click on it (or a drop onto its panel) closes it
// and brings MAINMENU back as it was.
class ABOUT final : public Form {
public:
    explicit ABOUT(WindowSystem& system);

    void OnLoad() override;

    void Form_Click();
    void Image1_Click() { Close(); }
    void Label_Click() { Close(); }
    void Panel3D1_DragDrop() { Close(); }

protected:
    void OnEvent(const Event& event) override;

private:
    void Centre();
    void Close();
};

} // namespace rinkwright::ui
