// The soak: many headless runs over many seeds and option sets, the world checked every day.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/world.h"

namespace soak {

// One way of running pokosim: its options (without --seed and --days), the text of a place
// file (empty: no --place) and the days of a run.
struct OptionSet {
    std::string name;
    std::vector<std::string> args;
    std::string places;
    std::int64_t days = 0;
};

// Every option set the soak goes through, in turn.
const std::vector<OptionSet>& optionSets();

// The first thing found wrong in a run.
struct Fault {
    std::string set;
    std::uint32_t seed = 0;
    std::int64_t day = 0;  // days simulated in the run; 0 is the world after placement
    std::string command;   // a pokosim command line that runs the same world up to that day
    std::string what;
};

// Called with the world after placement (day 0) and after every day, before the world is
// checked. Tests use it to break the world on purpose; it runs on the soak's threads.
using DayHook = std::function<void(poko::WorldState& s, std::uint32_t seed, std::int64_t day)>;

// The most days one soak may plan: its plan holds a run for every few thousand days.
inline constexpr std::int64_t kMaxDaysTotal = 10'000'000'000;

struct Config {
    std::int64_t daysTotal = 400000;
    int jobs = 1;
    std::uint32_t seed = 1;
    std::vector<OptionSet> sets = optionSets();
    DayHook hook;
};

// One planned run: the option sets in turn, seeds counting up from the base, the days of the
// last run cut so that all runs together simulate exactly daysTotal days.
struct PlannedRun {
    std::size_t set = 0;
    std::uint32_t seed = 0;
    std::int64_t days = 0;
};
std::vector<PlannedRun> planRuns(const Config& config);

struct Summary {
    std::int64_t runs = 0;  // runs simulated to their end
    std::int64_t days = 0;  // days simulated in all, those of a run cut short by a fault included
    std::optional<Fault> fault;
};

// Runs one option set with one seed for `days` days in `s`, which it resets first.
// Adds the days it simulates to `simulated`; `stop` (may be null) cuts the run short.
std::optional<Fault> soakRun(const OptionSet& set, std::uint32_t seed, std::int64_t days,
                             poko::WorldState& s, const DayHook& hook, std::int64_t& simulated,
                             const std::atomic<bool>* stop = nullptr);

// Every planned run on config.jobs threads, each with a world of its own; stops everything at
// the first fault.
Summary runSoak(const Config& config);

// The pokosim command line of a run of `days` days (a place file given by process
// substitution, so that the line runs as it is in bash).
std::string commandLine(const OptionSet& set, std::uint32_t seed, std::int64_t days);

// The fault as the soak prints it: set, seed, day, what, and the command that reproduces it.
std::string describe(const Fault& fault);

}  // namespace soak
