// rinkwright-cli's spreadsheet commands: a team out to CSV, and a sheet's changes back in
// as one save of the team.
#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/team_csv.h"
#include "rinkwright/tools/cli_common.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace rinkwright::cli {
namespace {

// Moves teams between the set and one CSV text, in both directions. Both commands share one
// argument parser, call PrepareSet before a team is loaded, and loop over one team or all 28.
// Export builds the whole text in memory before any of it is written. Import hands the loaded
// teams and the sheet to ImportLeagueCsv, gets back problems, changes and edited teams, and passes
// the teams whose rows differ on to SaveTeams, which plans them all before it opens a transaction.
constexpr int kAllTeams = 28;

// What ParseCsvArgs hands on. `output` is set by an export alone, `input` and `dryRun` by an
// import alone; `team` starts at -1 so that a command line without a team option can be told from
// team 0.
struct CsvArgs {
    std::string keyFile;
    int team = -1; // kAllTeams for --all-teams
    std::optional<std::string> output;
    std::optional<std::string> input;
    bool dryRun = false;
};

// KEYFILE, then the options of `export` (exporting) or of `import`, in any order.
std::optional<CsvArgs> ParseCsvArgs(const std::vector<std::string_view>& args, bool exporting,
                                    std::string& problem) {
    if (args.empty()) {
        problem = "a KEYFILE is needed";
        return std::nullopt;
    }
    CsvArgs out;
    out.keyFile = std::string(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool last = i + 1 == args.size();
        if (a == "--team") {
            // A --team with nothing after it becomes -1 through value_or, as does text that is no
            // number, so both end in the range check below.
            const long long n = (last ? std::nullopt : Number(args[i + 1])).value_or(-1);
            ++i;
            // Checked on the long long, before the cast to int: 4294967296 would otherwise turn
            // into team 0.
            if (n < 0 || n > 27) {
                problem = "--team needs a team from 0 to 27";
                return std::nullopt;
            }
            out.team = static_cast<int>(n);
        } else if (a == "--all-teams") {
            out.team = kAllTeams;
        } else if (exporting && (a == "-o" || a == "--output")) {
            if (last || args[i + 1].empty()) {
                problem = std::string(a) + " needs a file name, or - for standard output";
                return std::nullopt;
            }
            out.output = std::string(args[++i]);
        } else if (!exporting && a == "--dry-run") {
            out.dryRun = true;
        } else if (!exporting && !out.input && !a.empty() && a[0] != '-') {
            // The first argument without a leading dash is the sheet. A second one finds `input`
            // already set and falls to the unexpected-argument branch, so two files are refused.
            out.input = std::string(a);
        } else {
            problem = "unexpected argument " + std::string(a);
            return std::nullopt;
        }
    }
    if (out.team < 0) {
        problem = "--team or --all-teams is needed";
        return std::nullopt;
    }
    if (!exporting && !out.input) {
        problem = "the CSV file to import is needed";
        return std::nullopt;
    }
    return out;
}

int Export(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseCsvArgs(args, true, problem);
    if (!parsed) {
        return Usage(problem);
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(parsed->keyFile)));
    if (!PrepareSet(set)) {
        return 1;
    }
    // kAllTeams serves as marker and as count, since teams run from 0 to 27. It gives the range 0
    // to 28, while team 5 gives 5 to 6, the end excluded in both.
    const int first = parsed->team == kAllTeams ? 0 : parsed->team;
    const int end = parsed->team == kAllTeams ? kAllTeams : parsed->team + 1;
    std::string csv = TeamCsvHeader();
    for (int t = first; t < end; ++t) {
        LoadedTeam loaded;
        // A team that fails to load ends the export while the text is still only in memory, so an
        // existing output file keeps its content.
        if (auto st = LoadTeam(set, t, loaded); !st) {
            std::cerr << "rinkwright-cli: " << st.error().message << "; nothing was written\n";
            return 1;
        }
        csv += TeamCsvRows(t, loaded);
    }
    if (!parsed->output || *parsed->output == "-") {
#ifdef _WIN32
        // The file's CR LF as they are: a text-mode stream would make each CR LF CR CR LF.
        std::cout.flush();
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        std::cout.write(csv.data(), static_cast<std::streamsize>(csv.size()));
        std::cout.flush();
        // Tested after the flush, because bytes still in the buffer can fail to get out only then,
        // for example on a full disk.
        if (!std::cout) {
            std::cerr << "rinkwright-cli: standard output could not be written\n";
            return 1;
        }
        return 0;
    }
    const std::filesystem::path path = PathFromUtf8(*parsed->output);
    // Without this test, an -o that names one of the set's own files would replace league data
    // with CSV text.
    if (set.Owns(path)) {
        std::cerr << "rinkwright-cli: " << *parsed->output
                  << " is a file of the set itself; nothing was written\n";
        return 1;
    }
    // The file is replaced in one step, by a rename: over a device or a pipe that would put
    // a plain file in its place.
    std::error_code ec;
    // The error_code overload does not throw. A path that does not exist yet passes, as exists is
    // false for it; a directory is refused along with devices and pipes.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        std::cerr << "rinkwright-cli: " << *parsed->output
                  << " is not a plain file (use -o - for standard output); nothing was written\n";
        return 1;
    }
    if (auto st = files.WriteAll(
            path, ByteView(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
        !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    return 0;
}

// Plans the save of every team the sheet changes and lands them as one operation: all of
// them or, when one is refused or a write fails, none.
int SaveTeams(const SetFiles& set, const std::map<int, LoadedTeam>& teams,
              const std::set<int>& changed) {
    StderrDialogs dialogs;
    auto index = set.Index();
    if (!index) {
        std::cerr << "rinkwright-cli: " << index.error().message << "; nothing was written\n";
        return 1;
    }
    std::vector<SavePlan> plans;
    // Every team is planned before Begin, so a refusal of the last one comes before there is a
    // transaction. This branch prints no reason of its own: what PlanSave tells `dialogs` appears
    // on standard error.
    for (int team : changed) {
        auto plan = PlanSave(**index, team, teams.at(team), dialogs);
        if (!plan) {
            std::cerr << "rinkwright-cli: nothing was written\n";
            return 1;
        }
        plans.push_back(std::move(*plan));
    }
    SetTransaction tx = set.Begin();
    for (const SavePlan& plan : plans) {
        if (auto st = ApplyPlan(tx, plan); !st) {
            std::cerr << "rinkwright-cli: " << st.error().message << "; nothing was written\n";
            return 1;
        }
    }
    if (auto st = tx.Commit(); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "; nothing was written\n";
        return 1;
    }
    // The notes wait for the commit, so that no adjustment is reported for a save that failed.
    // They are Windows-1252 text and are converted because messages go out as UTF-8.
    for (const SavePlan& plan : plans) {
        for (const std::string& note : plan.adjustments) {
            std::cerr << "Values changed: " << Windows1252ToUtf8(note) << "\n";
        }
    }
    return 0;
}

int Import(const std::vector<std::string_view>& args) {
    std::string problem;
    const auto parsed = ParseCsvArgs(args, false, problem);
    if (!parsed) {
        return Usage(problem);
    }
    DiskFiles files;
    const std::filesystem::path input = PathFromUtf8(*parsed->input);
    // A whole league's sheet is about 300 KB; a file a hundred times that is no sheet of
    // ours, and is not read into memory.
    constexpr std::uintmax_t kLargestSheet = 32u << 20;
    std::error_code ec;
    // When the size cannot be had, `ec` is set, the test is passed over and ReadAll below reports
    // the error. The limit is 32 MB; the size shown is rounded down, so 50,000,000 bytes print as
    // 47 MB.
    if (const auto size = std::filesystem::file_size(input, ec); !ec && size > kLargestSheet) {
        std::cerr << "rinkwright-cli: " << *parsed->input << " is " << size / (1u << 20)
                  << " MB, more than any sheet of a set; nothing was written\n";
        return 1;
    }
    const auto text = files.ReadAll(input);
    if (!text) {
        std::cerr << "rinkwright-cli: " << text.error().message << "; nothing was written\n";
        return 1;
    }
    // The sheet has been read by now, so a missing or unreadable file ends the command before the
    // set is locked or an interrupted change completed.
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(parsed->keyFile)));
    if (!PrepareSet(set)) {
        return 1;
    }
    std::map<int, LoadedTeam> teams;
    const int first = parsed->team == kAllTeams ? 0 : parsed->team;
    const int end = parsed->team == kAllTeams ? kAllTeams : parsed->team + 1;
    for (int t = first; t < end; ++t) {
        if (auto st = LoadTeam(set, t, teams[t]); !st) {
            std::cerr << "rinkwright-cli: " << st.error().message << "; nothing was written\n";
            return 1;
        }
    }
    const std::string_view csv(reinterpret_cast<const char*>(text->data()), text->size());
    const LeagueCsvImport result = ImportLeagueCsv(teams, csv);
    if (!result.problems.empty()) {
        for (const CsvProblem& p : result.problems) {
            std::cerr << *parsed->input << ": " << Describe(p) << "\n";
        }
        std::cerr << "rinkwright-cli: " << result.problems.size()
                  << (result.problems.size() == 1 ? " problem" : " problems")
                  << "; nothing was written\n";
        return 1;
    }
    for (const CsvChange& c : result.changes) {
        std::cout << c.player << ": " << c.field << " " << c.before << " -> " << c.after << "\n";
    }
    if (result.changes.empty()) {
        std::cout << "No change.\n";
        return 0;
    }
    if (parsed->dryRun) {
        std::cout << result.changes.size() << (result.changes.size() == 1 ? " change" : " changes")
                  << " would be saved; nothing was written (--dry-run).\n";
        return 0;
    }
    std::set<int> changed;
    for (const auto& [team, edited] : result.edited) {
        // Compares with the rows as loaded, so when --all-teams finds a changed cell in team 3
        // alone, just team 3 is planned and saved.
        if (edited.table.rows != teams.at(team).table.rows) {
            changed.insert(team);
        }
    }
    return SaveTeams(set, result.edited, changed);
}

} // namespace

std::span<const Command> CsvCommands() {
    // Static, because the returned span points into this array and has to stay valid after the
    // call.
    static constexpr std::array kCommands = {
        Command{"export", "export KEYFILE --team T|--all-teams [-o FILE|-]",
                "Writes team T (or all 28) as a spreadsheet: CSV in UTF-8 with a byte-order "
                "mark, one row per occupied squad line and farm slot, the fields set takes "
                "and the read-only columns the window shows beside them; -o - or no -o writes "
                "it to standard output.",
                Export},
        Command{"import", "import KEYFILE --team T|--all-teams FILE [--dry-run]",
                "Applies every changed cell of FILE through the limits of set and saves the "
                "team (or every team it changes) in one step; any problem refuses the whole "
                "file with its row and column, and --dry-run only prints what would change.",
                Import},
    };
    return kCommands;
}

} // namespace rinkwright::cli
