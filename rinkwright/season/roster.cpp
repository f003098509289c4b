/*
 * Seeds the shared generator from the clock and a running reseed count.
 */
#include "rinkwright/season/roster.h"

namespace rinkwright {

void Reseeder::Reseed() {
    const auto clock = static_cast<std::uint64_t>(clock_.MillisecondsSinceMidnight());
    random_.Seed(clock ^ (reseeds_++ * 0x9E3779B97F4A7C15ULL));
}

} // namespace rinkwright
