// How long one day of a populated world and one census take.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "sim/headless.h"
#include "sim/world.h"

namespace {

// A world a few hundred days into a seeded run from 30 random adults.
std::unique_ptr<poko::State> populatedWorld(poko::HeadlessHost& host) {
    auto s = std::make_unique<poko::State>();
    s->rng.useSeed(1);
    poko::condDefault(*s);
    poko::mtrReset(*s);
    for (int placed = 0; placed < 30;) {
        const int x = static_cast<int>(std::floor(s->rng.rnd() * 35.0f));
        const int y = static_cast<int>(std::floor(s->rng.rnd() * 25.0f));
        const int kind = static_cast<int>(std::floor(s->rng.rnd() * 3.0f)) + 1;
        if (s->World(x, y) != 0) continue;
        poko::mtrPlace(*s, host, x, y, kind);
        ++placed;
    }
    for (int day = 0; day < 300; ++day) host.advance(*s);
    return s;
}

void BM_Step(benchmark::State& state) {
    poko::HeadlessHost host;
    auto start = populatedWorld(host);
    auto s = std::make_unique<poko::State>(*start);
    for (auto _ : state) {
        poko::mtrStep(*s, host);
        // Keep measuring a living world: start over should every turtle die.
        if (s->Population == 0) *s = *start;
    }
    state.counters["turtles"] = s->Population;
}
BENCHMARK(BM_Step);

void BM_Census(benchmark::State& state) {
    poko::HeadlessHost host;
    auto s = populatedWorld(host);
    for (auto _ : state) {
        poko::mtrCensus(*s, host);
        benchmark::DoNotOptimize(s->Population);
    }
}
BENCHMARK(BM_Census);

// A whole day as pokosim plays it, strikes included.
void BM_Day(benchmark::State& state) {
    poko::HeadlessHost host;
    auto start = populatedWorld(host);
    auto s = std::make_unique<poko::State>(*start);
    for (auto _ : state) {
        host.advance(*s);
        if (s->Population == 0) *s = *start;
    }
}
BENCHMARK(BM_Day);

}  // namespace

BENCHMARK_MAIN();
