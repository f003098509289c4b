/*
 * Builds a complete invented league from a seed and encodes it as the files of a set, in memory
 * first and then, if wanted, on disk. Players live in one list, and squads and farms refer to them
 * by index until the encoding turns the indexes into file pointers. Build fixes the order: clubs,
 * schedule, games, injuries, all-stars, spare records, files. Names, ratings, fixtures and results
 * draw on a single random generator, so adding, removing or reordering a draw changes what comes
 * after it for the same seed.
 */
#include "rinkwright/tools/demo_league.h"

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/attribute_file.h"
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

namespace rinkwright {
namespace {

using namespace team_layout;

// splitmix64: small, fast and the same on every platform and standard library.
class Rng {
public:
    // The seed is the whole state, so equal seeds give equal sequences.
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // The state only moves on by a fixed step; the shifts and multiplications scramble a copy of
    // it, so the n-th number depends on nothing but the seed and n.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0..n-1
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: Between(-3, 3) is -3 + Below(7). When lo equals hi the result is
    // certain, but a draw is still used up; hi must not be below lo.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // Below(100) gives 0 to 99, so 0 percent is never true and 100 percent is always true.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

// Invented name parts (Windows-1252: a few letters above 0x7F on purpose).
constexpr std::array<std::string_view, 30> kFirstStarts = {
    "Al",  "Bor", "Cal", "Dar", "Ed",     "Fen",    "Gar",    "Hal",  "Ivo",  "Jar",
    "Kel", "Lor", "Mar", "Nil", "Os",     "Per",    "Rad",    "Sten", "Tor",  "Ul",
    "Vik", "Wen", "Yan", "Zed", "J\xE9r", "S\xF6r", "Mi\x9A", "Aur",  "Bran", "Eli"};
constexpr std::array<std::string_view, 12> kFirstEnds = {"an", "ek", "io", "en",   "ric", "o",
                                                         "as", "in", "el", "mund", "vin", "ard"};
constexpr std::array<std::string_view, 28> kLastStarts = {
    "Brann", "Dovr",    "Eckh",    "Farr",    "Gund",     "Hask",    "Ingl",
    "Jorv",  "Kast",    "Lund",    "Mell",    "Norv",     "Ostr",    "Pell",
    "Quin",  "Rask",    "Sandv",   "Tamm",    "Vell",     "Wick",    "Yarr",
    "Zell",  "Dr\xF8n", "K\xE4ll", "\x8Ailv", "Bj\xF6rk", "Cl\xE9m", "Tr\xE6v"};
constexpr std::array<std::string_view, 14> kLastEnds = {"berg", "sen",  "ov",   "ley",  "ard",
                                                        "ston", "ik",   "mann", "ford", "ins",
                                                        "ette", "aski", "holm", "er"};
constexpr std::array<std::string_view, 8> kCoachNames = {"Haskins", "Marlowe", "Ostrava", "Pellard",
                                                         "Quennel", "Rasmund", "Tamberg", "Vellor"};

// Thirteen of the 26 league teams; those not listed count as the eastern conference when the
// all-stars are chosen.
constexpr std::array<int, 13> kWestTeams = {0, 3, 4, 5, 6, 7, 10, 18, 19, 20, 22, 23, 25};

// Squad lines by position (0-based): six centres, six left wings, five right wings,
// eight defencemen, three goalies.
constexpr int kGoalies = 25;
constexpr std::array<std::uint8_t, 28> kSquadPositions = {
    'C', 'C', 'C', 'C', 'C', 'C', 'L', 'L', 'L', 'L', 'L', 'L', 'R', 'R',
    'R', 'R', 'R', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'D', 'G', 'G', 'G'};
// The 18 skaters of the usual line-up and the seven extras.
constexpr std::array<int, 18> kDressed = {0,  1,  2,  3,  6,  7,  8,  9,  12,
                                          13, 14, 15, 17, 18, 19, 20, 21, 22};
// Shares no line with kDressed, so putting an extra into the line-up can't dress the same player
// twice.
constexpr std::array<int, 7> kExtras = {4, 5, 10, 11, 16, 23, 24};

// Forward lines (LW C RW), pairs, units, extra attackers, goalies, then the 8 others.
constexpr LinesBlock kLines = {6,  0,  12, 7,  1,  13, 8,  2,  14, 9,  3, 15, // forward lines 1-4
                               17, 18, 19, 20, 21, 22,                        // defence pairs
                               6,  0,  12, 17, 18, 7,  1,  13, 19, 20, // power play, 5 skaters
                               0,  12, 17, 18, 1,  7,  19, 20,         // power play, 4 skaters
                               0,  6,                                  // extra attackers
                               2,  8,  21, 22, 3,  15, 19, 20,         // short-handed, 4 skaters
                               2,  21, 22, 3,  17, 18,                 // short-handed, 3 skaters
                               25, 26,                                 // goalies
                               4,  5,  10, 11, 16, 23, 24, 27};        // the other eight

// A player while the league is being built. The records are encoded into the files; the last three
// fields are working data: quality steers the ratings, keyOffset is the byte position of his key
// record, and statsIndex numbers his attribute, season and career records, which an all-star copy
// shares.
struct Player {
    KeyRecord key;
    AttributeRecord attributes;
    SeasonRecord season;
    CareerRecord career;
    int quality = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t statsIndex = 0;
};

// Joins a start and an ending, such as "Al" and "an" to "Alan". That makes 360 possible first
// names and 392 last names, and nothing stops two players from getting the same one.
std::string Pick(Rng& rng, auto const& starts, auto const& ends) {
    // Two draws in a fixed order, so that a seed names the same players whatever the
    // compiler: the ending first, as the leagues the tests know were drawn.
    const auto end = static_cast<std::size_t>(rng.Below(static_cast<int>(ends.size())));
    const auto start = static_cast<std::size_t>(rng.Below(static_cast<int>(starts.size())));
    return std::string(starts[start]) + std::string(ends[end]);
}

std::uint8_t Rating(Rng& rng, int quality) {
    // The spread is cut off at the scale's ends: quality 14 with +3 gives 15, not 17, and quality
    // 2 with -3 gives 0.
    return static_cast<std::uint8_t>(std::clamp(quality + rng.Between(-3, 3), 0, 15));
}

Pointer At(std::uint64_t offset) {
    auto p = Pointer::FromOffset(offset);
    // An offset that no pointer can express becomes the empty pointer instead of an error.
    return p ? *p : Pointer::Empty();
}

// The key's position must be set before this runs, because it decides whether the goalie or the
// skater bytes are filled; the rest stay 0.
void FillAttributes(Rng& rng, Player& p) {
    auto& b = p.attributes.bytes;
    b.fill(0);
    const int q = p.quality;
    if (p.key.IsGoalie()) {
        b[0] = static_cast<std::uint8_t>(rng.Chance(80) ? 1 : 0); // catches left
        for (std::size_t i : {1u, 2u, 3u, 4u, 6u, 7u, 10u, 11u, 16u}) {
            b[i] = Rating(rng, q);
        }
    } else {
        b[0] = static_cast<std::uint8_t>(rng.Chance(60) ? 0 : 1); // shoots left
        for (std::size_t i : {1u, 2u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 19u}) {
            b[i] = Rating(rng, q);
        }
        const int level = rng.Between(0, 6);
        // Level 0 becomes 7 without a further draw; levels 1 to 6 stay as they are or move up by 7
        // to 8 to 13. The byte is therefore 1 to 13 and never 0.
        b[20] = static_cast<std::uint8_t>(level == 0 ? 7 : (rng.Chance(50) ? level : level + 7));
    }
    // The layout counts bytes from 1, hence the - 1. Quality 13 gives 4, and 15 reaches the top
    // value, 5.
    b[attribute_layout::kExperienceByte - 1] = static_cast<std::uint8_t>(std::clamp(q / 3, 0, 5));
}

// The goalie's two carried slots, filled the way the game shows them: goals against per
// 60 minutes in hundredths, and the share of shots saved in thousandths. `first` is the
// index of the set's games-played value (0 for the regular season, 11 for the play-offs).
void FillGoalieSlots(StatisticValues& v, std::size_t first) {
    const int minutes = v[first + 6];
    const int against = v[first + 7];
    const int shots = v[first + 9];
    // 7 goals against in 120 minutes give 7 * 6000 / 120 = 350, that is 3.50 a game. Without
    // minutes the slot is 0, which also avoids dividing by zero.
    v[first + 8] = minutes > 0 ? against * 6000 / minutes : 0;
    // 55 shots with 7 goals give 48 * 1000 / 55 = 872; the remainder is dropped.
    v[first + 10] = shots > 0 ? (shots - against) * 1000 / shots : 0;
}

void FillCareer(Rng& rng, Player& p, bool regular) {
    auto& v = p.career.values;
    v.fill(0);
    // One draw is made either way: a full season of 40 to 84 games, or at most 20 for the weaker
    // players.
    const int games = regular ? rng.Between(40, 84) : rng.Between(0, 20);
    if (p.key.IsGoalie()) {
        const int gp = games / 2;
        const int wins = rng.Between(0, gp);
        // Losses are drawn from the games not won, so the ties worked out below can't be negative:
        // 30 games with 18 wins leave at most 12 losses.
        const int losses = rng.Between(0, gp - wins);
        const int minutes = gp * 60 - rng.Between(0, 30);
        const int against = gp * rng.Between(2, 4);
        // Values in a braced list are evaluated from left to right, so the draws keep their order
        // on every compiler. The two zeros at indexes 8 and 10 hold places for the slots
        // FillGoalieSlots works out, and values past the list become 0.
        v = {gp,
             wins,
             losses,
             gp - wins - losses,
             rng.Between(0, gp / 10),
             rng.Between(0, 3),
             minutes,
             against,
             0,
             against * 9 + rng.Between(0, gp * 5),
             0};
        FillGoalieSlots(v, 0);
        return;
    }
    // The limit grows with games and quality: 84 games at quality 15 allow up to 84 * 17 / 30 = 47
    // goals.
    const int goals = rng.Between(0, games * (p.quality + 2) / 30);
    const int assists = rng.Between(0, games * (p.quality + 3) / 25);
    const int ppg = rng.Between(0, goals / 3);
    // Later values are limited by earlier ones so that the line adds up: index 3 is goals plus
    // assists, index 5 draws only on goals not already counted in ppg, and the shots at index 7
    // always exceed the goals.
    v = {games,
         goals,
         assists,
         goals + assists,
         ppg,
         rng.Between(0, (goals - ppg) / 8),
         rng.Between(2, 120),
         goals * 8 + rng.Between(10, 60),
         rng.Between(-25, 30)};
    // Four skaters in ten also get a play-off line, in indexes 9 to 17 in the same order as 0 to
    // 8; for the others it stays 0.
    if (rng.Chance(40)) {
        const int pg = rng.Between(1, 20), g = rng.Between(0, 6), a = rng.Between(0, 8);
        v[9] = pg;
        v[10] = g;
        v[11] = a;
        v[12] = g + a;
        v[13] = rng.Between(0, g);
        v[14] = 0;
        v[15] = rng.Between(0, 30);
        v[16] = g * 7 + rng.Between(0, 20);
        v[17] = rng.Between(-6, 8);
    }
}

// Holds the league between the steps of Build. Build adds to these members without clearing them,
// so an object is good for one league only.
class League {
public:
    // Mixing in a fixed value with XOR keeps different seeds different.
    League(const DemoLeagueOptions& o) : rng_(o.seed ^ 0x52696E6B77726967ULL), options_(o) {}

