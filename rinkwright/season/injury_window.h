#pragma once

#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/season/injuries.h"

#include <string>
#include <string_view>
#include <vector>

// The injury report window INJURY as data: the header, one list of fixed-pitch lines, the
// heights (in twips) that grow with the list up to 12 lines, and the menu events.

namespace rinkwright {

inline constexpr std::string_view kInjuryHeader = "T   Name                   G  Injury";
inline constexpr std::string_view kNoInjuries = "No injuries to report";

class INJURY {
public:
    // The lists belong to the main window; showing an empty list stores "No injuries to
    // report" as its first entry, which stays until the next league run empties it.
    explicit INJURY(InjuryLists& lists) : lists_(lists) {}

    // Loading shows the latest list.
    void Load() { Latest_Injuries(); }
    void Latest_Injuries();
    void All_Injuries();
    // "&Print": asks for a file name and writes the shown list (never over one of
    // `openSet`'s files).
    void Print_Injuries(ui::Dialogs& dialogs, FileAccess& files, const SetFiles* openSet);
    // "&Main Menu".
    void Main_Menu() { closed_ = true; }

    // The text "&Print" writes (without the final line end).
    std::string ReportText() const;

    std::string_view Caption() const { return "Injury Report"; }
    std::string_view Label1() const { return kInjuryHeader; }
    const std::vector<std::string>& List1() const { return items_; }
    int ListIndex() const { return listIndex_; }
    int List1Height() const { return listHeight_; }
    int WindowHeight() const { return windowHeight_; }
    bool LatestChecked() const { return latestChecked_; }
    bool AllChecked() const { return !latestChecked_; }
    // How often the window asked to be centred on the screen (showing the latest list).
    int CentreRequests() const { return centreRequests_; }
    bool Closed() const { return closed_; }

private:
    void Fill(std::vector<std::string>& entries, int dropped);

    InjuryLists& lists_;
    std::vector<std::string> items_;
    int listIndex_ = -1;
    int listHeight_ = 216;
    int windowHeight_ = 1616;
    bool latestChecked_ = true;
    int centreRequests_ = 0;
    bool closed_ = false;
};

// The line that stands for entries a list had no room for.
std::string NotListedLine(int dropped);
// The line that names a league team the last run left as it was (not loaded or not saved).
std::string LeftAsItWasLine(int team);

} // namespace rinkwright
