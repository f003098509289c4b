// rinkwright-cli's league commands: write a demo league, print a team as the editor loads it.
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/name_matching.h"
#include "rinkwright/tools/cli_common.h"
#include "rinkwright/tools/demo_league.h"
#include "rinkwright/tools/team_json.h"

#include <array>
#include <map>
#include <optional>

namespace rinkwright::cli {
namespace {

namespace fs = std::filesystem;

// The first file in `directory` that belongs to a set of `prefix` (a file of the game's, a
// working copy, the journal, however spelled), or nothing.
std::optional<fs::path> SetFileIn(const FileAccess& files, const fs::path& directory,
                                  const std::string& prefix) {
    // The names are tried in this order, the game's files with their working copies first and the
    // journal last, so which file is reported does not hang on how the directory is listed.
    std::vector<std::string> names;
    for (SetFile f : kAllSetFiles) {
        names.push_back(prefix + SetFileName(f, Copy::Set));
        if (HasWorkingCopy(f)) {
            names.push_back(prefix + SetFileName(f, Copy::Working));
        }
    }
    names.push_back(prefix + std::string(kJournalName));
    const std::vector<std::string> entries = files.List(directory);
    for (const std::string& name : names) {
        if (const std::string found = FindIgnoringCase(entries, name); !found.empty()) {
            return directory / PathFromUtf8(found);
        }
    }
    return std::nullopt;
}

// Default-set files go by fixed full names, so one of them counts as a find whatever prefix the
// new league has.
std::optional<fs::path> DefaultSetFileIn(const FileAccess& files, const fs::path& directory) {
    const std::vector<std::string> entries = files.List(directory);
    for (const DefaultSetName& d : kDefaultSetNames) {
        if (const std::string found = FindIgnoringCase(entries, d.name); !found.empty()) {
            return directory / PathFromUtf8(found);
        }
    }
    return std::nullopt;
}

// Replaces a set that is there by `league` as one operation of its own journal, under its
// lock: a crash leaves the old set or the new one. Its working copies belong to the old set.
Status ReplaceSet(FileAccess& files, const fs::path& directory, const std::string& prefix,
                  const std::map<SetFile, Bytes>& league) {
    const SetFiles set(files, Utf8FromPath(directory / PathFromUtf8(prefix)));
    // Comes before any write, so the new league is laid over a set that is locked and has no
    // change left half done. PrepareSet has printed the reason itself; the text here adds what it
    // means for this command.
    if (!PrepareSet(set)) {
        return Fail("the database there was not replaced");
    }
    for (const auto& [kind, bytes] : league) {
        if (!files.Exists(set.Path(kind))) {
            // A file the old set lacked: there empty until the operation fills it.
            if (auto st = files.WriteAll(set.Path(kind), {}); !st) {
                return st;
            }
        }
    }
    // Follows the loop that may have created files and precedes Begin, so that the transaction
    // starts from the files as they are now.
    set.Reload();
    SetTransaction tx = set.Begin();
    for (const auto& [kind, bytes] : league) {
        if (auto st = tx.Replace(kind, bytes); !st) {
            return st;
        }
    }
    if (auto st = tx.Commit(); !st) {
        return st;
    }
    // Only after the commit: a failure before this point returns with the old working copies still
    // beside the old set.
    for (SetFile f : kWorkingCopyOrder) {
        if (auto st = set.RemoveWorkingCopy(f); !st) {
            return st;
        }
    }
    return Ok();
}

// Reads all options before it touches the disk, so a bad argument leaves no new folder behind.
// Then it creates the folders, looks for a set already in them, and either writes the league
// directly or goes through ReplaceSet.
int NewLeague(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("new-league needs a directory");
    }
    DemoLeagueOptions options;
    std::optional<fs::path> defaultSet;
    const fs::path directory = PathFromUtf8(args[0]);
    bool replace = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view option = args[i];
        if (option == "--replace") {
            replace = true;
            continue;
        }
        // --replace was dealt with above, so whatever gets here takes the next argument as its
        // value, even one that starts with dashes.
        if (i + 1 >= args.size()) {
            return Usage(std::string(option) + " needs a value");
        }
        const std::string_view value = args[++i];
        if (option == "--prefix") {
            options.prefix = std::string(value);
        } else if (option == "--seed") {
            const auto n = Number(value);
            // A negative number is refused before the cast to unsigned, which would turn -1 into
            // 18446744073709551615.
            if (!n || *n < 0) {
                return Usage("--seed needs a whole number");
            }
            options.seed = static_cast<std::uint64_t>(*n);
        } else if (option == "--games-played") {
            const auto n = Number(value);
            if (!n || *n < 0 || *n > 84) {
                return Usage("--games-played needs a number from 0 to 84");
            }
            options.gamesPlayed = static_cast<int>(*n);
        } else if (option == "--human") {
            std::size_t start = 0;
            // The end of the text acts as a last comma. For "3,17" the first piece ends at 1 and
            // gives 3, the second runs from 2 to 4 and gives 17, and start 5 is past the size of
            // 4. The <= lets the empty piece after a trailing comma be looked at too, which is
            // refused as no number.
            while (start <= value.size()) {
                const std::size_t comma = std::min(value.find(',', start), value.size());
                const auto n = Number(value.substr(start, comma - start));
                if (!n || *n < 0 || *n > 25) {
                    return Usage("--human needs league teams 0 to 25, separated by commas");
                }
                options.humanTeams.push_back(static_cast<int>(*n));
                start = comma + 1;
            }
        } else if (option == "--default-set") {
            defaultSet = PathFromUtf8(value);
        } else {
            return Usage("unknown option " + std::string(option));
        }
    }
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (defaultSet) {
        fs::create_directories(*defaultSet, ec);
    }
    DiskFiles files;
    // A league is never replaced unasked: its edits would be lost.
    const std::optional<fs::path> there = SetFileIn(files, directory, options.prefix);
    const std::optional<fs::path> defaultThere =
        defaultSet ? DefaultSetFileIn(files, *defaultSet) : std::nullopt;
    // Without --replace, either find stops the command even when the other place is free. When
    // both are taken, the message names the set, not the default set.
    if (!replace && (there || defaultThere)) {
        std::cerr << "rinkwright-cli: " << Utf8FromPath(there ? *there : *defaultThere) << ": a "
                  << (there ? "database with the prefix " + options.prefix : "default set")
                  << " is already there. Nothing has been written; --replace replaces it.\n";
        return 1;
    }
    Status st = Ok();
    // A set already there goes through ReplaceSet, and the default set is written afterwards by
    // itself, only if the replacement succeeded. With no set there, one WriteDemoLeague call is
    // given both places.
    if (there) {
        auto league = GenerateDemoLeague(options);
        st =
            league ? ReplaceSet(files, directory, options.prefix, *league) : Status(league.error());
        if (st && defaultSet) {
            st = WriteDemoLeague(files, {}, options, defaultSet, /*setToo=*/false);
        }
    } else {
        st = WriteDemoLeague(files, directory, options, defaultSet);
    }
    if (!st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    return 0;
}

int Dump(const std::vector<std::string_view>& args) {
    // The form is fixed: exactly KEYFILE, --team and T, in that order.
    if (args.size() != 3 || args[1] != "--team") {
        return Usage("dump needs KEYFILE --team T");
    }
    const auto team = Number(args[2]);
    if (!team || *team < 0 || *team > 27) {
        return Usage("--team needs a team from 0 to 27");
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(args[0])));
    // Even this printing command takes the set's lock, and may complete a change an earlier run
    // left unfinished, before it loads the team.
    if (!PrepareSet(set)) {
        return 1;
    }
    const int t = static_cast<int>(*team);
    LoadedTeam loaded;
    if (auto st = LoadTeam(set, t, loaded); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    // Nothing is printed until both the team and its current game have been read, so a failure
    // leaves standard output empty instead of holding part of an object.
    auto game = ReadCurrentGame(set, t);
    if (!game) {
        std::cerr << "rinkwright-cli: " << game.error().message << "\n";
        return 1;
    }
    std::cout << TeamJson(t, game->currentGame, loaded) << "\n";
    return 0;
}

} // namespace

std::span<const Command> LeagueCommands() {
    // Static for the same reason as the other tables: callers keep a span into it after the
    // function has returned.
    static constexpr std::array kCommands = {
        Command{"new-league",
                "new-league DIR [--prefix ABCDE] [--seed N] [--games-played N] "
                "[--human K,K...] [--default-set DIR2] [--replace]",
                "Writes a league of invented players and teams into DIR (created when "
                "missing); the same options always give the same bytes. --default-set also "
                "writes it under the game's default-set names, for \"Use as default\". A "
                "folder that already holds a set of that prefix (or a default set) is refused "
                "unless --replace is given, which replaces it as one operation under its lock.",
                NewLeague},
        Command{"dump", "dump KEYFILE --team T",
                "Prints team T as the editor loads it, as one JSON object: the squad and farm "
                "slots and every player's fields and names.",
                Dump},
    };
    return kCommands;
}

} // namespace rinkwright::cli
