// rinkwright-cli's league commands: write a demo league, print a team as the editor loads it.
#include "rinkwright/tools/cli_common.h"
#include "rinkwright/tools/demo_league.h"
#include "rinkwright/tools/team_json.h"

#include <array>

namespace rinkwright::cli {
namespace {

int NewLeague(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("new-league needs a directory");
    }
    DemoLeagueOptions options;
    std::optional<std::filesystem::path> defaultSet;
    const std::filesystem::path directory = PathFromUtf8(args[0]);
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
            defaultSet = PathFromUtf8(value);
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
    const SetFiles set(files, DatabasePathOf(PathFromUtf8(args[0])));
    if (!PrepareSet(set)) {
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

} // namespace

std::span<const Command> LeagueCommands() {
    static constexpr std::array kCommands = {
        Command{"new-league",
                "new-league DIR [--prefix ABCDE] [--seed N] [--games-played N] "
                "[--human K,K...] [--default-set DIR2]",
                "Writes a league of invented players and teams into DIR (created when "
                "missing); the same options always give the same bytes. --default-set also "
                "writes it under the game's default-set names, for \"Use as default\".",
                NewLeague},
        Command{"dump", "dump KEYFILE --team T",
                "Prints team T as the editor loads it, as one JSON object: the squad and farm "
                "slots and every player's fields and names.",
                Dump},
    };
    return kCommands;
}

} // namespace rinkwright::cli
