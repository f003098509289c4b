#pragma once

#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/season/editor_window.h"

#include <string>

// The window EDITOR: the lines editor's state (editor_window.h) on controls. Each view is
// a 3-D frame (Frame3D1 even strength, Frame3D2 power play, Frame3D3 short-handed) holding
// the frames of its units; the panel of line-up byte n is Panel3Dn.

namespace rinkwright::ui {

class EditorWindow final : public Form {
public:
    EditorWindow(WindowSystem& system, Services& services, const SharedSlots& slots,
                 const LineNames& names);

    void OnLoad() override;
    void OnActivate() override;

    const EDITOR& Model() const { return model_; }

    // The frame of a view, and the panel of a line-up byte (1..54).
    static std::string ViewFrame(LinesView view);
    static std::string PanelName(int byteNumber);

protected:
    void OnEvent(const Event& event) override;

private:
    void Mirror();
    void FillCombos();
    void Return();

    Services& services_;
    const SharedSlots& slots_;
    const LineNames& names_;
    EDITOR model_;
};

} // namespace rinkwright::ui
