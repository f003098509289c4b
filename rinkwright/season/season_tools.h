#pragma once

#include "rinkwright/frame/toolkit/random.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/lines_record.h"
#include "rinkwright/season/roster.h"
#include "rinkwright/season/selection.h"

// What the season tools keep while the program runs, shared by their MAINMENU items and
// their windows: the injury settings and lists, the selection weights, the generator's
// reseeding and the names the lines editor shows.

namespace rinkwright::ui {

struct SeasonTools {
    SeasonTools(Random& random, Clock& clock) : reseeder(random, clock) {}

    InjurySettings settings;
    InjuryLists lists;
    SelectionWeights weights = SelectionWeights::Defaults();
    Reseeder reseeder;
    // `LineNames` of the team the lines editor was opened for.
    LineNames lineNames{};
};

} // namespace rinkwright::ui
