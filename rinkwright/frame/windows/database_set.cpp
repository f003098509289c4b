#include "rinkwright/frame/windows/database_set.h"

#include "rinkwright/frame/records/season_rollover.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace rinkwright::ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* FarmFilesMessage =
    "An error has occured. The editor can't find the farm-team-files.";
constexpr const char* FarmFilesPrompt = "If you would like the editor to get the farm-team-files, "
                                        "input the path to your default set of db's:";

std::string WithReason(std::string text, const rinkwright::Error& error) {
    if (!error.message.empty()) {
        text += "\n" + error.message;
    }
    return text;
}

} // namespace

std::string SuggestedDefaultPath(const std::string& databasePath, const std::string& previous,
                                 char separator) {
    std::vector<std::size_t> found;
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

std::string DefaultSetPrefix(const std::string& answer) {
    std::error_code error;
    const bool closed =
        !answer.empty() && (answer.back() == fs::path::preferred_separator || answer.back() == '/');
    if (!closed && fs::is_directory(fs::path(answer), error)) {
        return answer + static_cast<char>(fs::path::preferred_separator);
    }
    return answer;
}

void DatabaseSet::Error(const std::string& text) {
    services_.dialogs.Message(text, "Error", MessageStyle::OkStop);
}

bool DatabaseSet::Open(const std::string& keyFile, const LoadIntoEditor& load) {
    databasePath_ = DatabasePathOf(fs::path(keyFile));
    files_.emplace(services_.files, databasePath_);
    Status status = Ok();
    for (SetFile file : kWorkingCopyOrder) {
        status = files_->TakeWorkingCopy(file);
        if (!status) {
            break;
        }
    }
    if (status) {
        Hourglass busy(services_.pointer);
        status = load(*files_);
    }
    if (status) {
        return true;
    }
    // Only a set that really lacks a farm file is repaired from the default set: copying
    // the default set's farm lists and free-record pointer over a set's own would lose
    // that set's farm teams and let new players overwrite existing records.
    if (!LacksFarmFile()) {
        Error(WithReason("The database could not be opened.", status.error()));
        return false;
    }
    return RecoverFarmFiles(load);
}

bool DatabaseSet::LacksFarmFile() const {
    const FileAccess& files = files_->Files();
    return !files.Exists(files_->Path(SetFile::Farm)) ||
           !files.Exists(files_->Path(SetFile::Pointer));
}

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
            copied = copied && files_->TakeWorkingCopy(file).ok();
        }
        const std::array<std::pair<SetFile, std::string_view>, 2> farmFiles = {
            {{SetFile::Farm, "farm.db"}, {SetFile::Pointer, "pointer.db"}}};
        for (const auto& [file, defaultName] : farmFiles) {
            if (copied && !files.Exists(files_->Path(file))) {
                copied =
                    files.CopyOver(DefaultSetPath(files, prefix, defaultName), files_->Path(file))
                        .ok();
            }
        }
        copied = copied && files_->TakeWorkingCopy(SetFile::Farm).ok() &&
                 files_->TakeWorkingCopy(SetFile::Pointer).ok();
        if (!copied) {
            continue;
        }
        Hourglass busy(services_.pointer);
        if (load(*files_)) {
            return true;
        }
    }
}

void DatabaseSet::UndoChanges() {
    if (!files_) {
        return;
    }
    const Answer sure = services_.dialogs.Message(
        "This will erase all changes that you have made since loading the database. Are you "
        "sure you want to undo your changes?",
        "Undo changes", MessageStyle::YesNoQuestion);
    if (sure != Answer::Yes) {
        return;
    }
    for (SetFile file : kWorkingCopyOrder) {
        const Status status = files_->RestoreWorkingCopy(file);
        if (!status) {
            Error(WithReason("Undo changes stopped: " + files_->DisplayName(file, Copy::Working) +
                                 " could not be copied over " + files_->DisplayName(file) +
                                 ". The files before it have been restored.",
                             status.error()));
            return;
        }
    }
}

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

Status DatabaseSet::CopyIntoDefaultSet(const std::string& prefix, bool rollOver) {
    Hourglass busy(services_.pointer);
    FileAccess& files = files_->Files();
    // The roll-over works on scratch copies beside the set, so the set itself and its
    // working copies stay as they are; they are removed whatever happens.
    struct Scratch {
        SetFile file;
        fs::path path;
    };
    std::vector<Scratch> scratch;
    if (rollOver) {
        for (SetFile file : {SetFile::Key, SetFile::TeamHistory, SetFile::Career, SetFile::Team,
                             SetFile::Season}) {
            scratch.push_back(
                {file, fs::path(databasePath_ + std::string(SetFileSuffix(file)) + ".rol")});
        }
    }
    auto removeScratch = [&] {
        for (const Scratch& s : scratch) {
            (void)files.Remove(s.path);
        }
    };
    auto scratchOf = [&](SetFile file) -> const fs::path* {
        for (const Scratch& s : scratch) {
            if (s.file == file) {
                return &s.path;
            }
        }
        return nullptr;
    };

    for (const Scratch& s : scratch) {
        if (Status copied = files.CopyOver(files_->Path(s.file), s.path); !copied) {
            removeScratch();
            return Fail(WithReason("Use as default stopped: " + files_->DisplayName(s.file) +
                                       " could not be copied for the new season.",
                                   copied.error()));
        }
    }
    if (rollOver) {
        const RollOverPaths paths{*scratchOf(SetFile::Key), *scratchOf(SetFile::TeamHistory),
                                  *scratchOf(SetFile::Career), *scratchOf(SetFile::Team),
                                  *scratchOf(SetFile::Season)};
        if (Status rolled = RollSeasonOver(files, paths, files_->Path(SetFile::Farm),
                                           files_->Path(SetFile::Season));
            !rolled) {
            removeScratch();
            return Fail(WithReason("Use as default stopped: the season could not be rolled over. "
                                   "Nothing has been copied.",
                                   rolled.error()));
        }
    }
    for (const DefaultSetName& target : kDefaultSetNames) {
        if (rollOver && target.file == SetFile::Schedule) {
            continue; // the default set keeps its own schedule for the new season
        }
        const fs::path* rolled = scratchOf(target.file);
        const fs::path from = rolled ? *rolled : files_->Path(target.file);
        const fs::path to = DefaultSetPath(files, prefix, target.name);
        if (Status copied = files.CopyOver(from, to); !copied) {
            removeScratch();
            return Fail(WithReason("Use as default stopped: " + files_->DisplayName(target.file) +
                                       " could not be copied to " + to.string() +
                                       ". The files before it have been copied.",
                                   copied.error()));
        }
    }
    removeScratch();
    return Ok();
}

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
