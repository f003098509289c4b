/*
 * Turns a typed path into the path of an existing regular file. FindTypedFile first probes the
 * exact names through IsFile; only if none exists does it scan the folder once, keeping the
 * lowest-ranked entry that matches when ASCII case is folded.
 */
#include "carvel/app/typed_name.h"

#include "carvel/io/file_io.h"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

namespace carvel {

namespace {

namespace fs = std::filesystem;

// Bytes outside A to Z pass unchanged, so UTF-8 multibyte letters must match exactly.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Characters of a[from, to) that agree with b in case too.
std::size_t SameCase(const std::string& a, const std::string& b, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        n += a[i] == b[i] ? std::size_t{1} : std::size_t{0};
    }
    return n;
}

// The error_code overload makes a missing or inaccessible path count as no file instead of
// throwing.
bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::optional<std::string> FindTypedFile(const std::string& typed,
                                         const std::string& defaultExtension) {
    if (typed.empty()) {
        return std::nullopt;
    }
    const fs::path path = PathFromUtf8(typed);
    const std::string name = Utf8FromPath(path.filename());
    // A path ending in a separator has no filename.
    if (name.empty()) {
        return std::nullopt;
    }
    // Order matters: the index in this list becomes the first part of the rank.
    std::vector<std::string> wanted{name};
    if (name.find('.') == std::string::npos && !defaultExtension.empty()) {
        wanted.push_back(name + "." + defaultExtension);
    }
    for (const auto& candidate : wanted) {
        if (IsFile(path.parent_path() / PathFromUtf8(candidate))) {
            return Utf8FromPath(path.parent_path() / PathFromUtf8(candidate));
        }
    }

    // A bare name has an empty parent, which can't be opened as a directory; results still use the
    // typed parent, so no "./" appears.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return std::nullopt;
    }
    // (which name it matched, its typed part's letters in case, its extension's), the
    // file: the smallest rank wins.
    using Rank = std::tuple<std::size_t, std::size_t, std::size_t, std::string>;
    std::optional<Rank> best;
    std::optional<fs::path> found;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        const std::string entry = Utf8FromPath(it->path().filename());
        for (std::size_t w = 0; w < wanted.size(); ++w) {
            if (!SameIgnoringCase(entry, wanted[w]) || !IsFile(it->path())) {
                continue;
            }
            const std::string& target = wanted[w];
            // For "h" with "ICO", "h.ico" ranks (1, 0, 4) and "H.ICO" (1, 1, 1), so "h.ico" wins.
            // Equal lengths, checked above, keep SameCase within bounds.
            const Rank rank{w, name.size() - SameCase(entry, target, 0, name.size()),
                            target.size() - SameCase(entry, target, name.size(), target.size()),
                            entry};
            if (!best || rank < *best) {
                best = rank;
                found = path.parent_path() / it->path().filename();
            }
            // The wanted names differ in length, so an entry can match only one.
            break;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return Utf8FromPath(*found);
}

} // namespace carvel
