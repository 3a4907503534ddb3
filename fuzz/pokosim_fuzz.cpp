// libFuzzer target: pokosim's command line and place files, and the first days they lead to.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/pokosim_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pokosim::FuzzOutcome outcome =
        pokosim::fuzzPokosimInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "pokosim_fuzz: %s\n", outcome.fault.c_str());
        std::abort();  // libFuzzer keeps the input as a crash
    }
    return 0;
}
