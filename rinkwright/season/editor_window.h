#pragma once

#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/season/lines_record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines editor window EDITOR as data: two combo boxes of squad players, 54 panels (one
// per line-up byte) grouped in frames over three views, and the menu events. A view copies
// the state after every event.

namespace rinkwright {

enum class LinesView { EvenStrength, PowerPlay, ShortHanded };

inline constexpr int kBevelRaised = 1; // a panel showing a name
inline constexpr int kBevelInset = 2;  // an empty panel

struct LinesPanel {
    std::string caption;
    int bevel = kBevelInset;
    friend bool operator==(const LinesPanel&, const LinesPanel&) = default;
};

// How a view groups the panels: frames of units, each unit rows of byte numbers (1..54).
struct LinesUnit {
    std::vector<std::vector<int>> rows;
};
struct LinesFrame {
    std::string_view caption;
    std::vector<LinesUnit> units;
};
struct LinesViewLayout {
    LinesView view;
    std::string_view caption; // the window caption while the view is shown
    std::vector<LinesFrame> frames;
};
// Even strength, power play, short-handed.
const std::array<LinesViewLayout, 3>& LinesViewLayouts();

struct ComboEntry {
    std::string text; // position letter, first name, last name
    int squadLine = 0;
};

// `CollectLines`: the byte of every panel whose text names a squad line (the first line with
// that display name), and the number of empty panels.
struct CollectedLines {
    std::vector<std::uint8_t> bytes;
    int emptyPanels = 0;
};
CollectedLines CollectLines(const std::array<LinesPanel, lines_byte::kLineup>& panels,
                            const LineNames& names);

// `CollectSpare`: the lines the line-up does not name, in increasing order, and the error
// text when they are not exactly eight.
struct SpareLines {
    std::array<std::uint8_t, lines_byte::kSpareCount> spare{};
    std::string error;
};
SpareLines CollectSpare(const std::array<std::uint8_t, lines_byte::kLineup>& lineup);

class EDITOR {
public:
    // Activation: the first 54 bytes of the team's lines record and the squad's names.
    void Activate(const std::array<std::uint8_t, lines_byte::kLineup>& lineup,
                  const LineNames& names);

    void Combo1Click(int index);
    void Combo2Click(int index);
    void PanelClick(int byteNumber); // 1..54
    void Option_All();
    void Option_Selection();
    void Lines_Even() { Show(LinesView::EvenStrength); }
    void Lines_PP() { Show(LinesView::PowerPlay); }
    void Lines_SH() { Show(LinesView::ShortHanded); }

    // "&Save Lines": the record to write, or nothing after the error was shown ("Error in
    // lineup"); the editing state survives an error.
    std::optional<LinesRecord> SaveLines(ui::Dialogs& dialogs);
    // "&Save Lines" on the open set: writes both copies and closes; a failed write is told
    // and the editor stays open.
    bool SaveLines(const SetFiles& set, int team, ui::Dialogs& dialogs);
    // "&Cancel": nothing is written.
    void Cancel() { closed_ = true; }

    const std::string& Caption() const { return caption_; }
    LinesView View() const { return view_; }
    bool FrameVisible(LinesView v) const { return v == view_; }
    const std::array<LinesPanel, lines_byte::kLineup>& Panels() const { return panels_; }
    const LinesPanel& Panel(int byteNumber) const {
        return panels_.at(static_cast<std::size_t>(byteNumber - 1));
    }
    const std::vector<ComboEntry>& Combo1() const { return combo1_; }
    const std::vector<ComboEntry>& Combo2() const { return combo2_; }
    const std::string& ChosenName() const { return chosenName_; }
    // The window unloads and the main window is shown again.
    bool Closed() const { return closed_; }

private:
    void Show(LinesView view);
    void SetPanel(int byteNumber, const std::string& text);

    LineNames names_{};
    std::array<LinesPanel, lines_byte::kLineup> panels_{};
    std::vector<ComboEntry> combo1_;
    std::vector<ComboEntry> combo2_;
    std::string chosenName_;
    std::string caption_;
    LinesView view_ = LinesView::EvenStrength;
    bool closed_ = false;
};

} // namespace rinkwright
