#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/season/roster.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Injuries: the draw of one injury, the settings of the Control menu, the team pass of the
// league run and the two lists the injury report shows. The texts are the editing core's
// InjuryText table (1..89 injuries from slight to severe, 90..99 suspensions).

namespace rinkwright {

// 84 regular-season games and up to 28 playoff games.
inline constexpr int kRegularSeasonGames = 84;
inline constexpr int kLastGameOfSeason = 112;

// The Enabled / Random / "Frequency" items of the Control menu's Injuries submenu. They
// last while the program runs.
struct InjurySettings {
    bool enabled = true;    // Control_Enabled: the league run creates injuries
    bool random = false;    // Control_Random: "&Calculate injury" picks a squad player
    double frequency = 6.0; // InjuryFrequency, 1..20: injury draws per team

    void ToggleEnabled() { enabled = !enabled; }
    void ToggleRandom() { random = !random; }
    // "Frequency": asks for a new value; an empty answer or Cancel keeps the old one.
    // Returns whether the frequency was set (possibly to the same value).
    bool AskFrequency(ui::Dialogs& dialogs);
    // The number of draws per team: the frequency rounded to a whole number.
    int Draws() const;
};

inline constexpr std::string_view kFrequencyPrompt =
    "Change the injury- frequency by entering a number (max 20):";
inline constexpr std::string_view kFrequencyCaption = "Change frequency";

// The numeric value at the start of a text, as the classic number-reading function reads
// it: blanks are skipped, then an optional sign, digits and a fraction; no number gives 0.
double ReadNumber(std::string_view text);
// A frequency as the prompt offers it back: "6", "2.5".
std::string FrequencyText(double frequency);

// One line of the injury lists, fixed columns for a fixed-pitch font: the team's
// abbreviation padded to 4, the name in 22, the games with a leading blank padded to 4,
// then the injury text. A full name of 23 characters or more is written as the first
// initial, ". " and the last name.
std::string InjuryLine(int team, std::string_view firstName, std::string_view lastName, int games,
                       std::string_view injuryText);

// `LatestInjuries` and `AllInjuries`. The latest list holds 100 entries; injuries beyond
// that are not kept but counted, and the report says how many are missing. The list of
// all injuries keeps every injured player however many there are (the original's 1001
// entries would hide most of a league where everyone is hurt).
struct InjuryLists {
    static constexpr std::size_t kLatestEntries = 100;

    std::vector<std::string> latest; // LatestInjuries(1), (2), ...
    std::vector<std::string> all;    // AllInjuries(0), (1), ...
    int latestDropped = 0;
    // Teams of the last league run that no file holds the run for (not loaded or not
    // saved): their injuries are not listed, and the report says so.
    std::vector<int> leftAsTheyWere;
    // LatestInjuryCount: 0 outside a league run, which is how an injury draw knows it was
    // started from the menu.
    int latestCount = 0;

    void Clear();
    void AddLatest(std::string line);
    void AddAll(std::string line);

    // What the lists held at one moment, so that the entries of a team whose save did not
    // happen can be taken out again: the lists name only injuries the files hold.
    struct Mark {
        std::size_t latest = 0;
        std::size_t all = 0;
        int latestDropped = 0;
    };
    Mark Now() const { return {latest.size(), all.size(), latestDropped}; }
    void RollBack(const Mark& mark);
};

// The draws of one injury, in the order they are made.
struct InjuryDraw {
    int multiplier = 0; // 1..5
    int band = 0;       // 1..16
    int base = 0;       // 1, 2, 3, 6, 10 or 17
    int duration = 0;   // games out, 1..85
    int textIndex = 0;  // 1..89, by duration
};

int BandBase(int band);
// The injury text for a duration: the longer, the more severe the range drawn from.
int DrawTextIndex(int duration, ui::Random& random);
InjuryDraw DrawInjury(ui::Random& random);

// "out 1 game with ", "out for the season with ", "out 5 games with ".
std::string InjuryPhrase(int duration, int returnGame);

// What an injury draw works on: the loaded team, its index and games played, the lists,
// and the platform.
struct InjuryContext {
    LoadedTeam& team;
    int teamIndex = 0;
    int currentGame = 0;
    InjuryLists& lists;
    ui::Dialogs& dialogs;
    Reseeder& reseeder;
};

struct InjuryOutcome {
    bool injured = false;
    int row = 0;
    InjuryDraw draw;
    int returnGame = 0;
    std::string message; // "<first> <last> is out ... with <text>"
    // The squad entry a random pick selected (1..28), which makes its player the current
    // one; 0 when the current player was used.
    int pickedSquadLine = 0;
    // The farm slot an injured squad player was relegated to; the window selects it.
    int farmSlot = 0;
};

// The body of "&Calculate injury" for row `row` (from the farm check on). Started from the
// menu (LatestInjuryCount 0) it shows the "Injury Status" message; in the league run it
// adds the line to the latest list. An injured squad player goes to the farm.
InjuryOutcome InjurePlayer(InjuryContext& context, int row);

// "&Calculate injury": the current row, or a random squad player when Random is checked.
InjuryOutcome CalculateInjury(InjuryContext& context, const InjurySettings& settings,
                              int currentRow);

// "&Reset injury".
void ResetInjury(PlayerRow& row);

// Fit goalies, defencemen and forwards among the team's players.
struct FitCounts {
    int goalies = 0;
    int defencemen = 0;
    int forwards = 0;
};
FitCounts CountFitPlayers(const LoadedTeam& team);

// The league run's injury pass over one loaded team: `draws` draws of a row 1..500, of which
// only squad rows 1..28 can be hit, keeping at least 3 goalies, 9 defencemen and 16
// forwards fit. Returns how many players were injured.
int InjureTeam(InjuryContext& context, int draws, FitCounts fit);

} // namespace rinkwright
