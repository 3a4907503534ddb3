// The command line of pokosim and its place files, checked in full before anything runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pokosim {

struct Placement {
    int x = 0;
    int y = 0;
    int kind = 0;
};

// One swept parameter: a condition of a kind (kind 1..3, field 0..3 = AT, GR, MV, BIR) or a
// switch (kind 0, field 0 = mutation, 1 = meteor), over FROM, FROM + STEP, ... up to TO.
struct Sweep {
    std::string name;  // as written: blue.at, ..., yellow.bir, mutation, meteor
    int kind = 0;
    int field = 0;
    int from = 0;
    int to = 0;
    int step = 1;

    int count() const { return (to - from) / step + 1; }
    int value(int i) const { return from + i * step; }
};

struct Options {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::int64_t days = 1000;
    std::optional<std::uint32_t> seed;  // absent: clock mode
    std::optional<std::string> placeFile;
    std::optional<int> random;  // absent: 30 when no place file is given
    std::array<std::optional<std::array<int, 4>>, 4> conditions;  // by kind 1..3: AT, GR, MV, BIR
    bool mutation = true;
    bool meteor = true;
    std::optional<std::string> dumpFile;

    std::optional<std::int64_t> runs;  // replicates of every combination; absent: 1
    std::vector<Sweep> sweeps;         // first one outermost
    std::optional<int> jobs;           // absent: one thread per core
    bool summary = false;
    std::optional<std::string> plotFile;

    std::vector<Placement> placements;  // filled from placeFile by loadPlaceFile
};

// The most runs one batch may hold: each run has a seed of its own.
inline constexpr std::int64_t kMaxBatchRuns = std::int64_t{1} << 32;

// Each returns an empty string on success, or the reason the input is refused, led by the
// option or by FILE:LINE (the caller prefixes the program name).
std::string parseArgs(const std::vector<std::string>& args, Options& out);
std::string parsePlaceText(std::string_view text, const std::string& name,
                           std::vector<Placement>& out);
std::string loadPlaceFile(Options& options);
// Checks what can only be checked once the place file is known (room for --random).
std::string checkPlacementRoom(const Options& options);

// Number of turtles --random places.
int randomCount(const Options& options);

// The conditions of a kind (1..3) in percent: those given by --blue and the like, else the
// defaults.
std::array<int, 4> conditionsOf(const Options& options, int kind);

// Replicates per combination of swept values.
std::int64_t replicates(const Options& options);
// Combinations of swept values (1 without --sweep).
std::int64_t combinations(const Options& options);
// A batch: the runs are seeded from one base seed (the clock's when --seed is absent) and
// may carry the run and sweep columns. A plain run keeps the clock mode of a run without --seed.
bool isBatch(const Options& options);
// The daily rows lead with the run and the swept values.
bool hasRunColumn(const Options& options);

// The user's text with control characters escaped, so that a message stays on one line.
std::string printable(std::string_view text);

std::string usage();
std::string versionText();

}  // namespace pokosim
