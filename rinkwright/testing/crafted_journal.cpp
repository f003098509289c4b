/*
 * Builds whole journals in memory from raw bytes: a four-byte tag, little-endian counts,
 * length-prefixed texts, then the entries. Both layout builders finish in SealedJournal, whose
 * checksum also covers the tag, so a body must be complete before it is sealed.
 */
#include "rinkwright/testing/crafted_journal.h"

#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/path_text.h"

namespace rinkwright::testing {
namespace {

// Lowest byte first: 300 in two bytes becomes 0x2C 0x01. Bits above the given width are dropped,
// so PutText needs texts of at most 65535 bytes.
void Put(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutText(Bytes& out, const std::string& text) {
    Put(out, text.size(), 2);
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

Bytes SealedJournal(Bytes body) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : body) {
        h = (h ^ b) * 0x100000001b3ULL;
    }
    // Appended only after the loop, so the checksum covers neither itself nor the end mark.
    Put(body, h, 8);
    body.insert(body.end(), {'R', 'W', 'J', 'E'});
    return body;
}

Bytes FirstLayoutJournal(const std::vector<FirstLayoutEntry>& entries) {
    Bytes out = {'R', 'W', 'J', '1'};
    Put(out, entries.size(), 4);
    for (const FirstLayoutEntry& e : entries) {
        out.push_back(static_cast<std::uint8_t>(e.kind));
        PutText(out, e.path);
        if (e.kind == 1) {
            Put(out, 0, 8);
            Put(out, e.bytes.size(), 4);
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        } else if (e.kind == 2) {
            Put(out, 0, 8);
        } else {
            PutText(out, e.target);
        }
    }
    return SealedJournal(out);
}

Bytes DefaultSetJournal(const std::filesystem::path& folder) {
    Bytes body = {'R', 'W', 'J', '2'};
    PutText(body, Utf8FromPath(folder));
    Put(body, kDefaultSetNames.size(), 4);
    for (std::size_t i = 0; i < kDefaultSetNames.size(); ++i) {
        // The index takes one byte, which limits the name list to 256 entries.
        body.insert(body.end(), {3, 2, static_cast<std::uint8_t>(i)});
    }
    return SealedJournal(body);
}

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace rinkwright::testing
