// One headless run: placement, the days, the CSV rows and the dump.
#pragma once

#include <cstdio>

#include "sim/world.h"
#include "tools/pokosim/options.h"

namespace pokosim {

// Sets up the world as the options say: conditions, switches, reset, turtles placed with a
// census each (or one census when none is placed). The random source must already be set.
void prepareWorld(const Options& options, poko::State& s, poko::Host& host);

// Runs the whole simulation and writes its rows to out and, when dump is given, the final grids.
// Returns false if writing failed.
bool runSimulation(const Options& options, std::FILE* out, std::FILE* dump);

bool writeDump(const poko::State& s, std::FILE* dump);

}  // namespace pokosim
