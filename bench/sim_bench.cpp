// How long one day of a populated world and one census take.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sim/headless.h"
#include "sim/world.h"

namespace {

// A world `days` into a seeded run from 30 random adults.
std::unique_ptr<poko::State> seededWorld(int days) {
    poko::HeadlessHost host;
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
    for (int day = 0; day < days; ++day) host.advance(*s);
    return s;
}

int adults(const poko::State& s) {
    int n = 0;
    for (int x = 0; x < poko::kAreaW; ++x)
        for (int y = 0; y < poko::kAreaH; ++y) n += poko::cell::isAdult(s.World(x, y));
    return n;
}

// A day of a world `range(0)` days into a run. Each iteration restores one of 64 saved
// consecutive days (random stream included) and steps it, so the work is the real work of
// those days, and the branch predictor cannot learn one repeated day by heart. BM_CopyWorld
// is the restore alone.
void BM_Step(benchmark::State& state) {
    constexpr int kDays = 64;
    std::vector<std::unique_ptr<poko::State>> days;
    days.push_back(seededWorld(static_cast<int>(state.range(0))));
    poko::HeadlessHost host;
    while (days.size() < kDays) {
        days.push_back(std::make_unique<poko::State>(*days.back()));
        host.advance(*days.back());
    }
    auto s = std::make_unique<poko::State>(*days[0]);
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
    const auto start = seededWorld(0);
    auto s = std::make_unique<poko::State>(*start);
    for (auto _ : state) {
        *s = *start;
        benchmark::DoNotOptimize(s->World(0, 0));
    }
}
BENCHMARK(BM_CopyWorld);

void BM_Census(benchmark::State& state) {
    auto s = seededWorld(300);
    poko::HeadlessHost host;
    for (auto _ : state) {
        poko::mtrCensus(*s, host);
        benchmark::DoNotOptimize(s->Population);
    }
}
BENCHMARK(BM_Census);

}  // namespace

BENCHMARK_MAIN();
