// libFuzzer's entry: the damaged-league load, its results left to the sanitizers.
#include "rinkwright/fuzz/fuzz_team_load.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)rinkwright::fuzz::LoadDamaged(data, size);
    return 0;
}
