// What a run or a batch is to do: pokosim's arguments and place files, read and checked in full
// before anything runs. The Python module's keywords are read as these arguments too.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "sim/outcome.h"
#include "sim/savedworld.h"

namespace pokosim {

using cli::OptionHandler;
using cli::OptionSpec;
using cli::parseRanged;
using cli::printable;
using cli::quoted;
using cli::scanOptions;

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
    // The field recorded as an animated GIF: drawn `gifScale` times its size, a frame every
    // `gifEvery` days (and each frame of a strike), as the board `gifBoard` draws it.
    std::optional<std::string> gifFile;
    int gifScale = 1;
    std::int64_t gifEvery = 1;
    bool gifMini = false;
    std::optional<std::string> loadFile;  // start from this saved world instead of a placement
    std::optional<std::string> saveFile;  // write the world after the last day
    // --mutation, --meteor given: they override the switches of a loaded world.
    std::array<bool, 2> switchGiven{};

    std::optional<std::int64_t> runs;  // replicates of every combination; absent: 1
    std::vector<Sweep> sweeps;         // first one outermost
    std::optional<int> jobs;           // absent: one thread per core
    bool summary = false;
    std::optional<std::string> plotFile;
    // The statistics of each combination of swept values, a table of its own.
    std::optional<std::string> combosFile;

    std::optional<std::pair<std::int64_t, std::int64_t>> shard;  // I and N of --shard I/N

    std::vector<Placement> placements;  // filled from placeFile by loadPlaceFile
    // Read from loadFile by readInput, shared by every run of a batch.
    std::shared_ptr<const poko::SavedWorld> loaded;
};

// The most runs one batch may hold: each run has a seed of its own.
inline constexpr std::int64_t kMaxBatchRuns = std::int64_t{1} << 32;

// A refusal names the option or FILE:LINE and the reason; the caller prefixes the program name.
poko::Outcome parseArgs(const std::vector<std::string>& args, Options& out);

// The longest line a place file may have: a stream that is not a place file (a device, a
// binary file) is refused on its first line, with little read.
inline constexpr std::size_t kMaxPlaceLine = 1024;

// Reads place-file lines one at a time, numbered from 1 (a file may be longer than 2^31 lines).
class PlaceParser {
  public:
    PlaceParser(std::string name, std::vector<Placement>& out);
    poko::Outcome line(std::string_view text, std::int64_t number);

  private:
    std::string name_;
    std::vector<Placement>& out_;
    std::set<std::pair<int, int>> taken_;
};

// Reads a place file from `in` up to its end; `name` is what refusals call it.
poko::Outcome readPlaces(std::FILE* in, const std::string& name, std::vector<Placement>& out);
poko::Outcome parsePlaceText(std::string_view text, const std::string& name,
                             std::vector<Placement>& out);
poko::Outcome loadPlaceFile(Options& options);
// Checks what can only be checked once the place file is known (room for --random).
poko::Outcome checkPlacementRoom(const Options& options);

// Reads the world --load names into options.loaded. Conditions and switches that no option
// gives are taken from it, so that sweeps and replicates vary the loaded world's own.
poko::Outcome loadSavedWorld(Options& options);

// Everything a run reads before it starts: the command line, then (unless it asks for help or
// the version) the saved world, the place file and the room for --random. `placeText`, when given,
// stands in for the contents of the file --place names, which is then not opened.
poko::Outcome readInput(const std::vector<std::string>& args, Options& out,
                        std::optional<std::string_view> placeText = std::nullopt);

// The largest --scale: a GIF of the standard field stays under 10,000 pixels across.
inline constexpr int kMaxGifScale = 16;

// Turtles placed at random when no place file and no saved world is given.
inline constexpr int kDefaultRandom = 30;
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

}  // namespace pokosim
