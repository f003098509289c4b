/*
 * Opens a database set for the editor, keeps working copies of its files for undo, and copies the
 * set over the default set on request. Opening settles what an earlier run left behind, takes the
 * working copies and only then calls the loader, falling back on the default set when a farm file
 * is missing. The open set lives in files_, which is empty before the first open and after a
 * failed one; the user's commands do nothing then, while the private helpers expect it to be
 * filled. Copies kept from an earlier run are tracked apart from those taken by the current open,
 * so that giving up removes only the latter.
 */
#include "rinkwright/frame/windows/database_set.h"

#include "rinkwright/frame/records/default_set_copy.h"
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/path_text.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>

namespace rinkwright::ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* FarmFilesMessage =
    "An error has occured. The editor can't find the farm-team-files.";
constexpr const char* FarmFilesPrompt = "If you would like the editor to get the farm-team-files, "
                                        "input the path to your default set of db's:";

// An error without a message leaves the text as it is, with no empty line at its end.
std::string WithReason(std::string text, const rinkwright::Error& error) {
    if (!error.message.empty()) {
        text += "\n" + error.message;
    }
    return text;
}

constexpr const char* LeftoverCopiesMessage =
    "This database was not closed with Quit last time, and the working copies taken when it "
    "was opened then are still there. Do you want to restore the database from them, undoing "
    "every change made since? No keeps the database as it is and keeps those working copies "
    "for Undo changes.";
constexpr const char* LeftoverCopiesTitle = "Working copies found";

constexpr const char* UnfinishedDefaultMessage =
    "This database was being copied into the default set when the program stopped. The copy "
    "replaces the default set in this folder:";
constexpr const char* UnfinishedDefaultQuestion =
    "Do you want to complete the copy? No leaves the default set there as it is.";
constexpr const char* UnfinishedDefaultTitle = "Use as default";
constexpr const char* JournalSetAsideTitle = "Unfinished change";

// The sets whose working copies this run of the program took: finding those again on a
// second Open is no sign of an interrupted run.
std::set<fs::path>& CopiesTakenThisRun() {
    static std::set<fs::path> sets;
    return sets;
}

// Resolves the key file's path so that different spellings of one set compare equal in
// CopiesTakenThisRun. When it cannot be resolved, the unresolved path serves as the identity.
fs::path Identity(const SetFiles& set) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(set.Path(SetFile::Key), ec);
    return ec ? set.Path(SetFile::Key) : p;
}

} // namespace

// Cuts the path after its second-to-last separator and adds DATA: "C:\GAME\SETS\ABCDE" has
// separators at 2, 7 and 12, so the cut falls at 7 and the result is "C:\GAME\DATA\". With fewer
// than two separators, as in "C:\ABCDE", the previous suggestion is returned.
std::string SuggestedDefaultPath(const std::string& databasePath, const std::string& previous,
                                 char separator) {
    std::vector<std::size_t> found;
    // Going on two places after a hit counts a doubled separator once: "\\HOST\X" gives 0 and 6. A
    // start beyond the end makes find return npos, which ends the loop.
    for (std::size_t i = databasePath.find(separator); i != std::string::npos;
         i = databasePath.find(separator, i + 2)) {
        found.push_back(i);
    }
    if (found.size() < 2) {
        return previous;
    }
    const std::size_t cut = found[found.size() - 2];
    return databasePath.substr(0, cut + 1) + "DATA" + separator;
}

// An existing folder typed without its closing separator gets one, so "C:\DATA" becomes "C:\DATA\"
// and names added to it fall inside the folder. Other answers come back unchanged, including a
// folder that cannot be examined, since the error code only makes the test false.
std::string DefaultSetPrefix(const std::string& answer) {
    std::error_code error;
    const bool closed =
        !answer.empty() && (answer.back() == fs::path::preferred_separator || answer.back() == '/');
    if (!closed && fs::is_directory(PathFromUtf8(answer), error)) {
        return answer + static_cast<char>(fs::path::preferred_separator);
    }
    return answer;
}

void DatabaseSet::Error(const std::string& text) {
    services_.dialogs.Message(text, "Error", MessageStyle::OkStop);
}

