// Simulated days per second of a pokosim batch, on one thread and on every core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runs/batch.h"
#include "runs/options.h"

namespace {

// A batch of range(1) runs of range(0) days each, all rows written to /dev/null so that
// formatting and the ordered hand-over are measured with the simulation.
void BM_Batch(benchmark::State& state, int jobs) {
    pokosim::Options options;
    const std::vector<std::string> args{"--seed", "1",
                                        "--days", std::to_string(state.range(0)),
                                        "--runs", std::to_string(state.range(1))};
    if (!pokosim::parseArgs(args, options)) {
        state.SkipWithError("bad options");
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (!sink) {
        state.SkipWithError("no /dev/null");
        return;
    }
    pokosim::BatchIo io;
    io.out = sink;
    for (auto _ : state) {
        if (pokosim::runBatch(options, jobs, io).status != pokosim::BatchStatus::Done) {
            state.SkipWithError("batch failed");
            break;
        }
    }
    std::fclose(sink);
    const double days = static_cast<double>(state.range(0) * state.range(1));
    state.counters["days/s"] = benchmark::Counter(days * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["jobs"] = jobs;
}

void BM_BatchOneThread(benchmark::State& state) {
    BM_Batch(state, 1);
}
void BM_BatchAllCores(benchmark::State& state) {
    BM_Batch(state, pokosim::defaultJobs());
}

// Enough runs that every core has several; the same work on one thread and on all.
const std::vector<std::int64_t> kShape{2000, 4 * pokosim::defaultJobs()};
BENCHMARK(BM_BatchOneThread)->Args(kShape)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchAllCores)->Args(kShape)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