    Result<std::map<SetFile, Bytes>> Build();

private:
    // Returns an index into players_, not a pointer, because the list moves in memory as it grows.
    int NewPlayer(int team, std::uint8_t position, int quality, bool named);
    int CopyForAllStars(int original, int allStarTeam);
    void BuildSchedule();
    void PlayGame(ScheduledGame& game);
    void Score(int team, int goals, int shots, int opponent);

    Rng rng_;
    DemoLeagueOptions options_;
    std::vector<Player> players_;
    // Indexes into players_ by team and squad line, both from 0, with the all-star teams after the
    // league teams.
    std::array<std::array<int, 28>, kTeams> squads_{};
    // An index of -1 marks a free slot. The initial 0 would mean the first player, so the league
    // farms are filled with -1 before use.
    std::array<std::array<int, 64>, kTeams> farms_{};
    // Grows only in NewPlayer, so it stays below the number of players once all-star copies exist;
    // the attribute, career and season files are sized by it.
    std::uint32_t statsRecords_ = 0;
    Schedule schedule_;
    std::array<int, kLeagueTeams> homeGames_{};
    std::array<int, kLeagueTeams> awayGames_{};
    // A club's shuffled shirt numbers, 1 to 98. Squad and farm draw from the same list, and even
    // 28 + 64 players would need only 92.
    std::array<std::uint8_t, 98> numbers_{};
    std::vector<int> dressed_;
};

// Adds a player and returns his index. Unnamed ones are spare key records with their own empty
// statistics; they use no random draws.
int League::NewPlayer(int team, std::uint8_t position, int quality, bool named) {
    Player p;
    p.key.team = static_cast<std::uint8_t>(team);
    p.key.position = named ? position : 0;
    if (named) {
        // The name parts are spelt in the set's own bytes.
        p.key.firstName = SetText::FromBytes(Pick(rng_, kFirstStarts, kFirstEnds));
        p.key.lastName = SetText::FromBytes(Pick(rng_, kLastStarts, kLastEnds));
        p.key.height = static_cast<std::uint8_t>(rng_.Between(68, 77));
        p.key.weight = static_cast<std::uint8_t>(rng_.Between(170, 232));
        p.key.status = rng_.Chance(15) ? key_layout::kStatusRookie : key_layout::kStatusPlayer;
    }
    // Each player owns records big enough for both layouts, so changing a position
    // between skater and goalie never overwrites a neighbour.
    p.statsIndex = statsRecords_++;
    // The offset is multiplied out in 64 bits. Record n starts at n times the larger layout's size
    // in each of the three files, which matches how Build sizes them.
    p.key.attribute = At(std::uint64_t{attribute_layout::kLargestSize} * p.statsIndex);
    p.key.career = At(std::uint64_t{statistics_layout::career::kGoalieSize} * p.statsIndex);
    p.key.season = At(std::uint64_t{statistics_layout::season::kLargestSize} * p.statsIndex);
    std::copy_n(key_layout::kEmptyCarried, 4, p.key.carried6.begin());
    std::copy_n(key_layout::kEmptyCarried, 4, p.key.carried7.begin());
    p.quality = quality;
    if (named) {
        FillAttributes(rng_, p);
        // Needs the quality set above. Farm players have 2 to 8, so only those with 7 or 8 get a
        // full career line.
        FillCareer(rng_, p, quality > 6);
    }
    // Taken before the push, while the list's size is still the new player's index.
    p.keyOffset = static_cast<std::uint32_t>(key_layout::kRecordSize * players_.size());
    players_.push_back(std::move(p));
    return static_cast<int>(players_.size() - 1);
}

// An all-star gets his own key record that shares the original's other records.
int League::CopyForAllStars(int original, int allStarTeam) {
    // Taken by value: the push_back below may move the list, and a reference into it would then
    // dangle.
    Player copy = players_[static_cast<std::size_t>(original)];
    copy.key.team = static_cast<std::uint8_t>(allStarTeam);
    copy.keyOffset = static_cast<std::uint32_t>(key_layout::kRecordSize * players_.size());
    players_.push_back(std::move(copy));
    return static_cast<int>(players_.size() - 1);
}

void League::BuildSchedule() {
    // Circle method: 25 rounds in which every pair meets once, repeated to 84 rounds
    // (13 games each, every team once a round), home and away swapped every other cycle.
    std::array<int, kLeagueTeams> order{};
    std::iota(order.begin(), order.end(), 0);
    // A shuffle that assigns the teams to the places of the circle; without it the fixtures would
    // be the same for every seed.
    for (int i = kLeagueTeams - 1; i > 0; --i) {
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(rng_.Below(i + 1))]);
    }
    constexpr std::array<int, 7> kMonthDays = {31, 30, 31, 31, 29, 31, 30}; // Oct..Apr 1996
    constexpr std::array<int, 7> kMonths = {10, 11, 12, 1, 2, 3, 4};
    constexpr int kRounds = 84;
    for (int round = 0; round < kRounds; ++round) {
        // Round 30 uses the pairings of round 5 and belongs to the second cycle, so its home and
        // away sides are swapped.
        const int base = round % (kLeagueTeams - 1);
        const bool swapped = (round / (kLeagueTeams - 1)) % 2 == 1;
        // From October 6 over 198 days, to late April.
        int dayOfSeason = 5 + round * 198 / (kRounds - 1);
        std::size_t month = 0;
        // Turns the day count, from 0, into month and day. The last round is day 203: taking off
        // October to March, 183 days, leaves 20, which is April 21. The table covers 213 days, so
        // the index stays inside it.
        while (dayOfSeason >= kMonthDays[month]) {
            dayOfSeason -= kMonthDays[month];
            ++month;
        }
        for (int i = 0; i < kLeagueTeams / 2; ++i) {
            // Place 25 stays fixed and meets place base; the others pair up around it. With base
            // 3, i = 1 gives places 4 and 2, and i = 12 gives 15 and 16, so each place is used
            // once a round.
            int a = i == 0 ? kLeagueTeams - 1 : (base + i) % (kLeagueTeams - 1);
            int b = (base + kLeagueTeams - 1 - i) % (kLeagueTeams - 1);
            // With base 3 and i = 1 the sum is even, so place 4 is at home in an even cycle and
            // place 2 in an odd one.
            if (((i + base) % 2 == 1) != swapped) {
                std::swap(a, b);
            }
            ScheduledGame g;
            g.month = static_cast<std::uint8_t>(kMonths[month]);
            g.day = static_cast<std::uint8_t>(dayOfSeason + 1);
            g.home = static_cast<std::uint8_t>(order[static_cast<std::size_t>(a)]);
            g.visitor = static_cast<std::uint8_t>(order[static_cast<std::size_t>(b)]);
            // Games are appended round by round, 13 at a time; Build relies on that to find a
            // round's games.
            schedule_.games.push_back(g);
        }
    }
}

// Spreads one team's goals and shots over its skaters and takes the matching plus-minus from the
// opponent. It only adds to season values, so it must run once per team and game.
void League::Score(int team, int goals, int shots, int opponent) {
    // Dress the usual 18, now and then with an extra in for someone.
    dressed_.assign(kDressed.begin(), kDressed.end());
    if (rng_.Chance(30)) {
        // The right side of the assignment is evaluated first, so the extra is drawn before the
        // place he takes.
        dressed_[static_cast<std::size_t>(rng_.Below(18))] =
            kExtras[static_cast<std::size_t>(rng_.Below(7))];
    }
    auto& squad = squads_[static_cast<std::size_t>(team)];
    auto stat = [&](int line) -> StatisticValues& {
        return players_[static_cast<std::size_t>(squad[static_cast<std::size_t>(line)])]
            .season.values;
    };
    for (int line : dressed_) {
        stat(line)[0] += 1;
        if (rng_.Chance(12)) {
            stat(line)[6] += rng_.Chance(10) ? 5 : 2;
        }
    }
    // A goal already adds a shot to its scorer, so only the rest are handed out at the end and the
    // skaters' shots sum to the team's.
    int shotsLeft = shots - goals;
    for (int g = 0; g < goals; ++g) {
        // The first twelve places are forwards in the usual line-up. They get 80 percent of the
        // goals plus two thirds of the rest, about 93 percent in all.
        const int scorer = dressed_[static_cast<std::size_t>(rng_.Below(12))]; // forwards mostly
        const int shooter =
            rng_.Chance(80) ? scorer : dressed_[static_cast<std::size_t>(rng_.Below(18))];
        auto& s = stat(shooter);
        s[1] += 1;
        s[3] += 1;
        s[7] += 1;
        const bool powerPlay = rng_.Chance(20);
        // A power-play goal can't be short-handed too, and it skips this draw.
        const bool shortHanded = !powerPlay && rng_.Chance(3);
        if (powerPlay) {
            s[4] += 1;
        }
        if (shortHanded) {
            s[5] += 1;
        }
        std::vector<int> onIce = {shooter};
        const int assists = rng_.Between(0, 2);
        // Draws again when someone is already on the list, so no one assists his own goal or twice
        // on the same goal.
        while (static_cast<int>(onIce.size()) < 1 + assists) {
            const int a = dressed_[static_cast<std::size_t>(rng_.Below(18))];
            if (std::find(onIce.begin(), onIce.end(), a) == onIce.end()) {
                onIce.push_back(a);
                stat(a)[2] += 1;
                stat(a)[3] += 1;
            }
        }
        // Power-play goals leave plus-minus alone. For the others the scorer and assistants are
        // joined by further skaters until five are on the ice.
        if (!powerPlay) {
            while (onIce.size() < 5) {
                const int o = dressed_[static_cast<std::size_t>(rng_.Below(18))];
                if (std::find(onIce.begin(), onIce.end(), o) == onIce.end()) {
                    onIce.push_back(o);
                }
            }
            for (int line : onIce) {
                stat(line)[8] = std::min(stat(line)[8] + 1, statistics_layout::kPlusMinusHighest);
            }
            auto& other = squads_[static_cast<std::size_t>(opponent)];
            for (int i = 0; i < 5; ++i) {
                const int line = kDressed[static_cast<std::size_t>(rng_.Below(18))];
                auto& v = players_[static_cast<std::size_t>(other[static_cast<std::size_t>(line)])]
                              .season.values;
                v[8] = std::max(v[8] - 1, statistics_layout::kPlusMinusLowest);
            }
        }
    }
    for (; shotsLeft > 0; --shotsLeft) {
        stat(dressed_[static_cast<std::size_t>(rng_.Below(18))])[7] += 1;
    }
}

// Plays one fixture: draws the score and shots, then credits goalie and skaters of each side. The
// squads must be filled first.
void League::PlayGame(ScheduledGame& game) {
    auto goals = [&] {
        // One draw after another, in this order whatever the compiler.
        const int first = rng_.Between(0, 3);
        const int second = rng_.Between(0, 3);
        return first + second + (rng_.Chance(20) ? 1 : 0);
    };
    const int home = game.home, away = game.visitor;
    const int hg = goals(), ag = goals();
    // Shots are the goals plus at least 18, so Score never starts with a negative rest.
    const int hs = hg + rng_.Between(18, 32), as = ag + rng_.Between(18, 32);
    game.homeGoals = static_cast<std::uint8_t>(hg);
    game.visitorGoals = static_cast<std::uint8_t>(ag);
    ++homeGames_[static_cast<std::size_t>(home)];
    ++awayGames_[static_cast<std::size_t>(away)];
    // One row per side: team, goals, shots, opponent. The goals and shots against a side are read
    // from the other row.
    const std::array<std::array<int, 4>, 2> sides = {{{home, hg, hs, away}, {away, ag, as, home}}};
    for (std::size_t side = 0; side < 2; ++side) {
        const auto [team, gf, shots, opponent] = sides[side];
        const int ga = sides[1 - side][1];
        const int sa = sides[1 - side][2];
        const int goalieLine = rng_.Chance(75) ? kGoalies : kGoalies + 1;
        auto& g = players_[static_cast<std::size_t>(squads_[static_cast<std::size_t>(team)]
                                                           [static_cast<std::size_t>(goalieLine)])]
                      .season.values;
        g[0] += 1;
        // A 3-2 result counts at index 1 for the winner and index 2 for the loser; a level score
        // counts at index 3 for both.
        g[gf > ga ? 1 : (gf < ga ? 2 : 3)] += 1;
        g[4] += ga == 0 ? 1 : 0;
        g[6] += 60;
        g[7] += ga;
        g[9] += sa;
        Score(team, gf, shots, opponent);
    }
}

Result<std::map<SetFile, Bytes>> League::Build() {
    if (options_.prefix.size() != 5) {
        return Fail("The prefix must have five characters, not \"" + options_.prefix + "\"");
    }
    // The schedule has 84 rounds; more would read past its last game.
    options_.gamesPlayed = std::clamp(options_.gamesPlayed, 0, 84);

    // League squads and farms.
    for (int t = 0; t < kLeagueTeams; ++t) {
        std::iota(numbers_.begin(), numbers_.end(), std::uint8_t{1});
        // Shuffles the club's numbers, so taking them in order below gives each player a different
        // one.
        for (std::size_t i = numbers_.size() - 1; i > 0; --i) {
            std::swap(numbers_[i],
                      numbers_[static_cast<std::size_t>(rng_.Below(static_cast<int>(i) + 1))]);
        }
        std::size_t nextNumber = 0;
        auto& squad = squads_[static_cast<std::size_t>(t)];
        for (std::size_t line = 0; line < 28; ++line) {
            const int quality =
                std::clamp(13 - static_cast<int>(line % 6) + rng_.Between(-2, 1), 4, 15);
            squad[line] = NewPlayer(t, kSquadPositions[line], quality, true);
            players_.back().key.number = numbers_[nextNumber++];
        }
        auto& farm = farms_[static_cast<std::size_t>(t)];
        farm.fill(-1);
        std::array<int, 64> slots{};
        std::iota(slots.begin(), slots.end(), 0);
        // Shuffles only as many entries as there are farm players; each swaps with itself or a
        // later one, so the chosen slots are distinct and scattered over the 64.
        for (std::size_t i = 0; i < kDemoFarmPlayers; ++i) {
            std::swap(slots[i],
                      slots[i + static_cast<std::size_t>(rng_.Below(64 - static_cast<int>(i)))]);
        }
        for (std::size_t i = 0; i < kDemoFarmPlayers; ++i) {
            constexpr std::array<std::uint8_t, 5> kFarmPositions = {'C', 'L', 'R', 'D', 'D'};
            // The first two are goalies, so each farm has cover; after them i = 2 gives 'R', 3 and
            // 4 give 'D', and 5 starts again at 'C'.
            const std::uint8_t pos = i < 2 ? key_layout::kGoalie : kFarmPositions[i % 5];
            const int id = NewPlayer(t, pos, rng_.Between(2, 8), true);
            players_.back().key.number = numbers_[nextNumber++];
            players_.back().key.status = key_layout::kStatusRookie;
            farm[static_cast<std::size_t>(slots[i])] = id;
        }
    }

    BuildSchedule();
    for (int round = 0; round < options_.gamesPlayed; ++round) {
        for (int i = 0; i < kLeagueTeams / 2; ++i) {
            PlayGame(schedule_.games[static_cast<std::size_t>(round * kLeagueTeams / 2 + i)]);
        }
    }
    // After all 84 rounds the product is 1092, one past the last game's index, so it is held at
    // the last game.
    schedule_.currentGame =
        std::min(options_.gamesPlayed * kLeagueTeams / 2, schedule_layout::kGames - 1);
    // Runs before the all-stars are copied, because a copy takes over injury, attributes and
    // season as they stand and isn't updated later.
    for (Player& p : players_) {
        if (p.key.IsGoalie()) {
            FillGoalieSlots(p.season.values, 0);
        } else {
            p.season.values[3] = p.season.values[1] + p.season.values[2];
        }
        if (options_.gamesPlayed > 0 && p.key.injury == 0 && rng_.Chance(3)) {
            p.key.injury = static_cast<std::uint8_t>(options_.gamesPlayed + rng_.Between(1, 12));
            p.attributes.bytes[attribute_layout::kInjuryKindByte - 1] =
                static_cast<std::uint8_t>(rng_.Between(1, 20));
        }
    }

    // All-stars: the best of each conference by position, copies sharing their records.
    for (int a : {kWestAllStars, kEastAllStars}) {
        auto& squad = squads_[static_cast<std::size_t>(a)];
        for (std::size_t line = 0; line < 28; ++line) {
            int best = -1;
            for (int t = 0; t < kLeagueTeams; ++t) {
                const bool west =
                    std::find(kWestTeams.begin(), kWestTeams.end(), t) != kWestTeams.end();
                if (west != (a == kWestAllStars)) {
                    continue;
                }
                for (int id : squads_[static_cast<std::size_t>(t)]) {
                    const Player& p = players_[static_cast<std::size_t>(id)];
                    // A player chosen for an earlier line exists there as a copy with his own
                    // keyOffset, so the shared statsIndex is what gives him away.
                    const bool taken = std::any_of(
                        squad.begin(), squad.begin() + static_cast<std::ptrdiff_t>(line),
                        [&](int s) {
                            return players_[static_cast<std::size_t>(s)].keyOffset == p.keyOffset ||
                                   players_[static_cast<std::size_t>(s)].statsIndex == p.statsIndex;
                        });
                    // Only a higher quality replaces the choice, so ties go to the lower team
                    // number and then the earlier line. Each conference has 13 squads, 39 goalies
                    // for instance, so someone is always found.
                    if (p.key.position == kSquadPositions[line] && !taken &&
                        (best < 0 ||
                         p.quality > players_[static_cast<std::size_t>(best)].quality)) {
                        best = id;
                    }
                }
            }
            squad[line] = CopyForAllStars(best, a);
        }
        // Pool of spare key records for later nominations.
        auto& farm = farms_[static_cast<std::size_t>(a)];
        for (std::size_t i = 0; i < 64; ++i) {
            farm[i] = NewPlayer(a, 0, 0, false);
        }
    }
    // Counted before the spare records are added, so the free pointer leads to the first of them.
    const std::size_t used = players_.size();
    for (int i = 0; i < kDemoSpareRecords; ++i) {
        NewPlayer(0, 0, 0, false);
    }

    // --- the files ---
    std::map<SetFile, Bytes> files;
    Bytes& key = files[SetFile::Key];
    Bytes& att = files[SetFile::Attribute];
    Bytes& car = files[SetFile::Career];
    Bytes& sea = files[SetFile::Season];
    key.assign(key_layout::kRecordSize * players_.size(), 0);
    att.assign(attribute_layout::kLargestSize * statsRecords_, 0);
    car.assign(statistics_layout::career::kGoalieSize * statsRecords_, 0);
    sea.assign(statistics_layout::season::kLargestSize * statsRecords_, 0);
    for (const Player& p : players_) {
        const auto k = EncodeKeyRecord(p.key);
        std::copy(k.begin(), k.end(), key.begin() + p.keyOffset);
        const bool goalie = p.key.IsGoalie();
        const auto put = [](Bytes& file, const Pointer& at, const Bytes& bytes) {
            std::copy(bytes.begin(), bytes.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(at.Offset()));
        };
        // An all-star and his original write to the same place in these three files; that is
        // harmless only while both hold equal records.
        put(att, p.key.attribute, EncodeAttributeRecord(p.attributes, goalie));
        put(car, p.key.career, EncodeCareerRecord(p.career, goalie));
        put(sea, p.key.season, EncodeSeasonRecord(p.season, goalie));
    }
    auto free = EncodeFreePointer(key_layout::kRecordSize * used);
    if (!free) {
        return free.error();
    }
    files[SetFile::Pointer].assign(free->begin(), free->end());

    Bytes& tem = files[SetFile::Team];
    tem.assign(static_cast<std::size_t>(team_layout::kFileSize), 0);
    Bytes& frm = files[SetFile::Farm];
    // Filled with the empty byte, not 0, because slots without a player are skipped below and must
    // still read as empty.
    frm.assign(static_cast<std::size_t>(farm_layout::kFileSize), pointer_layout::kEmptyByte);
    for (int t = 0; t < kTeams; ++t) {
        const std::string_view entry = TeamNameTable::Entry(t + 1);
        // Record positions count from 1, as do the layout's byte numbers, hence each - 1 when
        // indexing.
        const auto base = static_cast<std::size_t>(RecordPosition(t) - 1);
        StoreText(std::span(tem).subspan(base, kAbbreviationWidth), entry.substr(0, 3));
        StoreText(std::span(tem).subspan(base + kNameByte - 1, kNameWidth),
                  TeamNameTable::DisplayName(t + 1));
        if (t < kLeagueTeams) {
            tem[base + kFirstGameCounterByte - 1] =
                static_cast<std::uint8_t>(homeGames_[static_cast<std::size_t>(t)]);
            tem[base + kSecondGameCounterByte - 1] =
                static_cast<std::uint8_t>(awayGames_[static_cast<std::size_t>(t)]);
        }
        for (std::size_t line = 0; line < 28; ++line) {
            const Pointer p =
                At(players_[static_cast<std::size_t>(squads_[static_cast<std::size_t>(t)][line])]
                       .keyOffset);
            std::copy(p.bytes.begin(), p.bytes.end(),
                      tem.begin() + static_cast<std::ptrdiff_t>(base + kSquadByte - 1 + 4 * line));
        }
        // One line-up serves all teams, all-stars included, because the squads share the same
        // positions by line.
        const auto lines = EncodeLinesWrite(kLines);
        std::copy(lines.begin(), lines.end(),
                  tem.begin() + static_cast<std::ptrdiff_t>(base + kLinesByte - 1));
        for (std::size_t slot = 0; slot < 64; ++slot) {
            const int id = farms_[static_cast<std::size_t>(t)][slot];
            if (id < 0) {
                continue;
            }
            const Pointer p = At(players_[static_cast<std::size_t>(id)].keyOffset);
            std::copy(p.bytes.begin(), p.bytes.end(),
                      frm.begin() +
                          static_cast<std::ptrdiff_t>(
                              farm_layout::SlotPosition(t, static_cast<int>(slot) + 1) - 1));
        }
    }

    Bytes& crt = files[SetFile::TeamHistory];
    // The position where the record after the last team would start, less one, is the file's
    // length.
    crt.assign(
        static_cast<std::size_t>(statistics_layout::team_history::RecordPosition(kLeagueTeams) - 1),
        0);
    for (int t = 0; t < kLeagueTeams; ++t) {
        const auto at =
            static_cast<std::size_t>(statistics_layout::team_history::RecordPosition(t) - 1);
        crt[at] = 42; // last season's home and away games
        crt[at + kSecondGameCounterByte - kFirstGameCounterByte] = 42;
    }
    files[SetFile::LatestGames].assign(statistics_layout::latest_games::kBlockSize * kLeagueTeams,
                                       0);

    Bytes& set = files[SetFile::Settings];
    set.assign(static_cast<std::size_t>(settings_layout::EntryPosition(kLeagueTeams) - 1), 0);
    for (int t : options_.humanTeams) {
        // A wrong team fails the whole build, and no files are returned.
        if (t < 0 || t >= kLeagueTeams) {
            return Fail("A human coach needs a league team 0 to 25, not " + std::to_string(t));
        }
        StoreText(
            std::span(set).subspan(static_cast<std::size_t>(settings_layout::EntryPosition(t) - 1),
                                   settings_layout::kCoachNameWidth),
            kCoachNames[static_cast<std::size_t>(t) % kCoachNames.size()]);
    }
    files[SetFile::Schedule] = EncodeSchedule(schedule_);
    return files;
}

} // namespace

