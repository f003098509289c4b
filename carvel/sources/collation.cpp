#include "carvel/sources/collation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace carvel {

namespace {

// Weight bands, lowest first.
constexpr std::uint32_t kControlBand = 0x10;
constexpr std::uint32_t kSymbolBand = 0x100;
constexpr std::uint32_t kLatin1SymbolBand = 0x200;
constexpr std::uint32_t kDigitBand = 0x1000;
constexpr std::uint32_t kLetterBand = 0x2000;
constexpr std::uint32_t kThorn = kLetterBand + 26; // after z
constexpr std::uint32_t kOtherBand = 0x10000;
constexpr std::uint32_t kInvalidBand = 0x200000;

// ASCII punctuation and symbols in the order Windows sorts them; the hyphen and the
// apostrophe are not here, they have no primary weight.
constexpr std::string_view kSymbolOrder = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

struct Element {
    std::uint32_t primary = 0; // 0: a hyphen or apostrophe
    std::uint8_t accent = 0;
    char special = 0; // '-' or '\'' when primary is 0
};

constexpr std::uint32_t Letter(char c) {
    return kLetterBand + static_cast<std::uint32_t>(c - 'a');
}

// Latin-1 letters U+00C0 to U+00DF (the lower-case ones are 0x20 above, except
// U+00F7 and U+00FF): base letter (0: not a letter; '2': an expansion) and accent.
struct Latin1Letter {
    char base;
    std::uint8_t accent;
};
constexpr Latin1Letter kLatin1[32] = {
    {'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'a', 6}, {'2', 0}, {'c', 1},
    {'e', 1}, {'e', 2}, {'e', 3}, {'e', 4}, {'i', 1}, {'i', 2}, {'i', 3}, {'i', 4},
    {'d', 1}, {'n', 1}, {'o', 1}, {'o', 2}, {'o', 3}, {'o', 4}, {'o', 5}, {0, 0},
    {'o', 6}, {'u', 1}, {'u', 2}, {'u', 3}, {'u', 4}, {'y', 1}, {'t', 0}, {'2', 0},
};

// Yields the collation elements of a UTF-8 string one by one; Æ and ß give two.
class Elements {
public:
    explicit Elements(std::string_view text) : text_(text) {}

    bool Next(Element& e) {
        if (pending_ != 0) {
            e = Element{pending_, 0, 0};
            pending_ = 0;
            return true;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        e = Weigh(DecodeNext());
        return true;
    }

private:
    static constexpr char32_t kInvalid = 0xFFFFFFFF;

    char32_t DecodeNext() {
        const auto lead = static_cast<unsigned char>(text_[pos_]);
        invalidByte_ = lead;
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            ++pos_;
            return lead;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
        } else {
            ++pos_;
            return kInvalid;
        }
        if (text_.size() - pos_ < length) {
            ++pos_;
            return kInvalid;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text_[pos_ + i]);
            if ((next & 0xC0u) != 0x80u) {
                ++pos_;
                return kInvalid;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond Unicode are not characters.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            ++pos_;
            return kInvalid;
        }
        pos_ += length;
        return c;
    }

    Element Weigh(char32_t c) {
        if (c == kInvalid) {
            return Element{kInvalidBand + invalidByte_, 0, 0};
        }
        if (c == '-' || c == '\'') {
            return Element{0, 0, static_cast<char>(c)};
        }
        if (c >= 'A' && c <= 'Z') {
            return Element{Letter(static_cast<char>(c - 'A' + 'a')), 0, 0};
        }
        if (c >= 'a' && c <= 'z') {
            return Element{Letter(static_cast<char>(c)), 0, 0};
        }
        if (c >= '0' && c <= '9') {
            return Element{kDigitBand + static_cast<std::uint32_t>(c - '0'), 0, 0};
        }
        if (c < 0x20 || c == 0x7F) {
            return Element{kControlBand + (c == 0x7F ? 0x20u : static_cast<std::uint32_t>(c)), 0,
                           0};
        }
        if (c < 0x80) {
            const std::size_t at = kSymbolOrder.find(static_cast<char>(c));
            return Element{kSymbolBand + static_cast<std::uint32_t>(at), 0, 0};
        }
        if (c == 0x178) { // Ÿ, the capital of ÿ
            return Element{Letter('y'), 2, 0};
        }
        if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) {
            if (c == 0xFF) {
                return Element{Letter('y'), 2, 0};
            }
            const Latin1Letter& l = kLatin1[(c - 0xC0) & 0x1Fu];
            if (l.base == '2') {
                const bool ae = (c & 0x1Fu) == 0x06;
                pending_ = Letter(ae ? 'e' : 's');
                return Element{Letter(ae ? 'a' : 's'), 0, 0};
            }
            if (l.base == 't') {
                return Element{kThorn, 0, 0};
            }
            return Element{Letter(l.base), l.accent, 0};
        }
        if (c < 0x100) {
            return Element{kLatin1SymbolBand + static_cast<std::uint32_t>(c), 0, 0};
        }
        return Element{kOtherBand + static_cast<std::uint32_t>(c), 0, 0};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint32_t pending_ = 0;
    std::uint32_t invalidByte_ = 0;
};

// The next element that has a primary weight; false at the end.
bool NextWeighted(Elements& it, Element& e) {
    while (it.Next(e)) {
        if (e.primary != 0) {
            return true;
        }
    }
    return false;
}

int Sign(std::int64_t v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int ComparePrimary(std::string_view a, std::string_view b) {
    Elements ia(a);
    Elements ib(b);
    for (;;) {
        Element ea;
        Element eb;
        const bool ha = NextWeighted(ia, ea);
        const bool hb = NextWeighted(ib, eb);
        if (!ha || !hb) {
            return ha == hb ? 0 : (ha ? 1 : -1);
        }
        if (ea.primary != eb.primary) {
            return ea.primary < eb.primary ? -1 : 1;
        }
    }
}

// Called only when the primary weights are equal, so both yield as many elements.
int CompareAccents(std::string_view a, std::string_view b) {
    Elements ia(a);
    Elements ib(b);
    Element ea;
    Element eb;
    while (NextWeighted(ia, ea) && NextWeighted(ib, eb)) {
        if (ea.accent != eb.accent) {
            return ea.accent < eb.accent ? -1 : 1;
        }
    }
    return 0;
}

// The hyphens and apostrophes, as (number of weighted elements before it, mark).
class Specials {
public:
    explicit Specials(std::string_view text) : it_(text) {}
    bool Next(std::uint32_t& position, char& mark) {
        Element e;
        while (it_.Next(e)) {
            if (e.primary == 0) {
                position = weighted_;
                mark = e.special;
                return true;
            }
            ++weighted_;
        }
        return false;
    }

private:
    Elements it_;
    std::uint32_t weighted_ = 0;
};

int CompareSpecials(std::string_view a, std::string_view b) {
    Specials sa(a);
    Specials sb(b);
    for (;;) {
        std::uint32_t pa = 0;
        std::uint32_t pb = 0;
        char ma = 0;
        char mb = 0;
        const bool ha = sa.Next(pa, ma);
        const bool hb = sb.Next(pb, mb);
        if (!ha || !hb) {
            return ha == hb ? 0 : (ha ? 1 : -1);
        }
        if (pa != pb) {
            return pa < pb ? -1 : 1;
        }
        if (ma != mb) {
            return ma == '\'' ? -1 : 1;
        }
    }
}

// One byte for each primary weight the ASCII and Latin-1 characters have (these make up
// nearly every resource name), in the order of the weights; every other weight is an
// escape byte above them all and the weight in three bytes, high first. The codes
// start at 1, so the 0 that ends a part of the key sorts a shorter text first.
constexpr std::uint8_t kEscape = 0xF0;

void AppendPrimary(std::uint32_t w, std::string& key) {
    int code = -1;
    if (w >= kControlBand && w <= kControlBand + 0x20) {
        code = 1 + static_cast<int>(w - kControlBand); // 1..33
    } else if (w >= kSymbolBand && w < kSymbolBand + kSymbolOrder.size()) {
        code = 34 + static_cast<int>(w - kSymbolBand); // 34..64
    } else if (w >= kLatin1SymbolBand + 0x80 && w <= kLatin1SymbolBand + 0xF7) {
        code = 65 + static_cast<int>(w - kLatin1SymbolBand - 0x80); // 65..184
    } else if (w >= kDigitBand && w <= kDigitBand + 9) {
        code = 185 + static_cast<int>(w - kDigitBand); // 185..194
    } else if (w >= kLetterBand && w <= kThorn) {
        code = 195 + static_cast<int>(w - kLetterBand); // 195..221
    }
    if (code >= 0) {
        key.push_back(static_cast<char>(code));
        return;
    }
    // Every weight outside the bands above is one of the later bands, all above thorn.
    key.push_back(static_cast<char>(kEscape));
    key.push_back(static_cast<char>((w >> 16) & 0xFF));
    key.push_back(static_cast<char>((w >> 8) & 0xFF));
    key.push_back(static_cast<char>(w & 0xFF));
}

// The one key byte of each ASCII character that weighs as one plain element of one
// byte (every ASCII character but the hyphen and the apostrophe); 0 for the others.
// Resource names are nearly always such text, and their keys are then these bytes.
std::array<std::uint8_t, 0x100> MakePlainKeyBytes() {
    std::array<std::uint8_t, 0x100> bytes{};
    for (std::size_t c = 0; c < 0x80; ++c) {
        const char text[1] = {static_cast<char>(c)};
        Elements it(std::string_view(text, 1));
        Element e;
        if (!it.Next(e) || e.primary == 0 || e.accent != 0) {
            continue;
        }
        Element more;
        if (it.Next(more)) {
            continue;
        }
        std::string code;
        AppendPrimary(e.primary, code);
        if (code.size() == 1) {
            bytes[c] = static_cast<std::uint8_t>(code[0]);
        }
    }
    return bytes;
}

// The key of a text of such characters only: their bytes and the three ends (no
// accents, no hyphens or apostrophes). False, with nothing appended, for other text.
bool AppendAsciiSortKey(std::string_view text, std::string& key) {
    const std::array<std::uint8_t, 0x100>& bytes = PlainListKeyBytes();
    const std::size_t from = key.size();
    key.resize(from + text.size() + 3);
    char* out = key.data() + from;
    for (const char c : text) {
        const std::uint8_t code = bytes[static_cast<unsigned char>(c)];
        if (code == 0) {
            key.resize(from);
            return false;
        }
        *out++ = static_cast<char>(code);
    }
    out[0] = out[1] = out[2] = '\0';
    return true;
}

} // namespace

const std::array<std::uint8_t, 0x100>& PlainListKeyBytes() {
    static const std::array<std::uint8_t, 0x100> table = MakePlainKeyBytes();
    return table;
}

bool IsPlainListText(std::string_view text) {
    // Eight bytes at a time: a plain text is ASCII without a hyphen or apostrophe.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const auto hasByte = [](std::uint64_t word, unsigned char c) {
        const std::uint64_t x = word ^ (kOnes * c);
        return ((x - kOnes) & ~x & kHighs) != 0;
    };
    const auto plain = [&](std::uint64_t word) {
        return (word & kHighs) == 0 && !hasByte(word, '-') && !hasByte(word, '\'');
    };
    const std::size_t size = text.size();
    std::uint64_t word = 0;
    if (size < 8) {
        // With 0s before them, which are plain.
        for (const char c : text) {
            word = (word << 8) | static_cast<unsigned char>(c);
        }
        return plain(word);
    }
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (!plain(word)) {
            return false;
        }
    }
    // The last eight bytes, some of them seen before.
    std::memcpy(&word, text.data() + size - 8, 8);
    return plain(word);
}

