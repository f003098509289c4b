/*
 * Finds how a file name is spelled on disk when its case may differ from the one asked for, and
 * picks a fitting spelling for a file that is not there yet. A directory listing is searched for
 * the name itself, then for its siblings, whose prefix and letter case the new name takes over.
 * Without a sibling the name stays as given, so a path is returned in every case and does not
 * prove that the file exists.
 */
#include "rinkwright/frame/records/name_matching.h"

#include "rinkwright/frame/records/file_access.h"
#include "rinkwright/frame/records/path_text.h"

#include <algorithm>

namespace rinkwright {
namespace fs = std::filesystem;

namespace {

// Converts ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 character
// pass through unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Digits and punctuation count for neither case; text without letters is therefore not upper case.
bool IsUpperCaseText(std::string_view s) {
    const bool hasUpper =
        std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool hasLower =
        std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return hasUpper && !hasLower;
}

} // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Two passes let an exact match win where a folder holds both key.db and KEY.DB, whichever is
// listed first.
std::string FindIgnoringCase(const std::vector<std::string>& entries, std::string_view name) {
    for (const std::string& e : entries) {
        if (e == name) {
            return e;
        }
    }
    for (const std::string& e : entries) {
        if (SameIgnoringCase(e, name)) {
            return e;
        }
    }
    return {};
}

fs::path MatchCaseIn(const std::vector<std::string>& entries, const fs::path& directory,
                     std::string_view name, std::size_t prefixLength,
                     const std::vector<std::string>& siblings) {
    if (std::string found = FindIgnoringCase(entries, name); !found.empty()) {
        return directory / PathFromUtf8(found);
    }
    // Siblings are tried in the caller's order and the first usable one decides. They need to
    // share the name's prefix, since it is replaced without being compared.
    for (const std::string& sibling : siblings) {
        const std::string found = FindIgnoringCase(entries, sibling);
        // An entry shorter than the prefix would make the substr below throw.
        if (found.empty() || found.size() < prefixLength) {
            continue;
        }
        // With prefix length 5, abcdekey.db beside AbcdeTEA.DB becomes AbcdeKEY.DB. If the
        // sibling's remainder has any lower-case letter, the rest of the name is kept as given.
        std::string spelled(found.substr(0, std::min(prefixLength, name.size())));
        std::string rest(name.substr(std::min(prefixLength, name.size())));
        if (IsUpperCaseText(std::string_view(found).substr(prefixLength))) {
            std::transform(rest.begin(), rest.end(), rest.begin(), Upper);
        }
        return directory / PathFromUtf8(spelled + rest);
    }
    return directory / PathFromUtf8(name);
}

fs::path MatchCase(const FileAccess& files, const fs::path& directory, std::string_view name,
                   std::size_t prefixLength, const std::vector<std::string>& siblings) {
    // The listing first: on a file system that ignores case the name as given exists too,
    // but the spelling wanted is the one on disk.
    const std::vector<std::string> entries = files.List(directory);
    if (std::string found = FindIgnoringCase(entries, name); !found.empty()) {
        return directory / PathFromUtf8(found);
    }
    const fs::path exact = directory / PathFromUtf8(name);
    if (files.Exists(exact)) {
        return exact; // in a folder that cannot be listed
    }
    return MatchCaseIn(entries, directory, name, prefixLength, siblings);
}

} // namespace rinkwright
