/*
 * Makes file names from resource names in two steps: SafeFileName cleans and shortens a name, and
 * NumberedName varies one that is taken. The device test and the numbering both rely on
 * DeviceWord, so they agree on where the device part of a name ends.
 */
#include "carvel/sources/output_names.h"

#include <array>

namespace carvel {

std::string SafeFileName(std::string name) {
    for (char& c : name) {
        // Where char is signed, UTF-8 bytes are negative and would pass as control characters
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    if (name.size() > 200) {
        name.resize(200);
        // Do not leave half a UTF-8 sequence at the end.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80) != 0) {
            name.pop_back();
        }
    }
    // Tested after the cut, which can itself leave the name empty.
    if (name.empty() || name == "." || name == "..") {
        name = "_" + name;
    }
    return name;
}

namespace {

// The device word of a name: up to its first '.', without the blanks and dots that
// Windows drops from its end.
std::string_view DeviceWord(std::string_view name) {
    // The view points into the caller's string and is a prefix of it, so its size is also an
    // offset there.
    std::string_view word = name.substr(0, name.find('.'));
    while (!word.empty() && (word.back() == ' ' || word.back() == '.')) {
        word.remove_suffix(1);
    }
    return word;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        };
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsWindowsDeviceName(std::string_view name) {
    static constexpr std::array<std::string_view, 7> kFixed = {"CON",    "PRN",     "AUX",   "NUL",
                                                               "CONIN$", "CONOUT$", "CLOCK$"};
    const std::string_view word = DeviceWord(name);
    for (const std::string_view device : kFixed) {
        if (SameIgnoringAsciiCase(word, device)) {
            return true;
        }
    }
    // COM and LPT with one digit, or with the superscript one, two or three (UTF-8).
    if (word.size() < 4 || !(SameIgnoringAsciiCase(word.substr(0, 3), "COM") ||
                             SameIgnoringAsciiCase(word.substr(0, 3), "LPT"))) {
        return false;
    }
    const std::string_view port = word.substr(3);
    // The whole rest must match: "COM1" is a device, "COM10" is not. The superscripts take two
    // bytes each, so they are compared as strings.
    return (port.size() == 1 && port[0] >= '0' && port[0] <= '9') || port == "\u00B9" ||
           port == "\u00B2" || port == "\u00B3";
}

std::string NumberedName(const std::string& base, int n) {
    const std::string number = "-" + std::to_string(n);
    if (!IsWindowsDeviceName(base)) {
        return base + number;
    }
    // "nul.ico" with n = 2 has its word end at 3 and becomes "nul-2.ico"; "nul.ico-2" would still
    // be a device.
    const std::size_t end = DeviceWord(base).size();
    return base.substr(0, end) + number + base.substr(end);
}

} // namespace carvel
