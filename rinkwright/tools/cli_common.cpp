#include "rinkwright/tools/cli_common.h"

#include "rinkwright/editing/editable_fields.h"
#include "rinkwright/frame/records/cp1252.h"

#include <array>
#include <charconv>

namespace rinkwright::cli {

std::vector<std::span<const Command>> CommandTables() {
    return {LeagueCommands(),      EditingCommands(), CsvCommands(),  PrintCommands(),
            TransactionCommands(), SeasonCommands(),  StatsCommands()};
}

bool PrepareSet(const SetFiles& set) {
    if (auto st = set.Prepare(); !st) {
        std::cerr << "rinkwright-cli: " << st.error().message << "\n";
        return false;
    }
    return true;
}

int Usage(std::string_view problem) {
    std::cerr << "rinkwright-cli: " << problem << "\n";
    bool first = true;
    for (const auto table : CommandTables()) {
        for (const Command& command : table) {
            std::cerr << (first ? "usage: " : "       ") << "rinkwright-cli " << command.usage
                      << "\n";
            first = false;
        }
    }
    return 2;
}

int Refused(std::string_view reason) {
    std::cerr << "rinkwright-cli: " << reason << "; nothing was written\n";
    return 1;
}

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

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

int ApplyAssignments(PlayerRow& player, const std::vector<std::string_view>& assignments,
                     bool names) {
    // Field names follow the player's kind as loaded, before any position is changed. The
    // row is changed only once every assignment is known to be good.
    const bool goalie = player.IsGoalie();
    PlayerRow edited = player;
    for (std::string_view a : assignments) {
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const std::string_view value = a.substr(eq + 1);
        if (names && (name == "first" || name == "last")) {
            const NameValue text = StorableName(value, name == "first");
            if (!text.bytes) {
                return Refused(text.refusal);
            }
            edited.texts[name == "first" ? text::kFirstName : text::kLastName] = *text.bytes;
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
        edited.fields[static_cast<std::size_t>(f->FieldOf(goalie))] = *parsed.value;
    }
    player = edited;
    return 0;
}

} // namespace rinkwright::cli
