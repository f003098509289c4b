/*
 * Fills a team by hand and compares the JSON printed for it with one exact string, so key order,
 * spacing and escaping are all fixed. Rows are printed only when a squad or farm slot refers to
 * them. Names come out as readable text and the other texts as hex digits.
 */
#include "rinkwright/tools/team_json.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

TEST(TeamJson, PrintsTheMapsAndTheReferredRows) {
    LoadedTeam t;
    t.keyFreePointer = 240;
    t.squad[1] = 1;
    t.farm[1] = 29;
    // The length 4 is needed because the pointer contains zero bytes, at which a plain literal
    // would end. In the name, byte E9 must become the UTF-8 pair C3 A9.
    t.table[1].texts = {SetText::FromBytes(std::string("\xE8\x08\0\0", 4)),
                        SetText::FromBytes("J\xE9r\""),
                        "O\\K"_set,
                        SetText::FromBytes("\x01\x02\x03\x04"),
                        SetText(),
                        SetText(),
                        "NONE"_set,
                        SetText()};
    t.table[1].fields[3] = 67;
    t.table[1].fields[62] = -3;
    t.table[29].texts[1] = "Ul"_set;
    // Row 2 has a name but no slot holds 2, so it must not appear in the output.
    t.table[2].texts[1] = "not referred"_set;
    const std::string json = TeamJson(3, 23, t);

    std::string fields1 = "0,0,0,67";
    for (int f = 4; f < 76; ++f) {
        fields1 += f == 62 ? ",-3" : ",0";
    }
    std::string zeros = "0";
    for (int f = 1; f < 76; ++f) {
        zeros += ",0";
    }
    std::string squad = "1", farm = "29";
    for (int i = 2; i <= 28; ++i) {
        squad += ",0";
    }
    for (int i = 2; i <= 64; ++i) {
        farm += ",0";
    }
    EXPECT_EQ(json, "{\"team\":3,\"current_game\":23,\"key_free_pointer\":240,\"squad\":[" + squad +
                        "],\"farm\":[" + farm +
                        "],\"rows\":[{\"row\":1,\"first\":\"J\xC3\xA9r\\\"\",\"last\":\"O\\\\K\","
                        "\"fields\":[" +
                        fields1 +
                        "],\"key\":\"e8080000\",\"att\":\"01020304\",\"car\":\"\",\"sea\":\"\","
                        "\"x6\":\"4e4f4e45\",\"x7\":\"\"},{\"row\":29,\"first\":\"Ul\",\"last\":"
                        "\"\",\"fields\":[" +
                        zeros +
                        "],\"key\":\"\",\"att\":\"\",\"car\":\"\",\"sea\":\"\",\"x6\":\"\",\"x7\":"
                        "\"\"}]}");
}

} // namespace
} // namespace rinkwright