// Returns true only after the loader has succeeded. On false files_ is empty again, so the
// previously open set is gone too.
bool DatabaseSet::Open(const std::string& keyFile, const LoadIntoEditor& load) {
    databasePath_ = DatabasePathOf(PathFromUtf8(keyFile));
    files_.reset(); // the previous set's lock goes first: it may be the same set
    files_.emplace(services_.files, databasePath_);
    // An unfinished "Use as default" writes into another folder: only where the user says
    // that folder is the default set.
    files_->ConfirmDefaultSetWith([this](const fs::path& folder) {
        const Answer complete =
            services_.dialogs.Message(std::string(UnfinishedDefaultMessage) + "\n" +
                                          Utf8FromPath(folder) + "\n" + UnfinishedDefaultQuestion,
                                      UnfinishedDefaultTitle, MessageStyle::YesNoQuestion);
        return complete == Answer::Yes ? DefaultSetAnswer::Complete : DefaultSetAnswer::SetAside;
    });
    // The lock, and an operation an earlier run left half done, before anything is read.
    const Status ready = files_->Prepare();
    // Shown before the status is looked at, so the user gets the notices even when the set cannot
    // be opened.
    for (const std::string& notice : files_->TakeNotices()) {
        services_.dialogs.Message(notice, JournalSetAsideTitle, MessageStyle::OkInformation);
    }
    if (!ready) {
        Error(WithReason("The database could not be opened.", ready.error()));
        files_.reset();
        return false;
    }
    keptCopies_.clear();
    takenCopies_.clear();
    // Only the copies that exist are marked as kept. If an earlier run left just the key file's
    // copy, the other files still get fresh ones below.
    if (KeepLeftoverCopies()) {
        for (SetFile f : kWorkingCopyOrder) {
            if (services_.files.Exists(files_->Path(f, Copy::Working))) {
                keptCopies_.push_back(f);
            }
        }
    }
    std::vector<SetFile> toCopy;
    std::copy_if(kWorkingCopyOrder.begin(), kWorkingCopyOrder.end(), std::back_inserter(toCopy),
                 [this](SetFile f) { return !Kept(f); });
    Status status = files_->TakeWorkingCopies(toCopy);
    if (status) {
        // Noted before loading, so that AbandonOpen can remove these copies if the loader fails.
        takenCopies_ = toCopy;
        // Ends with this block, before any of the error messages below can appear.
        Hourglass busy(services_.pointer);
        status = load(*files_);
    }
    bool opened = status.ok();
    if (!opened) {
        // Only a set that really lacks a farm file is repaired from the default set:
        // copying the default set's farm lists and free-record pointer over a set's own
        // would lose that set's farm teams and let new players overwrite existing records.
        if (LacksFarmFile()) {
            opened = RecoverFarmFiles(load);
        } else {
            Error(WithReason("The database could not be opened.", status.error()));
        }
    }
    if (opened) {
        CopiesTakenThisRun().insert(Identity(*files_));
        return true;
    }
    AbandonOpen();
    return false;
}

bool DatabaseSet::Kept(SetFile file) const {
    return std::find(keptCopies_.begin(), keptCopies_.end(), file) != keptCopies_.end();
}

// A kept copy counts as success and is not touched, since overwriting it would lose the state the
// user chose to keep for undo. A retry can list a file twice; AbandonOpen ignores the result of
// each removal, so that does no harm.
Status DatabaseSet::TakeCopy(SetFile file) {
    if (Kept(file)) {
        return Ok();
    }
    Status taken = files_->TakeWorkingCopy(file);
    if (taken) {
        takenCopies_.push_back(file);
    }
    return taken;
}

void DatabaseSet::AbandonOpen() {
    // Working copies of a set that never opened would only make the next Open ask about an
    // interrupted run that never was; those an earlier run left, and the user kept, stay.
    for (SetFile file : takenCopies_) {
        (void)files_->RemoveWorkingCopy(file);
    }
    takenCopies_.clear();
    files_.reset(); // and the set's lock with it
}

// After this, an Open in the same process asks about working copies it finds as if an earlier run
// had left them.
void DatabaseSet::ForgetCopiesTakenThisRun() {
    CopiesTakenThisRun().clear();
}

// True means that the copies on disk must stay and Open may not replace them; false means that it
// may take new ones. False covers three cases: the set was already opened in this run, no copies
// were found, or they have just been restored.
bool DatabaseSet::KeepLeftoverCopies() {
    if (CopiesTakenThisRun().count(Identity(*files_)) != 0) {
        return false;
    }
    const bool leftover =
        std::any_of(kWorkingCopyOrder.begin(), kWorkingCopyOrder.end(), [this](SetFile f) {
            return services_.files.Exists(files_->Path(f, Copy::Working));
        });
    if (!leftover) {
        return false;
    }
    const Answer restore = services_.dialogs.Message(LeftoverCopiesMessage, LeftoverCopiesTitle,
                                                     MessageStyle::YesNoQuestion);
    if (restore != Answer::Yes) {
        return true;
    }
    std::optional<SetFile> unreadable;
    if (Status restored = files_->RestoreWorkingCopies(kWorkingCopyOrder, &unreadable); !restored) {
        Error(WithReason("The database could not be restored from its working copies. It has "
                         "been left as it is.",
                         restored.error()));
        // The copies are still the only way back to the earlier state, so a failed restore keeps
        // them just as a No does.
        return true;
    }
    return false;
}

// Looks at the set's own files, not at their working copies; one of the two missing is enough.
bool DatabaseSet::LacksFarmFile() const {
    const FileAccess& files = files_->Files();
    return !files.Exists(files_->Path(SetFile::Farm)) ||
           !files.Exists(files_->Path(SetFile::Pointer));
}

