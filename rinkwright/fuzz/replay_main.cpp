// Runs the fuzz entry over files without libFuzzer, so that the corpus and the crash
// reproducers also run in a build with any compiler, sanitizers or not. With
// --refused-with TEXT, every file must be refused (a team load or a schedule read that
// fails cleanly) with a message containing TEXT; otherwise a file only has to be handled
// without a crash.
#include "rinkwright/fuzz/fuzz_team_load.h"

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
        const auto result = rinkwright::fuzz::LoadDamaged(data.data(), data.size());
        std::cout << arg << ": team " << result.team << " "
                  << (result.load ? std::string("loaded")
                                  : "refused: " + result.load.error().message)
                  << "; schedule "
                  << (result.schedule ? std::string("read")
                                      : "refused: " + result.schedule.error().message)
                  << "\n";
        if (refusal) {
            const auto says = [&](const rinkwright::Status& status) {
                return !status && status.error().message.find(*refusal) != std::string::npos;
            };
            if (!says(result.load) && !says(result.schedule)) {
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
