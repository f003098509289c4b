/*
 * Holds what the commands of the command-line tool share: looking a command up, printing usage and
 * help, preparing a set, and turning arguments into changes to a player. CommandTables() is the
 * one list that lookup, usage and help walk, so a command added to a table appears in all three.
 * ParseTeamArgs checks the form and ranges of the arguments but not the field names;
 * ApplyAssignments checks those against the loaded player. Usage and Refused print the problem and
 * return the exit code, 2 for a wrong command line and 1 for a refusal.
 */
#include "rinkwright/tools/cli_common.h"

#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/frame/records/cp1252.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace rinkwright::cli {

// The order here is the order of the usage lines, and FindCommand takes the first match if two
// tables hold the same name.
std::vector<std::span<const Command>> CommandTables() {
    return {LeagueCommands(),      EditingCommands(), CsvCommands(),  PrintCommands(),
            TransactionCommands(), SeasonCommands(),  StatsCommands()};
}

// Returns a reference to one value shared by the whole process. PrepareSet reads it, so it has to
// be filled in before a set is prepared; while it is empty, no unfinished default set is
// completed.
std::optional<std::string>& DefaultSetFolderToComplete() {
    static std::optional<std::string> folder;
    return folder;
}

bool PrepareSet(const SetFiles& set) {
    // An unfinished "Use as default" replaces files in another folder, so it is completed
    // only for the folder the user named on the command line.
    std::optional<std::filesystem::path> asked;
    // Handed over before Prepare(), which can then put the question. The folder asked about is
    // kept in `asked` for the hint printed after a failure.
    set.ConfirmDefaultSetWith([&asked](const std::filesystem::path& folder) {
        asked = folder;
        const auto& named = DefaultSetFolderToComplete();
        std::error_code ec;
        // Compares the folders themselves, not their spelling, so a relative path matches the same
        // folder given in full. If the comparison fails, for instance because the folder is not
        // there, it gives false and the answer is Wait.
        return named && std::filesystem::equivalent(PathFromUtf8(*named), folder, ec)
                   ? DefaultSetAnswer::Complete
                   : DefaultSetAnswer::Wait;
    });
    const Status st = set.Prepare();
    // Printed before the status is looked at, so notices reach the user after a failure as well.
    for (const std::string& notice : set.TakeNotices()) {
        std::cerr << "rinkwright-cli: " << notice << "\n";
    }
    if (!st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        // The hint appears only when the question was asked and no folder was named. A user who
        // named a different folder gets the error alone.
        if (asked && !DefaultSetFolderToComplete()) {
            std::cerr << "rinkwright-cli: to complete it, run the command again with "
                         "--complete-default-set "
                      << Utf8FromPath(*asked) << "\n";
        }
        return false;
    }
    return true;
}

namespace {

constexpr std::size_t kWidth = 79;
// A usage line that goes on, indented past the summaries under it.
constexpr std::string_view kContinued = "               ";

// `text` broken at spaces into lines of at most kWidth columns, the first after `first`,
// the others after `indent` (a longer word stays whole).
void WriteWrapped(std::ostream& out, std::string_view first, std::string_view indent,
                  std::string_view text) {
    out << first;
    std::size_t column = first.size();
    bool lineStart = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (word.empty()) {
            // An empty word comes from a leading or doubled space, so runs of spaces shrink to
            // one.
            continue;
        }
        // The 1 is the space before the word: at column 70 a word of 8 ends at 79 and stays, one
        // of 9 moves to the next line. Testing lineStart keeps a word wider than the line from
        // leaving an empty line above it.
        if (!lineStart && column + 1 + word.size() > kWidth) {
            out << "\n" << indent;
            column = indent.size();
            lineStart = true;
        }
        if (!lineStart) {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
        lineStart = false;
    }
    out << "\n";
}

void WriteUsageLines(std::ostream& out, bool withSummaries) {
    bool first = true;
    for (const auto table : CommandTables()) {
        for (const Command& command : table) {
            // Both openings are 22 columns wide, so the command names line up under each other.
            WriteWrapped(out, first ? "usage: rinkwright-cli " : "       rinkwright-cli ",
                         kContinued, command.usage);
            if (withSummaries) {
                WriteWrapped(out, "           ", "           ", command.summary);
            }
            first = false;
        }
    }
}

} // namespace

int Usage(std::string_view problem) {
    std::cerr << "rinkwright-cli: " << problem << "\n";
    WriteUsageLines(std::cerr, false);
    std::cerr << "       rinkwright-cli help [COMMAND] | --help | --version\n";
    std::cerr << "Every command also takes --complete-default-set DIR2, which completes an "
                 "unfinished \"Use as default\" into DIR2.\n";
    return 2;
}

const Command* FindCommand(std::string_view name) {
    for (const auto table : CommandTables()) {
        for (const Command& command : table) {
            // The name must match exactly, case included. The pointer leads to the table's own
            // entry, not into the vector of spans, which is gone after the return.
            if (command.name == name) {
                return &command;
            }
        }
    }
    return nullptr;
}

