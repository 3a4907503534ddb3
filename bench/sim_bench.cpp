// How long one day of a populated world and one census take, and how fast the draws come.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/saved_days.h"
#include "sim/world.h"

namespace {

int adults(const poko::WorldState& s) {
    int n = 0;
    for (int x = 0; x < poko::kAreaW; ++x)
        for (int y = 0; y < poko::kAreaH; ++y) n += poko::cell::isAdult(s.World(x, y));
    return n;
}

// A day of a world `range(0)` days into a run (0: days 0-63; 300; 2000), per day. Each iteration
// restores one of 64 saved consecutive days (random stream included) and steps it, so the work is
// the real work of those days, and the branch predictor cannot learn one repeated day by heart.
// BM_CopyWorld is the restore alone.
void BM_Step(benchmark::State& state) {
    constexpr int kDays = 64;
    const auto days = bench::savedDays(static_cast<int>(state.range(0)), kDays);
    poko::HeadlessHost host;
    auto s = std::make_unique<poko::WorldState>(*days[0]);
    std::size_t i = 0;
    for (auto _ : state) {
        *s = *days[i++ % kDays];
        poko::mtrStep(*s, host);
        benchmark::DoNotOptimize(s->Population);
    }
    state.counters["turtles"] = days[0]->Population;
    state.counters["adults"] = adults(*days[0]);
}
BENCHMARK(BM_Step)->Arg(0)->Arg(300)->Arg(2000);

void BM_CopyWorld(benchmark::State& state) {
    const auto start = std::move(bench::savedDays(0, 1)[0]);
    auto s = std::make_unique<poko::WorldState>(*start);
    for (auto _ : state) {
        *s = *start;
        benchmark::DoNotOptimize(s->World(0, 0));
    }
}
BENCHMARK(BM_CopyWorld);

void BM_Census(benchmark::State& state) {
    auto s = std::move(bench::savedDays(300, 1)[0]);
    poko::HeadlessHost host;
    for (auto _ : state) {
        poko::mtrCensus(*s, host);
        benchmark::DoNotOptimize(s->Population);
    }
}
BENCHMARK(BM_Census);

// Draws per second (items/s): the world's stream against std::mt19937 with the same
// conversion to a float.
constexpr int kDrawsPerRound = 4096;

void BM_DrawsWorldStream(benchmark::State& state) {
    poko::Rng rng;
    rng.useSeed(1);
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerRound; ++i) benchmark::DoNotOptimize(rng.rnd());
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerRound);
}
BENCHMARK(BM_DrawsWorldStream);

void BM_DrawsStdTwister(benchmark::State& state) {
    std::mt19937 gen(1);
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerRound; ++i) {
            benchmark::DoNotOptimize(static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerRound);
}
BENCHMARK(BM_DrawsStdTwister);

}  // namespace

BENCHMARK_MAIN();
