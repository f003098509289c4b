#pragma once

#include "rinkwright/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace rinkwright::fuzz {

// The one entry of a fuzz target: what it made of `data`. Each target's library defines
// it; the libFuzzer driver and the replay program are shared.
Outcome RunTarget(const std::uint8_t* data, std::size_t size);

} // namespace rinkwright::fuzz
