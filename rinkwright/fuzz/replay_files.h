// The replay programs run a fuzz entry over files without libFuzzer, so that the corpus and
// the crash reproducers also run in a build with any compiler, sanitizers or not. With
// --refused-with TEXT, some step of every file must have failed with a message containing
// TEXT; otherwise a file only has to be handled without a crash or a broken invariant.
#pragma once

#include "rinkwright/frame/records/result.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright::fuzz {

// `replay(name, data)` runs the entry over one file's bytes, prints what became of them and
// returns the status of each step. Returns the program's exit code: 0 when every file passed,
// 1 when one did not or could not be read, 2 when no file was named.
template <typename Replay> int ReplayFiles(int argc, char** argv, Replay replay) {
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
        const std::vector<Status> steps = replay(arg, data);
        if (refusal) {
            const auto says = [&](const Status& status) {
                return !status && status.error().message.find(*refusal) != std::string::npos;
            };
            if (std::none_of(steps.begin(), steps.end(), says)) {
                std::cerr << arg << ": expected a refusal saying \"" << *refusal << "\"\n";
                ++faults;
            }
        }
    }
    if (files == 0) {
        std::cerr << "no input files\n";
        return 2;
    }
    return faults == 0 ? 0 : 1;
}

} // namespace rinkwright::fuzz
