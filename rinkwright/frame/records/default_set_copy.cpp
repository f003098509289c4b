/*
 * Replaces the default set in stages: read the files into memory, roll the season over there if
 * asked, write each result to a staging file, then commit all replacements in one transaction.
 * Staging must be complete before the commit, so that an unreadable source or a failed write is
 * found while the targets are still untouched.
 */
#include "rinkwright/frame/records/default_set_copy.h"

#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/season_rollover.h"
#include "rinkwright/frame/records/whole_files.h"

#include <map>

namespace rinkwright {

namespace {

// The reason goes on a line of its own; an error without a message adds nothing, not even the line
// break.
std::string WithReason(std::string text, const Error& error) {
    if (!error.message.empty()) {
        text += "\n" + error.message;
    }
    return text;
}

} // namespace

Status CopySetIntoDefault(const SetFiles& set, const std::string& prefix, bool rollOver) {
    FileAccess& files = set.Files();
    std::map<SetFile, Bytes> bytes;
    for (const DefaultSetName& target : kDefaultSetNames) {
        if (rollOver && target.file == SetFile::Schedule) {
            continue; // the default set keeps its own schedule for the new season
        }
        auto read = set.ReadAll(target.file);
        if (!read) {
            return Fail(WithReason("Use as default stopped: " + set.DisplayName(target.file) +
                                       " could not be read. The default set has not been "
                                       "changed.",
                                   read.error()));
        }
        bytes.emplace(target.file, std::move(*read));
    }
    if (rollOver) {
        RollOverScratch scratch{bytes[SetFile::Key], bytes[SetFile::TeamHistory],
                                bytes[SetFile::Career], bytes[SetFile::Team],
                                bytes[SetFile::Season]};
        // Season records are read from the set's own file, before the roll-over.
        if (Status rolled = RollSeasonOver(scratch, bytes[SetFile::Farm], bytes[SetFile::Season]);
            !rolled) {
            return Fail(WithReason("Use as default stopped: the season could not be rolled over. "
                                   "Nothing has been copied.",
                                   rolled.error()));
        }
        // The results take the place of the bytes read only once the roll-over has succeeded, and
        // the staging loop below picks them up from the same map. Attribute and Pointer take no
        // part in it and are staged as read.
        bytes[SetFile::Key] = std::move(scratch.key);
        bytes[SetFile::TeamHistory] = std::move(scratch.teamHistory);
        bytes[SetFile::Career] = std::move(scratch.career);
        bytes[SetFile::Team] = std::move(scratch.team);
        bytes[SetFile::Season] = std::move(scratch.season);
    }

    std::vector<WholeFile> staged;
    std::vector<std::size_t> stagedNames; // each one's index in kDefaultSetNames
    // Removal errors are ignored here, because the caller is already returning the failure that
    // matters.
    auto dropStaged = [&] {
        for (const WholeFile& w : staged) {
            (void)files.Remove(StagingPath(w.target));
        }
    };
    for (const DefaultSetName& target : kDefaultSetNames) {
        auto it = bytes.find(target.file);
        // Only the schedule can be missing, left out above when the season rolls over.
        if (it == bytes.end()) {
            continue;
        }
        WholeFile one{DefaultSetPath(files, prefix, target.name), std::move(it->second)};
        // Staging one file per call lets the message name the file that failed and its target.
        if (Status st = StageWholeFiles(files, {one}); !st) {
            dropStaged();
            return Fail(WithReason("Use as default stopped: " + set.DisplayName(target.file) +
                                       " could not be copied to " + Utf8FromPath(one.target) +
                                       ". The default set has not been changed.",
                                   st.error()));
        }
        // From here on only the target path is used, by dropStaged and by the transaction.
        one.bytes.clear();
        staged.push_back(std::move(one));
        // The index comes from the element's address, so target must stay a reference into
        // kDefaultSetNames. It differs from the position in staged once the schedule is skipped:
        // season.db is then staged[6] but has name index 7.
        stagedNames.push_back(static_cast<std::size_t>(&target - kDefaultSetNames.data()));
    }
    SetTransaction tx = set.Begin();
    for (std::size_t i = 0; i < staged.size(); ++i) {
        tx.ReplaceDefaultSetFile(staged[i].target, stagedNames[i]);
    }
    if (Status st = tx.Commit(); !st) {
        // Once journalled, the staged files are what completes the copy on the next start.
        if (!files.Exists(set.OwnPath(kJournalName))) {
            dropStaged();
        }
        return Fail(WithReason("Use as default stopped: the default set could not be replaced.",
                               st.error()));
    }
    return Ok();
}

} // namespace rinkwright
