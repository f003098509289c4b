// The names an extraction gives its files: safe on every file system, Windows' devices
// included.
#include "carvel/sources/output_names.h"

#include <gtest/gtest.h>
#include <string>

namespace carvel {
namespace {

// What counts is the part before the first dot, without trailing spaces and in any case:
// "NUL.tar.gz" gives NUL and "con .ico" gives con. COM and LPT need exactly one digit after them,
// so "COM" and "COM10" are ordinary names.
TEST(OutputNames, WindowsDeviceNamesInAnyCaseWithAnyExtension) {
    const struct {
        const char* name;
        bool device;
    } cases[] = {
        {"con", true},       {"CON", true},        {"nul.ico", true},   {"NUL.tar.gz", true},
        {"Aux", true},       {"prn", true},        {"COM1", true},      {"lpt9.png", true},
        {"com0", true},      {"COM\u00B9", true},  {"lpt\u00B3", true}, {"conin$", true},
        {"CONOUT$.x", true}, {"clock$", true},     {"con .ico", true},  {"con..ico", true},
        {"NUL. .png", true}, {"console", false},   {"con-2", false},    {"COM10", false},
        {"COM", false},      {"LPT\u00B4", false}, {"acon", false},     {".con", false},
        {"nul_.ico", false}, {"\u00E7on", false},  {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWindowsDeviceName(c.name), c.device) << c.name;
    }
}

// The number normally goes at the very end. After a device name it goes before the spaces and the
// first dot, because "NUL.ico-2" would still name the device.
TEST(OutputNames, NumberedNamesAreNoDevices) {
    const struct {
        const char* base;
        int n;
        const char* numbered;
    } cases[] = {
        {"Mixed", 2, "Mixed-2"},     {"a.b", 3, "a.b-3"},       {"con", 2, "con-2"},
        {"NUL.ico", 2, "NUL-2.ico"}, {"Con .x", 4, "Con-4 .x"}, {"COM1..y", 2, "COM1-2..y"},
    };
    for (const auto& c : cases) {
        const std::string numbered = NumberedName(c.base, c.n);
        EXPECT_EQ(numbered, c.numbered) << c.base;
        EXPECT_FALSE(IsWindowsDeviceName(numbered)) << numbered;
    }
}

// Separators, wildcards and control characters each become one underscore. Names that are empty or
// consist of dots get one in front, and the result is cut to 200 bytes.
TEST(OutputNames, UnsafeCharactersAndLengthsAreMadeSafe) {
    const std::string chinese = "图标"; // three bytes a character
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"A/B:C", "A_B_C"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {std::string("tab\there\x01", 9), "tab_here_"},
        {"", "_"},
        {".", "_."},
        {"..", "_.."},
        {std::string(250, 'x'), std::string(200, 'x')},
        // 67 characters of three bytes are 201 bytes: the last one goes whole.
        {[&] {
             std::string s;
             for (int i = 0; i < 67; ++i) {
                 s += chinese.substr(0, 3);
             }
             return s;
         }(),
         [&] {
             // 66 characters make 198 bytes. A 67th would need bytes 199 to 201, so the result
             // stays two short of the limit.
             std::string s;
             for (int i = 0; i < 66; ++i) {
                 s += chinese.substr(0, 3);
             }
             return s;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
    }
}

} // namespace
} // namespace carvel
