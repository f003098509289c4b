#pragma once

namespace rinkwright::ui {

class Form;

// Adds MAINMENU's controls (positions in twips, fonts, initial states) and its menu bar
// with captions, access keys and initial states.
void BuildMainMenuControls(Form& form);
void BuildMainMenuBar(Form& form);

} // namespace rinkwright::ui
