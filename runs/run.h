// One headless run: placement, the days, the CSV rows and the dump.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "play/headless.h"
#include "runs/options.h"
#include "sim/world.h"

namespace pokosim {

inline constexpr const char* kRowHeader = "day,total,blue,red,yellow,food,growth,meteor";
// Room for one formatted row, whatever its counts.
inline constexpr std::size_t kRowMax = 96;

// The conditions the options give (each kind given; the others as they are) and their two
// switches, into the world.
void applyConditions(const Options& options, poko::WorldState& s);

// Sets up the world as the options say: conditions, switches, reset, turtles placed with a
// census each (or one census when none is placed). The random source must already be set.
void prepareWorld(const Options& options, poko::WorldState& s, poko::Host& host);

// Called with the world after placement (step 0) and after each of the steps 1..D; `started`
// tells that the step's meteor draw began a strike, and host is the one running the world,
// with the strike it plays. Returning false ends the run there.
using DayVisitor = std::function<bool(const poko::WorldState& s, std::int64_t step, bool started,
                                      const poko::HeadlessHost& host)>;

// Starts from options.loaded: its world and strike, with the conditions and switches of the
// options, and a fresh stream when options.seed is given.
void continueWorld(const Options& options, poko::WorldState& s, poko::HeadlessHost& host);

// The world as it stands before the first day of a run: the loaded one continued, or a fresh
// one seeded from options.seed (the clock without it) and prepared.
void startWorld(const Options& options, poko::WorldState& s, poko::HeadlessHost& host);

// Seeds the world from options.seed (the clock without it), prepares it, or continues the
// loaded world, and runs the days, showing each to visit. Returns false when visit ended the
// run early. pending, when given, receives the strike still playing at the end.
bool simulate(const Options& options, poko::WorldState& s, const DayVisitor& visit,
              poko::Strike* pending = nullptr);

// The total of a row: the census's kinds added up. It is the population wherever a census left
// it; a re-placement zeroes the population over an emptied field and keeps the kinds of the
// last census, which a world saved while placing holds.
int rowTotal(const poko::WorldState& s);

// The values of the row of the census just taken, in the order of kRowHeader's columns.
using RowValues = std::array<long, 8>;
RowValues rowValues(const poko::WorldState& s, bool meteor);

// Writes the CSV row of the census just taken into buffer (at least kRowMax bytes), newline
// included; returns its length.
std::size_t formatRow(char* buffer, const poko::WorldState& s, bool meteor);

// Runs the whole simulation and writes its rows to out and, when dump is given, the final grids.
// Returns false if writing failed.
bool runSimulation(const Options& options, std::FILE* out, std::FILE* dump);

bool writeDump(const poko::WorldState& s, std::FILE* dump);

}  // namespace pokosim
