// What a run's kept past costs: going back to a day of a long past against running days, and
// the bytes a past of 100,000 and of 1,000,000 days takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>

#include "play/headless.h"
#include "play/timeline.h"
#include "runs/run.h"

namespace {

// A seeded run from 30 random adults, as pokosim places them, and its past.
struct KeptRun {
    poko::WorldState world;
    poko::HeadlessHost host;
    poko::Timeline past;
};

// Made once for each length and kept for the benchmarks that follow: 100,000 days take a few
// seconds to run, 1,000,000 days half a minute.
const KeptRun& keptRun(std::int64_t days) {
    static std::map<std::int64_t, std::unique_ptr<KeptRun>> runs;
    std::unique_ptr<KeptRun>& run = runs[days];
    if (!run) {
        run = std::make_unique<KeptRun>();
        run->world.rng.useSeed(1);
        pokosim::prepareWorld(pokosim::Options{}, run->world, run->host);
        poko::SavedWorld start;
        start.world = run->world;
        start.placing = true;
        run->past.begin(start);
        for (std::int64_t day = 0; day < days; ++day) {
            run->host.advance(run->world);
            run->past.reached(run->world, run->host.pending());
        }
    }
    return *run;
}

// (a) A day of the past, any of them, back exactly: the world kept before it, run on.
void BM_GoBackToADay(benchmark::State& state) {
    const KeptRun& run = keptRun(state.range(0));
    std::mt19937 pick(7);
    std::uniform_int_distribution<std::int64_t> day(run.past.first(), run.past.last());
    for (auto _ : state) {
        const poko::SavedWorld then = run.past.at(day(pick));
        benchmark::DoNotOptimize(then.world.DayCount);
    }
    state.counters["spacing"] = static_cast<double>(run.past.spacing());
}
BENCHMARK(BM_GoBackToADay)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// (b) What going back must not cost more than: running 1,000 days of the same world, from the
// middle of its past.
void BM_Run1000Days(benchmark::State& state) {
    const poko::SavedWorld middle = keptRun(100'000).past.at(50'000);
    for (auto _ : state) {
        poko::WorldState world = middle.world;
        poko::HeadlessHost host;
        host.resume(middle.strike);
        for (int day = 0; day < 1000; ++day) host.advance(world);
        benchmark::DoNotOptimize(world.DayCount);
    }
}
BENCHMARK(BM_Run1000Days)->Unit(benchmark::kMillisecond);

// (c) The memory the past takes, whatever its length: at most Timeline::kMaxBytes.
void BM_PastBytes(benchmark::State& state) {
    const KeptRun& run = keptRun(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = run.past.bytes();
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes > poko::Timeline::kMaxBytes) state.SkipWithError("the past takes more than it may");
    state.counters["past_bytes"] = static_cast<double>(bytes);
    state.counters["spacing"] = static_cast<double>(run.past.spacing());
}
BENCHMARK(BM_PastBytes)->Arg(100'000)->Arg(1'000'000);

}  // namespace

BENCHMARK_MAIN();
