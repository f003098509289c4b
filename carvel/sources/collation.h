// The order of a sorted list box: Windows compares its items as lstrcmpi does, a
// "word sort" of the user's locale with case ignored. Icon lists are sorted this way,
// so which item comes first (and is selected on open) depends on it.
//
// Implemented for UTF-8 text, which is how resource names reach the list:
//
//  1. Each character gets a primary weight. In rising order: symbols and punctuation
//     (control characters first, then space ! " # $ % & ( ) * , . / : ; ? @ [ \ ] ^ _
//     ` { | } ~ + < = > as Windows orders them, then the Latin-1 symbols U+00A0 to
//     U+00BF, U+00D7 and U+00F7 by code point), the digits 0 to 9, the letters a to z
//     with upper and lower case folded together, then every other character by code
//     point, then bytes that are not UTF-8. Latin-1 letters with accents weigh as their
//     base letter (À as a, Ç as c, Ñ as n, Ý and ÿ as y, Ð as d); Æ weighs as "ae", ß as
//     "ss"; Þ follows z.
//  2. The hyphen and the apostrophe have no primary weight (so "coop" and "co-op"
//     stay together).
//  3. The strings compare by their primary weights, the shorter first when one is a
//     prefix of the other; then by accents, position by position (none first, then
//     the accents in code point order: À Á Â Ã Ä Å); then by their hyphens and
//     apostrophes (none first, then by position, then apostrophe before hyphen).
//     Case never counts: "FOLDER" and "folder" are equal, and a sorted list keeps
//     equal items in the order they were added.
//
// Digits compare one by one, as text: "Icon [1]" < "Icon [10]" < "Icon [2]".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace carvel {

// Negative, 0 or positive as a is before, equal to or after b.
int CompareListText(std::string_view a, std::string_view b);

// Appends to `key` a string of bytes that orders as the text does: for any two texts,
// comparing their keys as unsigned bytes (shorter first when one is a prefix of the
// other, as std::string compares) gives the sign CompareListText gives, equal keys
// exactly for equal texts. Sorting many items by keys built once costs one pass over
// each text instead of decoding both texts at every comparison.
void AppendListSortKey(std::string_view text, std::string& key);

// A plain text is one whose every byte has a nonzero entry here (ASCII but for the
// hyphen and the apostrophe): its key is those entries in the text's order followed
// by three 0 bytes, so a sort can read it from the text without building it.
const std::array<std::uint8_t, 0x100>& PlainListKeyBytes();
// Whether every byte of `text` has a nonzero entry there, found faster than one by one.
bool IsPlainListText(std::string_view text);

// Strict weak order for sorting and binary search.
inline bool ListTextBefore(std::string_view a, std::string_view b) {
    return CompareListText(a, b) < 0;
}

} // namespace carvel
