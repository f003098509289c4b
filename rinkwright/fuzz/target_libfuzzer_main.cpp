// libFuzzer's entry for a target: its outcome left to the sanitizers and its invariants.
#include "rinkwright/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)rinkwright::fuzz::RunTarget(data, size);
    return 0;
}
