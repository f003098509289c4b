#pragma once

#include "rinkwright/frame/records/bytes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Journals as an attacker (or an earlier version of the program) would write them, built
// byte by byte from the documented layouts and sealed with a checksum computed here, not by
// the journal's own code: what a test hands the set is exactly what a file on disk holds.
namespace rinkwright::testing {

// `body` followed by its FNV-1a and the end mark, as a whole journal ends.
Bytes SealedJournal(Bytes body);

// One entry of the first layout, which named files by path.
struct FirstLayoutEntry {
    int kind = 1;                            // 1 write, 2 size, 3 rename
    std::string path;                        // as the entry names it
    std::string target;                      // rename only
    Bytes bytes = {'o', 'w', 'n', 'e', 'd'}; // write only, at offset 0
};
Bytes FirstLayoutJournal(const std::vector<FirstLayoutEntry>& entries);

// A journal of the current layout that replaces every default-set file in `folder` by its
// staging copy, as an unfinished "Use as default" leaves it.
Bytes DefaultSetJournal(const std::filesystem::path& folder);

// The bytes as the text a file stream writes.
std::string AsText(const Bytes& bytes);

} // namespace rinkwright::testing
