// One fuzz input for pokosim: its command line and its place file, read as pokosim reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pokosim {

// The input holds the command-line arguments separated by NUL bytes, then, after the first
// pair of NUL bytes, the text of the file that --place names. Reads it as pokosim does, without
// touching any file, checks what the reading accepted or refused, and when everything is valid
// runs placement and the first days of the world, checking it after each. A small batch is
// then also cut short, by a stop signal's flag and by an output that fills up, and must end
// with whole rows, reporting why.
struct FuzzOutcome {
    std::string fault;      // what went wrong; empty when all held
    std::string refusal;    // why pokosim would refuse the input; empty when it is accepted
    std::int64_t days = 0;  // days the world ran
};
FuzzOutcome fuzzPokosimInput(std::string_view data);

}  // namespace pokosim
