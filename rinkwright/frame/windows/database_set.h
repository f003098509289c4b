#pragma once

#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/windows/services.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rinkwright::ui {

// The suggestion offered by the two default-set path prompts: the directory named "DATA"
// beside the set's directory. Separators are counted from position 1, the scan going on
// two characters after each one found; the text up to the next-to-last separator gets
// "DATA" and a separator appended. With fewer than two separators `previous` stays.
std::string SuggestedDefaultPath(const std::string& databasePath, const std::string& previous,
                                 char separator);

// The prompts ask for a path that file names are appended to. An answer naming an existing
// directory without the closing separator gets one, so that "D:/DATA" does not turn into
// files named "DATAkey.db" beside the directory.
std::string DefaultSetPrefix(const std::string& answer);

// The database set as the File menu handles it: choosing it, its working copies, undoing,
// copying it into the game's default set and removing the working copies at the end.
class DatabaseSet {
public:
    using LoadIntoEditor = std::function<Status(const SetFiles&)>;

    explicit DatabaseSet(Services& services) : services_(services) {}

    const std::string& DatabasePath() const { return databasePath_; }
    // The files of the last set chosen; null before the first.
    const SetFiles* Files() const { return files_ ? &*files_ : nullptr; }

    // Opens the set of the chosen key file: takes its lock, completes an interrupted
    // operation, asks about working copies an earlier run left, takes the working copies
    // and loads it into the editor; repairs missing farm files from the default set. False
    // when nothing was loaded: the working copies this Open took are removed again and the
    // lock is let go.
    bool Open(const std::string& keyFile, const LoadIntoEditor& load);

    // True when the files were restored (the user agreed and every copy went back).
    bool UndoChanges();
    void UseAsDefault();
    void RemoveWorkingCopies();

    const std::string& Suggestion() const { return suggestion_; }

    // Working copies this run took are no sign of an interrupted run when the set is
    // opened again; a test that plays a new run of the program forgets them.
    static void ForgetCopiesTakenThisRun();

private:
    // Asks what to do with working copies an interrupted run left; true when they are to be
    // kept rather than taken again.
    bool KeepLeftoverCopies();
    bool LacksFarmFile() const;
    // Working copies an earlier run left that the user chose to keep are not taken again.
    bool Kept(SetFile file) const;
    Status TakeCopy(SetFile file);
    void AbandonOpen();
    bool RecoverFarmFiles(const LoadIntoEditor& load);
    Status CopyIntoDefaultSet(const std::string& prefix, bool rollOver);
    void Error(const std::string& text);

    Services& services_;
    std::string databasePath_;
    std::optional<SetFiles> files_;
    // The working copies of the Open under way: kept from an earlier run, and taken by it.
    std::vector<SetFile> keptCopies_;
    std::vector<SetFile> takenCopies_;
    std::string suggestion_;
};

} // namespace rinkwright::ui
