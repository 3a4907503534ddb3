// libFuzzer target: pokosim merge's reading and checking of shard files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/merge_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault =
        pokosim::fuzzMergeInput(std::string_view(reinterpret_cast<const char*>(data), size)).fault;
    if (!fault.empty()) {
        std::fprintf(stderr, "merge_fuzz: %s\n", fault.c_str());
        std::abort();  // libFuzzer keeps the input as a crash
    }
    return 0;
}
