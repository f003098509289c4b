#include "rinkwright/editing/text_fit.h"

namespace rinkwright {

long long LeadingNumber(std::string_view text) {
    constexpr long long kBound = 1'000'000'000;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > kBound) {
            value = kBound;
        }
        ++i;
    }
    return negative ? -value : value;
}

} // namespace rinkwright
