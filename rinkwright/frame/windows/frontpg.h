#pragma once

#include "rinkwright/frame/toolkit/form.h"

namespace rinkwright::ui {

// The start-up picture window. It stays until it is clicked; there is no timer.
class FRONTPG final : public Form {
public:
    explicit FRONTPG(WindowSystem& system);

    void OnLoad() override;

    void Form_Click();
    void Image1_Click() { Form_Click(); }
    void Image2_Click() { Form_Click(); }
    void Panel3D1_Click() { Form_Click(); }
    void Panel3D2_Click() { Form_Click(); }

protected:
    void OnEvent(const Event& event) override;
};

} // namespace rinkwright::ui
