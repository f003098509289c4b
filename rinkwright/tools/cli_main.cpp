// rinkwright-cli: writes demo leagues, prints a team of a set as the editor loads it, and
// edits, saves and sorts a team without the window.
#include "rinkwright/editing/field_names.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/editing/text_fit.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/set_files.h"
#include "rinkwright/frame/ui/dialogs.h"
#include "rinkwright/tools/cp1252.h"
#include "rinkwright/tools/demo_league.h"
#include "rinkwright/tools/team_json.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rinkwright;

constexpr std::string_view kUsage =
    "usage: rinkwright-cli new-league DIR [--prefix ABCDE] [--seed N] [--games-played N]\n"
    "                                     [--human K,K...] [--default-set DIR2]\n"
    "       rinkwright-cli dump KEYFILE --team T\n"
    "       rinkwright-cli set KEYFILE --team T --line L FIELD=VALUE... [first=NAME] [last=NAME]\n"
    "       rinkwright-cli sort KEYFILE --team T\n";

// The save's messages go to stderr, one line each: "title: text", the set's names shown
// in the terminal's UTF-8.
class StderrDialogs final : public ui::Dialogs {
public:
    ui::Answer Message(const std::string& text, const std::string& title,
                       ui::MessageStyle) override {
        std::cerr << title << ": " << Cp1252ToUtf8(text) << "\n";
        return ui::Answer::Ok;
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

protected:
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
};

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

int Usage(std::string_view problem) {
    std::cerr << "rinkwright-cli: " << problem << "\n" << kUsage;
    return 2;
}

int NewLeague(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("new-league needs a directory");
    }
    DemoLeagueOptions options;
    std::optional<std::filesystem::path> defaultSet;
    const std::filesystem::path directory(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view option = args[i];
        if (i + 1 >= args.size()) {
            return Usage(std::string(option) + " needs a value");
        }
        const std::string_view value = args[++i];
        if (option == "--prefix") {
            options.prefix = std::string(value);
        } else if (option == "--seed") {
            const auto n = Number(value);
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
            defaultSet = std::filesystem::path(value);
        } else {
            return Usage("unknown option " + std::string(option));
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (defaultSet) {
        std::filesystem::create_directories(*defaultSet, ec);
    }
    DiskFiles files;
    if (auto st = WriteDemoLeague(files, directory, options, defaultSet); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    return 0;
}

int Dump(const std::vector<std::string_view>& args) {
    if (args.size() != 3 || args[1] != "--team") {
        return Usage("dump needs KEYFILE --team T");
    }
    const auto team = Number(args[2]);
    if (!team || *team < 0 || *team > 27) {
        return Usage("--team needs a team from 0 to 27");
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(std::filesystem::path(args[0])));
    // The lock for the command's length, and an interrupted change completed first.
    if (auto st = set.Prepare(); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    const int t = static_cast<int>(*team);
    LoadedTeam loaded;
    if (auto st = LoadTeam(set, t, loaded); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    auto game = ReadCurrentGame(set, t);
    if (!game) {
        std::cerr << "rinkwright-cli: " << game.error().message << "\n";
        return 1;
    }
    std::cout << TeamJson(t, game->currentGame, loaded) << "\n";
    return 0;
}

struct TeamArgs {
    std::string keyFile;
    int team = -1;
    int line = 0;
    std::vector<std::string_view> assignments;
};

// KEYFILE first, then --team, --line (when wanted) and FIELD=VALUE in any order.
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
            out.assignments.push_back(a);
        } else {
            problem = "unexpected argument " + std::string(a);
            return std::nullopt;
        }
    }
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

std::optional<int> PositionCode(std::string_view v) {
    std::string up;
    for (char c : v) {
        up.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (up == "C") {
        return key_layout::kCentre;
    }
    if (up == "L" || up == "LW") {
        return key_layout::kLeftWing;
    }
    if (up == "R" || up == "RW") {
        return key_layout::kRightWing;
    }
    if (up == "D") {
        return key_layout::kDefence;
    }
    if (up == "G") {
        return key_layout::kGoalie;
    }
    return std::nullopt;
}

// Parses KEYFILE --team T (and --line L), loads that team and hands it to `command`;
// usage and load failures end the run before the command sees anything.
template <typename Command>
int OnLoadedTeam(const std::vector<std::string_view>& args, bool wantLine, Command&& command) {
    std::string problem;
    const auto parsed = ParseTeamArgs(args, wantLine, problem);
    if (!parsed) {
        return Usage(problem);
    }
    DiskFiles files;
    const SetFiles set(files, DatabasePathOf(std::filesystem::path(parsed->keyFile)));
    if (auto st = set.Prepare(); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    LoadedTeam loaded;
    if (auto st = LoadTeam(set, parsed->team, loaded); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return 1;
    }
    return command(*parsed, set, loaded);
}

int EditAndSave(const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
    const int line = parsed.line;
    const int row = line <= 28 ? loaded.squad[line] : loaded.farm[line - 28];
    if (row == kScratchRow) {
        std::cerr << "rinkwright-cli: line " << line << " of team " << parsed.team
                  << " holds no player\n";
        return 1;
    }
    PlayerRow& player = loaded.table[row];
    // Field names follow the player's kind as loaded, before any position is changed.
    const bool goalie = player.IsGoalie();
    for (std::string_view a : parsed.assignments) {
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const std::string_view value = a.substr(eq + 1);
        if (name == "first" || name == "last") {
            const auto text = Utf8ToWindows1252(value);
            if (!text) {
                return Usage(std::string(name) +
                             " name has characters the database cannot store (Windows-1252)");
            }
            player.texts[name == "first" ? text::kFirstName : text::kLastName] = *text;
            continue;
        }
        const auto f = FieldByName(name, goalie);
        if (!f) {
            return Usage("no field " + std::string(name) + " for a " +
                         (goalie ? "goalie" : "skater") + "; use 0 to 75 or a field name");
        }
        auto n = Number(value);
        if (!n && *f == field::kPosition) {
            if (const auto code = PositionCode(value)) {
                n = *code;
            }
        }
        if (!n || *n < -1'000'000 || *n > 1'000'000) {
            return Usage("the value of " + std::string(name) + " must be a whole number");
        }
        player.fields[static_cast<std::size_t>(*f)] = static_cast<int>(*n);
    }
    StderrDialogs dialogs;
    return SaveTeam(set, parsed.team, loaded, {}, dialogs).written ? 0 : 1;
}

int Set(const std::vector<std::string_view>& args) {
    return OnLoadedTeam(args, true, EditAndSave);
}

int Sort(const std::vector<std::string_view>& args) {
    return OnLoadedTeam(
        args, false, [](const TeamArgs& parsed, const SetFiles& set, LoadedTeam& loaded) {
            StderrDialogs dialogs;
            return SortByPosition(set, parsed.team, loaded, {}, dialogs).saved ? 0 : 1;
        });
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage("no command");
    }
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (args[0] == "new-league") {
        return NewLeague(rest);
    }
    if (args[0] == "dump") {
        return Dump(rest);
    }
    if (args[0] == "set") {
        return Set(rest);
    }
    if (args[0] == "sort") {
        return Sort(rest);
    }
    return Usage("unknown command " + std::string(args[0]));
}