// Each round asks for the default set, fills in what is missing and tries to load. A failed copy
// leads to another question as long as a farm file is still missing. Once both are there and
// loading has still failed, the next round gives up. Cancelling the prompt or leaving it empty
// also ends it.
bool DatabaseSet::RecoverFarmFiles(const LoadIntoEditor& load) {
    FileAccess& files = files_->Files();
    for (;;) {
        if (!LacksFarmFile()) {
            // The farm files are back but the set still does not load: asking for them
            // again would not help.
            Error("The database could not be opened: its files are incomplete or damaged.");
            return false;
        }
        Error(FarmFilesMessage);
        // The old suggestion is passed in as the fallback, so a path too short to derive one from
        // keeps it.
        suggestion_ = SuggestedDefaultPath(databasePath_, suggestion_,
                                           static_cast<char>(fs::path::preferred_separator));
        const std::optional<std::string> answer =
            services_.dialogs.Prompt(FarmFilesPrompt, "Input Path", suggestion_);
        if (!answer) {
            return false;
        }
        const std::string prefix = DefaultSetPrefix(*answer);
        bool copied = true;
        for (SetFile file :
             {SetFile::Attribute, SetFile::Career, SetFile::Key, SetFile::Season, SetFile::Team}) {
            // After the first failure the && skips the remaining files, and the farm files are not
            // copied in either.
            copied = copied && TakeCopy(file).ok();
        }
        const std::array<std::pair<SetFile, std::string_view>, 2> farmFiles = {
            {{SetFile::Farm, "farm.db"}, {SetFile::Pointer, "pointer.db"}}};
        for (const auto& [file, defaultName] : farmFiles) {
            // Only a missing file is filled in: a set that has its farm file but lacks the pointer
            // file keeps its own farm teams.
            if (copied && !files.Exists(files_->Path(file))) {
                copied =
                    files.CopyOver(DefaultSetPath(files, prefix, defaultName), files_->Path(file))
                        .ok();
            }
        }
        // The farm files were put in beside the set's own view of it.
        files_->Reload();
        // Left until now because a farm file that was missing has nothing to copy before the step
        // above.
        copied = copied && TakeCopy(SetFile::Farm).ok() && TakeCopy(SetFile::Pointer).ok();
        if (!copied) {
            continue;
        }
        Hourglass busy(services_.pointer);
        if (load(*files_)) {
            return true;
        }
    }
}

// True tells the caller that the files on disk are back as they were when the working copies were
// taken; nothing is loaded again here.
bool DatabaseSet::UndoChanges() {
    if (!files_) {
        return false;
    }
    const Answer sure = services_.dialogs.Message(
        "This will erase all changes that you have made since loading the database. Are you "
        "sure you want to undo your changes?",
        "Undo changes", MessageStyle::YesNoQuestion);
    if (sure != Answer::Yes) {
        return false;
    }
    // Every file is restored in one operation, or none is.
    std::optional<SetFile> unreadable;
    const Status status = files_->RestoreWorkingCopies(kWorkingCopyOrder, &unreadable);
    if (!status) {
        // Names the working copy at fault when the restore reported one, and otherwise speaks of
        // the copies in general.
        const std::string what =
            unreadable ? files_->DisplayName(*unreadable, Copy::Working) +
                             " could not be copied over " + files_->DisplayName(*unreadable)
                       : std::string("the working copies could not be copied over the database");
        Error(WithReason("Undo changes stopped: " + what + ". Nothing has been restored.",
                         status.error()));
        return false;
    }
    return true;
}

// All questions come before the first write, so backing out at the confirmation or the path prompt
// changes no file.
void DatabaseSet::UseAsDefault() {
    if (!files_) {
        return;
    }
    const Answer sure =
        services_.dialogs.Message("Are you sure you want to use this database as your default?",
                                  "Use as default", MessageStyle::YesNoQuestion);
    if (sure != Answer::Yes) {
        return;
    }
    suggestion_ = SuggestedDefaultPath(databasePath_, suggestion_,
                                       static_cast<char>(fs::path::preferred_separator));
    const std::optional<std::string> answer = services_.dialogs.Prompt(
        "Input path to your default set of db's:", "Input Path", suggestion_);
    if (!answer) {
        return;
    }
    // No does not cancel here; the set is still copied, only without the roll-over.
    const bool rollOver =
        services_.dialogs.Message("Do you want to use this years stats as historical data?",
                                  "Multiple seasons", MessageStyle::YesNoQuestion) == Answer::Yes;
    const Status status = CopyIntoDefaultSet(DefaultSetPrefix(*answer), rollOver);
    if (!status) {
        Error(status.error().message);
        return;
    }
    services_.dialogs.Message("Update complete", "Complete", MessageStyle::OkInformation);
}

// The guard lasts only for the copy, so it has ended before UseAsDefault reports the outcome.
Status DatabaseSet::CopyIntoDefaultSet(const std::string& prefix, bool rollOver) {
    Hourglass busy(services_.pointer);
    return CopySetIntoDefault(*files_, prefix, rollOver);
}

// Removes kept copies from an earlier run as well, unlike AbandonOpen, so a later run finds
// nothing to ask about. The set itself stays open, as files_ is not reset.
void DatabaseSet::RemoveWorkingCopies() {
    if (!files_) {
        return;
    }
    for (SetFile file : kWorkingCopyOrder) {
        // A working copy that cannot be removed is left behind; the set itself is whole.
        (void)files_->RemoveWorkingCopy(file);
    }
}

} // namespace rinkwright::ui
