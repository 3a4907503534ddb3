// libFuzzer target: the reader of saved worlds, and the first days of a world it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/savedworld_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault =
        poko::fuzzSavedWorld(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "savedworld_fuzz: %s\n", fault.c_str());
        std::abort();  // libFuzzer keeps the input as a crash
    }
    return 0;
}
