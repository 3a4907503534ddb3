// Runs one random world day after day and writes the record of tests/world_trace.h after its
// first census and after every day. Built twice, on the SSE2 code and on the plain code, so that
// a test can hold the two to the same bytes.
//
//     world_trace --seed N --days D [--fill PERCENT] [--day N] [--growth G]
//
// The seed makes the whole world: the cells of the grid, margins included (each occupied with
// the chance --fill, by an egg, a young or an adult), the grass, the stage timers, the
// conditions and the seed of the world's stream. --day starts the day count there, --growth
// sets the grass growth after the first census, until a census draws a new one. Standard output
// starts with a 32-bit 1 when the world runs on SSE2, 0 on the plain code.
#include "tests/world_trace.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "play/headless.h"
#include "sim/twister.h"
#include "sim/world.h"

namespace poko::trace {
namespace {

struct Options {
    std::uint32_t seed = 0;
    bool seeded = false;
    long days = -1;
    int fill = 40;
    int day = 0;
    std::optional<int> growth;
};

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "world_trace: %s\nusage: world_trace --seed N --days D [--fill PERCENT] "
                 "[--day N] [--growth G]\n",
                 why.c_str());
    std::exit(2);
}

long number(const char* option, const char* text, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi)
        usage(std::string(option) + " takes a whole number " + std::to_string(lo) + ".." +
              std::to_string(hi) + ", not '" + text + "'");
    return v;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) usage(name + " needs a value");
        const char* value = argv[++i];
        if (name == "--seed") {
            o.seed = static_cast<std::uint32_t>(number("--seed", value, 0, 0xFFFFFFFFL));
            o.seeded = true;
        } else if (name == "--days") {
            o.days = number("--days", value, 0, 10'000'000);
        } else if (name == "--fill") {
            o.fill = static_cast<int>(number("--fill", value, 0, 100));
        } else if (name == "--day") {
            o.day = static_cast<int>(number("--day", value, 0, kLastDay));
        } else if (name == "--growth") {
            o.growth = static_cast<int>(number("--growth", value, INT16_MIN, INT16_MAX));
        } else {
            usage("unknown option " + name);
        }
    }
    if (!o.seeded || o.days < 0) usage("--seed and --days are needed");
    return o;
}

// A valid world of the seed's making, its counts not yet taken.
void makeWorld(const Options& o, std::mt19937& gen, WorldState& s) {
    auto below = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    for (int kind = 1; kind <= 3; ++kind)
        setConditions(s, kind, below(101), below(101), below(101), below(101));
    s.MutationOn = 1;
    s.MeteorOn = 1;
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            const bool area = inArea(x, y);
            std::uint8_t b = 0;
            if (below(100) < o.fill) {
                const int kind = below(3) + 1;
                const int stage = below(4);
                b = stage == 0   ? cell::egg(kind)
                    : stage == 1 ? cell::young(kind)
                                 : cell::adult(kind);
                // Only the area must be free of done bits between two days.
                if (!area && below(2)) b |= cell::kDone;
            }
            s.World(x, y) = b;
            s.StageTimer(x, y) = static_cast<std::uint8_t>(below(4));
            s.Grass(x, y) = static_cast<std::uint8_t>(area ? 100 + below(136) : below(256));
        }
    }
    s.DayCount = o.day;
    // The trend as the census leaves it on that day: full past day 399, moved on by fifties.
    s.GraphOrigin = o.day <= 399 ? 0 : o.day / 50 * 50 - 350;
    s.GrassGrowth = static_cast<std::int16_t>(below(6) + 3);
    s.rng.useSeed(static_cast<std::uint32_t>(gen()));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void putRecord(std::vector<unsigned char>& out, const WorldState& s, const HeadlessHost& host,
               bool started) {
    out.clear();
    const std::array<int, kSeries> history = historyValues(s);
    const std::uint64_t draws = s.rng.draws();
    std::uint32_t food;
    std::memcpy(&food, &s.FoodSum, sizeof food);
    const std::uint32_t header[] = {static_cast<std::uint32_t>(s.DayCount),
                                    static_cast<std::uint32_t>(s.Population),
                                    static_cast<std::uint32_t>(s.KindCount[1]),
                                    static_cast<std::uint32_t>(s.KindCount[2]),
                                    static_cast<std::uint32_t>(s.KindCount[3]),
                                    food,
                                    static_cast<std::uint32_t>(s.GrassGrowth),
                                    static_cast<std::uint32_t>(s.GraphOrigin),
                                    static_cast<std::uint32_t>(history[0]),
                                    static_cast<std::uint32_t>(history[1]),
                                    static_cast<std::uint32_t>(history[2]),
                                    static_cast<std::uint32_t>(history[3]),
                                    static_cast<std::uint32_t>(history[4]),
                                    static_cast<std::uint32_t>(draws),
                                    static_cast<std::uint32_t>(draws >> 32),
                                    host.striking(),
                                    host.strike().Frame,
                                    static_cast<std::uint32_t>(host.strike().HitX),
                                    static_cast<std::uint32_t>(host.strike().HitY),
                                    started};
    static_assert(std::size(header) == kFields.size());
    for (std::uint32_t v : header) put32(out, v);
    for (const Grid* g : {&s.World, &s.Grass, &s.StageTimer}) {
        for (int x = kGridMinX; x <= kGridMaxX; ++x)
            for (int y = kGridMinY; y <= kGridMaxY; ++y) out.push_back((*g)(x, y));
    }
}

}  // namespace
}  // namespace poko::trace

int main(int argc, char** argv) {
    using namespace poko;
    using namespace poko::trace;
    const Options o = parse(argc, argv);
    std::mt19937 gen(o.seed);
    auto s = std::make_unique<WorldState>();
    makeWorld(o, gen, *s);
    HeadlessHost host;

    std::vector<unsigned char> record;
    record.reserve(kRecordBytes);
    put32(record, Twister::vectorised());
    std::fwrite(record.data(), 1, record.size(), stdout);
    mtrCensus(*s, host);
    if (o.growth) s->GrassGrowth = static_cast<std::int16_t>(*o.growth);
    putRecord(record, *s, host, false);
    std::fwrite(record.data(), 1, record.size(), stdout);
    for (long day = 0; day < o.days; ++day) {
        const bool started = host.advance(*s);
        putRecord(record, *s, host, started);
        std::fwrite(record.data(), 1, record.size(), stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "world_trace: cannot write the trace\n");
        return 1;
    }
    return 0;
}