// A fresh League for each call, so equal options give equal bytes.
Result<std::map<SetFile, Bytes>> GenerateDemoLeague(const DemoLeagueOptions& options) {
    League league(options);
    return league.Build();
}

Status WriteDemoLeague(FileAccess& files, const std::filesystem::path& directory,
                       const DemoLeagueOptions& options,
                       const std::optional<std::filesystem::path>& defaultSet, bool setToo) {
    // Everything is generated before the first write, so bad options leave the disk untouched.
    auto set = GenerateDemoLeague(options);
    if (!set) {
        return set.error();
    }
    // Without setToo an empty map takes the set's place and only the default set can be written. A
    // failed write ends the function at once, and files already written stay.
    for (const auto& [kind, bytes] : setToo ? *set : std::map<SetFile, Bytes>{}) {
        if (auto st = files.WriteAll(directory / (options.prefix + SetFileName(kind)), bytes);
            !st) {
            return st;
        }
    }
    if (defaultSet) {
        for (const auto& entry : kDefaultSetNames) {
            // The same bytes go out again under the default names; at() throws if a listed kind
            // was not generated.
            if (auto st =
                    files.WriteAll(*defaultSet / std::string(entry.name), set->at(entry.file));
                !st) {
                return st;
            }
        }
    }
    return Ok();
}

} // namespace rinkwright
