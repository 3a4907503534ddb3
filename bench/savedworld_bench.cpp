// How long saving and opening a world take, and how large a typical save is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/saved_days.h"
#include "sim/savedworld.h"

namespace {

// A world 2,000 days into a run: a full History, a crowded field.
std::unique_ptr<poko::SavedWorld> typicalWorld() {
    auto saved = std::make_unique<poko::SavedWorld>();
    saved->world = *bench::savedDays(2000, 1)[0];
    return saved;
}

std::string scratchFile() {
    return (std::filesystem::temp_directory_path() /
            ("savedworld_bench_" + std::to_string(::getpid()) + ".poko"))
        .string();
}

void BM_EncodeWorld(benchmark::State& state) {
    const auto saved = typicalWorld();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = poko::encodeWorld(*saved);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeWorld);

void BM_DecodeWorld(benchmark::State& state) {
    const std::string file = poko::encodeWorld(*typicalWorld());
    auto out = std::make_unique<poko::SavedWorld>();
    for (auto _ : state) {
        if (!poko::decodeWorld(file, *out)) state.SkipWithError("the save was refused");
        benchmark::DoNotOptimize(out->world.DayCount);
    }
}
BENCHMARK(BM_DecodeWorld);

// The whole save as the programs make it: encoded, written beside, flushed to the disk and
// renamed. The disk's flush dominates.
void BM_SaveFile(benchmark::State& state) {
    const auto saved = typicalWorld();
    const std::string path = scratchFile();
    for (auto _ : state) {
        if (!poko::writeWorldFile(path, *saved)) state.SkipWithError("the save failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

void BM_OpenFile(benchmark::State& state) {
    const std::string path = scratchFile();
    if (!poko::writeWorldFile(path, *typicalWorld())) state.SkipWithError("the save failed");
    auto out = std::make_unique<poko::SavedWorld>();
    for (auto _ : state) {
        if (!poko::readWorldFile(path, *out)) state.SkipWithError("the save was refused");
        benchmark::DoNotOptimize(out->world.DayCount);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
