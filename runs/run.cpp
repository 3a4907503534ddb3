// Driving the world day by day without windows and printing what the census sees.
#include "runs/run.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

namespace pokosim {
namespace {

// Each cell's text comes from cellText, which prints to the stream itself; only the title, the
// spaces between cells and the line ends are written here. Write errors are not looked at, since
// the stream's error flag stays set until writeDump tests it.
template <typename Cell>
void writeBlock(std::FILE* out, const char* title, Cell cellText) {
    std::fprintf(out, "%s\n", title);
    for (int y = 0; y < poko::kAreaH; ++y) {
        for (int x = 0; x < poko::kAreaW; ++x) {
            if (x > 0) std::fputc(' ', out);
            cellText(x, y);
        }
        std::fputc('\n', out);
    }
}

}  // namespace

// A kind without given conditions keeps what the world already holds, so the world must have its
// defaults or its loaded state before this call. The two switches are overwritten in every case.
void applyConditions(const Options& options, poko::WorldState& s) {
    for (int kind = 1; kind <= 3; ++kind) {
        if (const auto& c = options.conditions[kind]) {
            poko::setConditions(s, kind, (*c)[0], (*c)[1], (*c)[2], (*c)[3]);
        }
    }
    s.MutationOn = options.mutation ? 1 : 0;
    s.MeteorOn = options.meteor ? 1 : 0;
}

void prepareWorld(const Options& options, poko::WorldState& s, poko::Host& host) {
    // The defaults go in first, since applyConditions fills in only the kinds that were given.
    poko::condDefault(s);
    applyConditions(options, s);
    poko::mtrReset(s);

    int placed = 0;
    for (const Placement& p : options.placements) {
        poko::mtrPlace(s, host, p.x, p.y, p.kind);
        ++placed;
    }
    // Random turtles come after those of the place file, so they are drawn around them.
    for (int n = randomCount(options); n > 0; --n) {
        int x, y, kind;
        // A draw on an occupied cell is thrown away whole, its kind included, so every try takes
        // three numbers from the stream. Changing the order or number of draws changes the world a
        // seed gives. The loop ends only if a free cell is left, which checkPlacementRoom is there
        // to check beforehand.
        do {
            x = static_cast<int>(std::floor(s.rng.rnd() * float{poko::kAreaW}));
            y = static_cast<int>(std::floor(s.rng.rnd() * float{poko::kAreaH}));
            // A draw of 0.5 gives floor(1.5) + 1, kind 2.
            kind = static_cast<int>(std::floor(s.rng.rnd() * 3.0f)) + 1;
        } while (s.World(x, y) & poko::cell::kOccupied);
        poko::mtrPlace(s, host, x, y, kind);
        ++placed;
    }
    // The day-0 row must show a true census even for an empty field.
    if (placed == 0) poko::mtrCensus(s, host);
}

void continueWorld(const Options& options, poko::WorldState& s, poko::HeadlessHost& host) {
    // The saved world is copied because all runs of a batch share it. The copy comes before the
    // seed and the conditions, which it would otherwise overwrite.
    static_cast<poko::WorldState&>(s) = options.loaded->world;
    if (options.seed) s.rng.useSeed(*options.seed);
    applyConditions(options, s);
    host.resume(options.loaded->strike);
}

void startWorld(const Options& options, poko::WorldState& s, poko::HeadlessHost& host) {
    if (options.loaded) {
        continueWorld(options, s, host);
        return;
    }
    if (options.seed) {
        // The stream is set before prepareWorld, which draws the random turtles from it.
        s.rng.useSeed(*options.seed);
    } else {
        s.rng.useClock();
    }
    prepareWorld(options, s, host);
}

bool simulate(const Options& options, poko::WorldState& s, const DayVisitor& visit,
              poko::Strike* pending) {
    poko::HeadlessHost host;
    startWorld(options, s, host);
    // A world saved on the day a strike started shows that day's row as the run that saved it
    // printed it.
    bool whole = visit(s, 0, host.strikeJustStarted(), host);
    // With days = 3 visit sees steps 0 to 3, and with days = 0 only the starting world.
    for (std::int64_t day = 1; whole && day <= options.days; ++day) {
        const bool started = host.advance(s);
        whole = visit(s, day, started, host);
    }
    // The host ends with this call, so a strike still playing is handed out here, also when visit
    // stopped the run early.
    if (pending) *pending = host.pending();
    return whole;
}

int rowTotal(const poko::WorldState& s) {
    return s.KindCount[1] + s.KindCount[2] + s.KindCount[3];
}

RowValues rowValues(const poko::WorldState& s, bool meteor) {
    // lround takes halves away from zero, so a food sum of 12.5 is shown as 13.
    return {s.DayCount,     rowTotal(s),    s.KindCount[1],
            s.KindCount[2], s.KindCount[3], std::lround(s.FoodSum),
            s.GrassGrowth,  meteor ? 1 : 0};
}

std::size_t formatRow(char* buffer, const poko::WorldState& s, bool meteor) {
    // What "%d,%d,%d,%d,%d,%ld,%d,%d\n" prints, written digit by digit: a row a day, the
    // library's format parser cost as much as a tenth of a day's step.
    const RowValues fields = rowValues(s, meteor);
    char* p = buffer;
    char* const end = buffer + kRowMax - 1;  // room for the newline
    for (const long field : fields) {
        if (p != buffer) *p++ = ',';
        const auto [next, fault] = std::to_chars(p, end, field);
        // When a number does not fit before end, the row is started afresh from the beginning of
        // buffer.
        if (fault != std::errc()) {
            const int n = std::snprintf(buffer, kRowMax, "%d,%d,%d,%d,%d,%ld,%d,%d\n", s.DayCount,
                                        rowTotal(s), s.KindCount[1], s.KindCount[2], s.KindCount[3],
                                        std::lround(s.FoodSum), s.GrassGrowth, meteor ? 1 : 0);
            return static_cast<std::size_t>(n);
        }
        p = next;
    }
    *p++ = '\n';
    // No terminating zero is written on this path, so callers must go by the returned length.
    return static_cast<std::size_t>(p - buffer);
}

bool runSimulation(const Options& options, std::FILE* out, std::FILE* dump) {
    auto world = std::make_unique<poko::WorldState>();
    std::fprintf(out, "%s\n", kRowHeader);
    char row[kRowMax];
    const bool whole =
        simulate(options, *world,
                 [&](const poko::WorldState& s, std::int64_t, bool m, const poko::HeadlessHost&) {
                     std::fwrite(row, 1, formatRow(row, s, m), out);
                     // A failed write ends the run at that row instead of computing days nobody
                     // will receive.
                     return std::ferror(out) == 0;
                 });
    if (!whole) return false;
    bool ok = std::fflush(out) == 0 && !std::ferror(out);
    // writeDump stands left of && so that the dump is still written when flushing the rows failed.
    if (dump) ok = writeDump(*world, dump) && ok;
    return ok;
}

bool writeDump(const poko::WorldState& s, std::FILE* dump) {
    // Two hex digits with a leading zero, so a cell of 5 reads 05.
    writeBlock(dump, "world", [&](int x, int y) { std::fprintf(dump, "%02x", s.World(x, y)); });
    writeBlock(dump, "grass", [&](int x, int y) { std::fprintf(dump, "%d", s.Grass(x, y)); });
    writeBlock(dump, "timer", [&](int x, int y) { std::fprintf(dump, "%d", s.StageTimer(x, y)); });
    return std::fflush(dump) == 0 && !std::ferror(dump);
}

}  // namespace pokosim
