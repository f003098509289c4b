/*
 * Builds the JSON by appending to one string, with no JSON library. The squad and farm maps go out
 * slot by slot; the nonzero rows they name are then gathered in a set, and each is written once
 * with its details.
 */
#include "rinkwright/tools/team_json.h"

#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/records/pointer.h"

#include <cstdio>
#include <set>

namespace rinkwright {
namespace {

// Expects UTF-8: bytes from 0x80 up pass through unchanged, and only quotes, backslashes and
// control characters are escaped.
void Quoted(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        // Where char is signed, UTF-8 bytes would be negative and pass the test for control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", unsigned{u});
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

template <class Map> void Rows(std::string& out, const Map& map) {
    out += '[';
    // Slots count from 1, and zeros are kept so that a number's place in the array still tells its
    // slot.
    for (int i = 1; i <= map.size(); ++i) {
        if (i > 1) {
            out += ',';
        }
        out += std::to_string(map[i]);
    }
    out += ']';
}

} // namespace

std::string TeamJson(int team, int currentGame, const LoadedTeam& loaded) {
    std::string out =
        "{\"team\":" + std::to_string(team) + ",\"current_game\":" + std::to_string(currentGame) +
        ",\"key_free_pointer\":" + std::to_string(loaded.keyFreePointer) + ",\"squad\":";
    Rows(out, loaded.squad);
    out += ",\"farm\":";
    Rows(out, loaded.farm);
    // Sorted and free of duplicates: squad 5, 0, 3 and farm 5 give rows 3 and 5.
    std::set<int> referred;
    for (int row : loaded.squad.rows) {
        if (row != 0) {
            referred.insert(row);
        }
    }
    for (int row : loaded.farm.rows) {
        if (row != 0) {
            referred.insert(row);
        }
    }
    out += ",\"rows\":[";
    bool first = true;
    for (int r : referred) {
        const PlayerRow& row = loaded.table[r];
        out += first ? "" : ",";
        first = false;
        out += "{\"row\":" + std::to_string(r) + ",\"first\":";
        Quoted(out, Utf8Of(row.texts[text::kFirstName]));
        out += ",\"last\":";
        Quoted(out, Utf8Of(row.texts[text::kLastName]));
        out += ",\"fields\":[";
        for (std::size_t f = 0; f < row.fields.size(); ++f) {
            out += (f ? "," : "") + std::to_string(row.fields[f]);
        }
        out += ']';
        // The labels are the JSON keys, written unescaped, so they must stay plain text.
        const std::pair<const char*, int> pointers[] = {
            {"key", text::kKeyPointer},    {"att", text::kAttributePointer},
            {"car", text::kCareerPointer}, {"sea", text::kSeasonPointer},
            {"x6", text::kCarried6},       {"x7", text::kCarried7}};
        for (const auto& [name, index] : pointers) {
            out += ",\"" + std::string(name) + "\":";
            Quoted(out, HexOf(row.texts[static_cast<std::size_t>(index)].bytes()));
        }
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace rinkwright