void WriteHelp(std::ostream& out) {
    out << "rinkwright-cli: makes demo leagues and edits NHL Hockey 96 database sets\n"
           "A set is named by its key file, KEYFILE (for example league/ABCDEkey.db); T is a\n"
           "team 0 to 27, L a squad line 1 to 28 or a farm entry 29 to 92.\n\n";
    WriteUsageLines(out, true);
    out << "       rinkwright-cli help [COMMAND] | --help | --version\n"
           "           Prints this help, what one command does (COMMAND --help does too),\n"
           "           or the program's name and version.\n"
           "Every command also takes --complete-default-set DIR2, which completes an unfinished\n"
           "\"Use as default\" into the default set in DIR2 (see the manual page).\n";
}

void WriteCommandHelp(std::ostream& out, const Command& command) {
    WriteWrapped(out, "usage: rinkwright-cli ", kContinued, command.usage);
    WriteWrapped(out, "", "", command.summary);
    // The commands that take FIELD=VALUE (or a sheet of them) list every field's range.
    if (command.name == "set" || command.name == "add-player" || command.name == "import") {
        out << FieldRangesHelp()
            << "A value outside its range, or a name the record cannot hold, is refused "
               "(exit 1) and nothing is written.\n";
    }
}

int WriteToStandardOutput(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the check, because a full disk or closed pipe may show only when the buffered
    // bytes are really written; without it the command could return 0 for a lost report.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "rinkwright-cli: the report could not be written to standard output\n";
        return 1;
    }
    return 0;
}

// The message promises that nothing was written, so call this only before the first write.
int Refused(std::string_view reason) {
    std::cerr << "rinkwright-cli: " << reason << "; nothing was written\n";
    return 1;
}

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    // The whole text must be a number: "12" and "-3" are read, while "", "12x", "+5", " 5" and a
    // value too large for long long give nullopt.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The first argument is taken as the key file whatever it looks like; options follow in any order,
// and a repeated one overrides the earlier. `wantLine` admits --line and FIELD=VALUE and makes
// --line required. `problem` is set only when nullopt is returned.
std::optional<TeamArgs> ParseTeamArgs(const std::vector<std::string_view>& args, bool wantLine,
                                      std::string& problem) {
    if (args.empty()) {
        problem = "a KEYFILE is needed";
        return std::nullopt;
    }
    TeamArgs out;
    out.keyFile = std::string(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--team" || (wantLine && a == "--line")) {
            // A missing or unreadable number reads as -1, which no range below admits.
            const long long n =
                (i + 1 < args.size() ? Number(args[i + 1]) : std::nullopt).value_or(-1);
            // Steps over the number, so that it is not taken for an argument of its own in the
            // next round.
            ++i;
            if (a == "--team") {
                if (n < 0 || n > 27) {
                    problem = "--team needs a team from 0 to 27";
                    return std::nullopt;
                }
                out.team = static_cast<int>(n);
            } else {
                if (n < 1 || n > 92) {
                    problem = "--line needs a squad line 1 to 28 or a farm entry 29 to 92";
                    return std::nullopt;
                }
                out.line = static_cast<int>(n);
            }
        } else if (wantLine && a.find('=') != std::string_view::npos) {
            // Only the '=' is looked for here; ApplyAssignments refuses an unknown name.
            out.assignments.push_back(a);
        } else {
            problem = "unexpected argument " + std::string(a);
            return std::nullopt;
        }
    }
    // A negative team and a line of 0 mean "not given"; the range checks above let neither
    // through, so they cannot be mistaken for user input.
    if (out.team < 0) {
        problem = "--team is needed";
        return std::nullopt;
    }
    if (wantLine && out.line == 0) {
        problem = "--line is needed";
        return std::nullopt;
    }
    return out;
}

// Returns 0 with every assignment applied, or the code from Refused with `player` untouched: a
// good first assignment followed by a bad second changes nothing. An empty list succeeds. Each
// assignment must contain a '=', which ParseTeamArgs sees to.
int ApplyAssignments(PlayerRow& player, const std::vector<std::string_view>& assignments,
                     bool names) {
    // Field names follow the player's kind as loaded, before any position is changed. The
    // row is changed only once every assignment is known to be good.
    const bool goalie = player.IsGoalie();
    PlayerRow edited = player;
    for (std::string_view a : assignments) {
        // Splits at the first '=', so the value may hold more of them: "last=a=b" gives the name
        // "last" and the value "a=b".
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const std::string_view value = a.substr(eq + 1);
        // With `names` false, "first" and "last" get no special treatment and are looked up like
        // other field names.
        if (names && (name == "first" || name == "last")) {
            const NameValue text = StorableName(value, name == "first");
            if (!text.name) {
                return Refused(text.refusal);
            }
            edited.texts[name == "first" ? text::kFirstName : text::kLastName] = *text.name;
            continue;
        }
        const EditableField* f = EditableFieldNamed(name, goalie);
        if (f == nullptr) {
            return Refused("no field " + std::string(name) + " the editors change for a " +
                           (goalie ? "goalie" : "skater") + " (set --help lists them)");
        }
        const FieldValue parsed = ParseFieldValue(*f, value);
        if (!parsed.value) {
            return Refused(parsed.refusal);
        }
        // Uses the same `goalie` as the lookup, so an earlier assignment in the list cannot change
        // which field a later name means.
        edited.fields[static_cast<std::size_t>(f->FieldOf(goalie))] = *parsed.value;
    }
    player = edited;
    return 0;
}

} // namespace rinkwright::cli