void AppendListSortKey(std::string_view text, std::string& key) {
    if (AppendAsciiSortKey(text, key)) {
        return;
    }
    // The primary weights, then the accents (each + 1, the last plain ones left out:
    // with equal primary weights both texts have as many, and a missing one weighs as
    // none), then each hyphen or apostrophe as (1, its place, its mark); a 0 ends each.
    Elements it(text);
    Element e;
    bool anyAccent = false;
    bool anySpecial = false;
    while (it.Next(e)) {
        if (e.primary == 0) {
            anySpecial = true;
            continue;
        }
        AppendPrimary(e.primary, key);
        anyAccent = anyAccent || e.accent != 0;
    }
    key.push_back('\0');
    if (anyAccent) {
        const std::size_t from = key.size();
        Elements again(text);
        while (again.Next(e)) {
            if (e.primary != 0) {
                key.push_back(static_cast<char>(e.accent + 1));
            }
        }
        while (key.size() > from && key.back() == '\1') {
            key.pop_back();
        }
    }
    key.push_back('\0');
    if (anySpecial) {
        Specials specials(text);
        std::uint32_t position = 0;
        char mark = 0;
        while (specials.Next(position, mark)) {
            key.push_back('\1');
            key.push_back(static_cast<char>((position >> 24) & 0xFF));
            key.push_back(static_cast<char>((position >> 16) & 0xFF));
            key.push_back(static_cast<char>((position >> 8) & 0xFF));
            key.push_back(static_cast<char>(position & 0xFF));
            key.push_back(mark == '\'' ? '\1' : '\2');
        }
    }
    key.push_back('\0');
}

int CompareListText(std::string_view a, std::string_view b) {
    if (const int primary = ComparePrimary(a, b); primary != 0) {
        return primary;
    }
    if (const int accents = CompareAccents(a, b); accents != 0) {
        return accents;
    }
    return Sign(CompareSpecials(a, b));
}

} // namespace carvel
