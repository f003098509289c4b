// Runs a target over files without libFuzzer, so that its corpus and its crash
// reproducers also run in a build with any compiler. With --refused-with TEXT, some step
// of every file must have failed with a message containing TEXT; otherwise a file only has
// to be handled without a crash or a broken invariant.
#include "rinkwright/fuzz/fuzz_target.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::optional<std::string> refusal;
    int files = 0;
    int faults = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--refused-with" && i + 1 < argc) {
            refusal = argv[++i];
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << arg << ": cannot be read\n";
            ++faults;
            continue;
        }
        const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
        ++files;
        const auto outcome = rinkwright::fuzz::RunTarget(data.data(), data.size());
        bool refused = false;
        std::cout << arg << ":\n";
        for (const auto& step : outcome) {
            std::cout << "  " << step.what << ": "
                      << (step.status ? std::string("ok")
                                      : "refused: " + step.status.error().message)
                      << "\n";
            refused = refused || (refusal && !step.status &&
                                  step.status.error().message.find(*refusal) != std::string::npos);
        }
        if (refusal && !refused) {
            std::cerr << arg << ": expected a refusal saying \"" << *refusal << "\"\n";
            ++faults;
        }
    }
    if (files == 0) {
        std::cerr << "no input files\n";
        return 2;
    }
    return faults == 0 ? 0 : 1;
}
