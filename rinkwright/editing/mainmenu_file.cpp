// MAINMENU's File menu: choosing and opening the set, its working copies, the default set,
// saving the loaded team, and the end of the program.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/mainmenu_shared.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/toolkit/window_system.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace rinkwright::ui {

void MainMenuFile::Open_file_Click() {
    w_.Ctl("Combo1").Clear();
    w_.Ctl("Combo2").Clear();
    w_.ForgetLoadedTeam();
    std::optional<std::string> keyFile;
    if (w_.startupKeyFile_) {
        keyFile = std::move(w_.startupKeyFile_);
        w_.startupKeyFile_.reset();
        if (!w_.services_.files.Exists(PathFromUtf8(*keyFile))) {
            w_.services_.dialogs.Message("The database " + *keyFile + " does not exist.", "Error",
                                         MessageStyle::OkStop);
            keyFile.reset();
        }
    }
    if (!keyFile) {
        keyFile = w_.services_.dialogs.OpenFile("Open Database", "?????key.db");
    }
    if (!keyFile) {
        return;
    }
    (void)w_.set_.Open(*keyFile, [this](const SetFiles& set) { return LoadSetIntoEditor(set); });
}

Status MainMenuFile::LoadSetIntoEditor(const SetFiles& set) {
    // Every file is read before anything is shown, so that a set that cannot be read leaves
    // the lists empty rather than half filled.
    Result<TeamFiles> files = ReadTeamFiles(set);
    if (!files) {
        return files.error();
    }
    auto names = ReadTeamNames(ByteReader(files->team, files->teamName));
    if (!names) {
        return names.error();
    }
    Result<Bytes> settingsBytes = set.ReadAll(SetFile::Settings);
    if (!settingsBytes) {
        return settingsBytes.error();
    }
    auto coaches = ReadCoaches(ByteReader(*settingsBytes, set.DisplayName(SetFile::Settings)));
    if (!coaches) {
        return coaches.error();
    }
    // One damaged team does not keep the user from the other 27: the set opens without a
    // loaded team, and the team says what is wrong with it.
    Result<MAINMENU::ReadTeam> first = w_.ReadTeamFrom(*files, 0);

    w_.coaches_ = *coaches;
    Control& own = w_.Ctl("Combo1");
    Control& partner = w_.Ctl("Combo2");
    own.Clear();
    partner.Clear();
    for (std::size_t t = 0; t < names->size(); ++t) {
        own.AddItem((*names)[t]);
        if (t < LeagueTeams) {
            partner.AddItem((*names)[t]);
        }
    }
    w_.state_.EditorMode = true;
    w_.state_.ActiveSide = Side::Own;
    if (first) {
        w_.CommitTeam(0, std::move(*first));
    } else {
        w_.HoldNoTeam();
    }
    // A set opened while an all-star team was shown must not keep the all-star menus.
    w_.ApplyAllStarAdjustments();
    w_.SelectSquadLine1();
    if (!first) {
        w_.services_.dialogs.Message(first.error().message, "Error", MessageStyle::OkStop);
    }
    return Ok();
}

void MainMenuFile::File_New_Click() {
    if (!w_.SetLoaded()) {
        w_.services_.dialogs.Message("Open a database first.", "Use as default",
                                     MessageStyle::OkStop);
        return;
    }
    w_.set_.UseAsDefault();
}

void MainMenuFile::File_undo_Click() {
    if (!w_.SetLoaded()) {
        w_.services_.dialogs.Message("Open a database first.", "Undo changes",
                                     MessageStyle::OkStop);
        return;
    }
    if (!w_.set_.UndoChanges()) {
        return;
    }
    // The table still holds the team as it was before the undo. Saved as it stands, it
    // would write back a roster the restored files no longer match: a player traded away
    // and back by the undo would be on two teams, or on none. The shown team is read again
    // from the restored files instead.
    if (const std::optional<int> team = w_.LoadedTeamIndex()) {
        w_.Ctl("Combo1").listIndex = *team;
        (void)w_.Combo1_Click();
    }
}

void MainMenuFile::Quit_Click() {
    if (w_.SetLoaded()) {
        w_.set_.RemoveWorkingCopies();
    }
    w_.System().End();
}

void MainMenuFile::Form_Close() {
    w_.System().End();
}

bool MainMenuFile::Save_A_Click() {
    const std::optional<int> team = w_.TeamToWrite("Save team");
    if (!team) {
        return false;
    }
    const SaveResult result =
        SaveTeam(*w_.set_.Files(), *team, w_.team_, w_.CurrentSelection(), w_.services_.dialogs);
    if (!result.written) {
        return false;
    }
    // The remembered entries are selected again and show their player as a click would.
    w_.Ctl("List1").listIndex = result.reselect.squadLine - 1;
    w_.Ctl("Combo3").listIndex = result.reselect.farmEntry - 1;
    w_.state_.ActiveSide = Side::Own;
    w_.state_.CurrentRow = result.currentRow;
    w_.ShowCurrentPlayer();
    return true;
}

} // namespace rinkwright::ui
