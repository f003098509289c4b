/*
 * Turns the injury lists into what the report window shows: its lines, the list and window
 * heights, and the text that printing writes. Latest_Injuries and All_Injuries both go through
 * Fill, which rebuilds items_. ReportText reads the same items_, so a printed report matches the
 * list last shown, closing notices included.
 */
#include "rinkwright/season/injury_window.h"

#include "rinkwright/editing/report_file.h"

#include <algorithm>

namespace rinkwright {
namespace {

constexpr int kLineHeight = 192;
constexpr int kFirstListHeight = 216;
constexpr int kFirstWindowHeight = 1616;
constexpr int kTallestList = 2328;
constexpr int kTallestWindow = 3728;
constexpr std::string_view kCrLf = "\r\n";

} // namespace

std::string NotListedLine(int dropped) {
    std::string line = "(";
    line += std::to_string(dropped);
    line += " more not listed)";
    return line;
}

std::string LeftAsItWasLine(int team) {
    return "(" + std::string(TeamNameTable::DisplayName(team + 1)) + " not saved: left as it was)";
}

void INJURY::Fill(std::vector<std::string>& entries, int dropped) {
    items_.clear();
    listIndex_ = -1;
    if (entries.empty() || entries.front().empty()) {
        if (entries.empty()) {
            entries.emplace_back(kNoInjuries);
        } else {
            entries.front() = std::string(kNoInjuries);
        }
    }
    // One line height comes off first because add puts it back for the first line. From 216 that
    // leaves 24: one line gives 216 again, and twelve give 24 + 12 * 192 = 2328, the cap.
    int h = listHeight_ - kLineHeight;
    int H = windowHeight_ - kLineHeight;
    auto add = [&](const std::string& line) {
        items_.push_back(line);
        h = std::min(h + kLineHeight, kTallestList);
        H = std::min(H + kLineHeight, kTallestWindow);
    };
    // An empty entry ends the list; nothing stored after it is shown.
    for (const std::string& line : entries) {
        if (line.empty()) {
            break;
        }
        add(line);
    }
    if (dropped > 0) {
        add(NotListedLine(dropped));
    }
    for (int team : lists_.leftAsTheyWere) {
        add(LeftAsItWasLine(team));
    }
    listHeight_ = h;
    windowHeight_ = H;
}

void INJURY::Latest_Injuries() {
    latestChecked_ = true;
    // Both heights must be set before Fill, which grows them from their present values.
    listHeight_ = kFirstListHeight;
    windowHeight_ = kFirstWindowHeight;
    Fill(lists_.latest, lists_.latestDropped);
    ++centreRequests_;
}

void INJURY::All_Injuries() {
    latestChecked_ = false;
    Fill(lists_.all, 0);
}

std::string INJURY::ReportText() const {
    std::string t = "NHL injury report";
    t += kCrLf;
    t += kCrLf;
    t += latestChecked_ ? "Latest injuries" : "All injuries";
    t += kCrLf;
    t += kCrLf;
    t += kInjuryHeader;
    t += kCrLf;
    t += std::string(53, '-');
    t += kCrLf;
    for (const std::string& line : items_) {
        t += line;
        t += kCrLf;
    }
    t += kCrLf;
    t += "Rinkwright v1.0";
    return t;
}

void INJURY::Print_Injuries(ui::Dialogs& dialogs, FileAccess& files, const SetFiles* openSet) {
    const std::string text = ReportText() + std::string(kCrLf);
    // The selection moves to the first item, or to -1 without items, whatever becomes of the save.
    listIndex_ = items_.empty() ? -1 : 0;
    (void)SaveReport(text, "Print Injuries", latestChecked_ ? "inj_late.txt" : "inj_all.txt", files,
                     dialogs, openSet);
}

} // namespace rinkwright
