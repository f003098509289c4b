/*
 * Answers lookups of display words, injury texts and retired numbers from constant tables and
 * switches. Codes come in as plain integers, and one without an entry yields an empty view or a
 * null pointer instead of an error, so callers can pass values straight from a loaded player.
 * Returned views and pointers refer to static storage: they stay valid for the whole run and must
 * not be freed. Nothing here changes after start-up, and the lookups may be called in any order.
 */
#include "rinkwright/editing/fixed_tables.h"

#include "rinkwright/frame/records/key_layout.h"

namespace rinkwright {
namespace {

// Index 0 is the empty text of a player who carries no injury kind.
constexpr std::array<std::string_view, kInjuryTexts + 1> kInjuryTextTable = {
    "",
    "a bruised shoulder",
    "a bruised finger",
    "a bruised rib",
    "a bruised knee",
    "a bruised arm",
    "a bruised foot",
    "a bruised elbow",
    "flu",
    "a concussion",
    "a sore back",
    "a hip strain",
    "a pulled hamstring",
    "a twisted ankle",
    "a twisted knee",
    "a groin strain",
    "a broken nose",
    "a virus",
    "shoulder discomfort",
    "fever",
    "a fatigue problem",
    "a broken jaw",
    "a virus",
    "a dislocated shoulder",
    "a torn muscle",
    "a ruptured muscle",
    "back strain",
    "a sprained ankle",
    "a concussion",
    "a sprained knee",
    "a bruised eye",
    "a chin laceration",
    "abdominal strain",
    "a sprained wrist",
    "shoulder discomfort",
    "back spasms",
    "mononucleosis",
    "a broken finger",
    "a broken finger",
    "a broken rib",
    "back strain",
    "a fractured elbow",
    "appendicitis",
    "a broken foot",
    "an inflamed hip",
    "an inflamed knee",
    "arthroscopic surgery",
    "a broken heel",
    "a fractured foot",
    "an eye contusion",
    "a separated shoulder",
    "a broken ankle",
    "a broken jaw",
    "mononucleosis",
    "a fractured neck",
    "a broken leg",
    "a broken wrist",
    "an inflamed back",
    "a broken arm",
    "a punctured lung",
    "a fractured cheekbone",
    "a torn ligament",
    "an acute herniated disc",
    "a ruptured ankle-tendon",
    "a sprained ACL",
    "a broken collarbone",
    "arthroscopic surgery",
    "a fractured scull",
    "a torn ligament",
    "a broken collarbone",
    "a torn hamstring",
    "sciatica",
    "a broken wrist",
    "an acute herniated disc",
    "knee surgery",
    "back surgery",
    "a laceration",
    "wrist surgery",
    "a broken ankle",
    "a torn achilles",
    "a torn ligament",
    "a torn ACL",
    "knee surgery",
    "back surgery",
    "wrist surgery",
    "shoulder surgery",
    "a fractured scull",
    "a torn achilles",
    "a torn ACL",
    "a torn ligament",
    "a fighting incident",
    "a slashing incident",
    "a high-sticking incident",
    "a roughing incident",
    "a checking incident",
    "a kneeing incident",
    "a cross-checking incident",
    "game misconduct",
    "injuring an opponent",
    "putting the game in disrepute",
};

} // namespace

// Numbers the clubs had retired by the 1995-96 season, with the holder's years at the
// club. Where a club honours two players, or one player for two spells, the second line
// begins with "and ".
const std::array<RetiredNumber, 55> RetiredNumbers = {{
    {1, 2, "Eddie Shore 1926-40"},
    {1, 3, "Lionel Hitchman 1925-34"},
    {1, 4, "Bobby Orr 1966-76"},
    {1, 5, "Dit Clapper 1927-47"},
    {1, 7, "Phil Esposito 1967-75"},
    {1, 9, "Johnny Bucyk 1957-78"},
    {1, 15, "Milt Schmidt 1936-55"},
    {2, 2, "Tim Horton"},
    {2, 11, "Gilbert Perreault 1970-87"},
    {3, 9, "Lanny McDonald 1981-89"},
    {4, 1, "Glenn Hall 1957-67"},
    {4, 9, "Bobby Hull 1957-72"},
    {4, 21, "Stan Mikita 1958-80"},
    {4, 35, "Tony Esposito 1969-84"},
    {5, 8, "Bill Goldsworthy 1967-76"},
    {5, 19, "Bill Masterton"},
    {6, 6, "Larry Aurie 1927-39"},
    {6, 7, "Ted Lindsay 1944-57"},
    {6, 9, "Gordie Howe 1946-71"},
    {6, 10, "Alex Delvecchio 1950-74"},
    {7, 3, "Al Hamilton 1972-80"},
    {9, 2, "Rick Ley 1972-81"},
    {9, 9, "Gordie Howe 1977-80"},
    {9, 19, "John McKenzie 1976-77"},
    {10, 16, "Marcel Dionne 1975-87"},
    {10, 30, "Rogie Vachon 1971-78"},
    {11, 1, "Jacques Plante 1952-63"},
    {11, 2, "Doug Harvey 1947-61"},
    {11, 4, "Jean Beliveau 1950-71\r\nand Aurel Joliat 1922-38"},
    {11, 7, "Howie Morenz 1923-37"},
    {11, 9, "Maurice Richard 1942-60"},
    {11, 10, "Guy Lafleur 1971-85"},
    {11, 16, "Henri Richard 1955-75\r\nand Elmer Lach 1940-54"},
    {13, 5, "Denis Potvin 1973-88"},
    {13, 22, "Mike Bossy 1977-87"},
    {13, 31, "Billy Smith 1972-89"},
    {14, 1, "Eddie Giacomin 1965-75"},
    {14, 7, "Rod Gilbert 1960-78"},
    {15, 8, "Frank Finnigan 1924-34"},
    {16, 1, "Bernie Parent 1967-71\r\nand 1973-79"},
    {16, 4, "Barry Ashbee 1970-74"},
    {16, 7, "Bill Barber 1972-84"},
    {16, 16, "Bobby Clarke 1969-84"},
    {17, 21, "Michel Briere 1969-70"},
    {19, 3, "Bob Gassoff 1973-77"},
    {19, 8, "Barclay Plager 1967-77"},
    {19, 11, "Brian Sutter 1976-88"},
    {19, 24, "Bernie Federko 1976-89"},
    {22, 5, "Bill Barilko 1946-51"},
    {22, 6, "Ace Bailey 1926-34"},
    {23, 11, "Wayne Maki 1970-72"},
    {23, 12, "Stan Smyl 1978-91"},
    {24, 7, "Yvon Labre 1974-81"},
    {25, 9, "Bobby Hull 1972-80"},
    {25, 25, "Thomas Steen 1981-95"},
}};

// The size is cast to int so that the comparison stays signed. 5 gives "Superstar"; -1 and 6 give
// the empty view, and without the test they would index outside the six words.
std::string_view ExperienceWord(int experience) {
    if (experience < 0 || experience >= static_cast<int>(ExperienceWords.size())) {
        return {};
    }
    return ExperienceWords[static_cast<std::size_t>(experience)];
}

// The upper bound is inclusive because the table has one more entry than kInjuryTexts: index 0 is
// the empty text and 99 is the last entry. Some texts repeat, for example 9 and 28 are both "a
// concussion", so an index cannot be recovered from its text.
std::string_view InjuryText(int index) {
    if (index < 0 || index > kInjuryTexts) {
        return {};
    }
    return kInjuryTextTable[static_cast<std::size_t>(index)];
}

// The codes have wide gaps, 0, 1, 78 and 89, so a switch takes the place of a table. "Unknown" is
// the word for a real code; a code not listed here gives an empty view, and a caller can tell the
// two apart.
std::string_view StatusWord(int status) {
    switch (status) {
    case key_layout::kStatusUnknown:
        return "Unknown";
    case key_layout::kStatusFreeAgent:
        return "Free Agent";
    case key_layout::kStatusPlayer:
        return "Player";
    case key_layout::kStatusRookie:
        return "Rookie";
    // Loading copies the status from the key record without checking it, so unlisted values can
    // arrive here.
    default:
        return {};
    }
}

// Maps by named code, so the result does not depend on how the position codes are numbered. As
// with the status, the loaded position is not checked beforehand and may have no label.
std::string_view PositionLabel(int position) {
    switch (position) {
    case key_layout::kCentre:
        return "C";
    case key_layout::kDefence:
        return "D";
    case key_layout::kLeftWing:
        return "LW";
    case key_layout::kRightWing:
        return "RW";
    case key_layout::kGoalie:
        return "G";
    default:
        return {};
    }
}

// Both values must match, since clubs share numbers: 9 is retired for teams 1, 3 and 4 among
// others, while team 2 with 9 gives nullptr. The table holds a pair at most once; two honoured
// players share one entry, as for team 11 and number 4, so the first hit is the full answer.
const RetiredNumber* FindRetiredNumber(int team, int number) {
    // Iterating by reference matters: the address returned below must be that of the table entry,
    // not of a loop copy that ends with the function.
    for (const RetiredNumber& r : RetiredNumbers) {
        if (r.team == team && r.number == number) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace rinkwright
