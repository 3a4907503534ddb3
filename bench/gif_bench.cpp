// What recording costs: the GIF encoding of a day's field at scale 1 and 3, and the size of a
// recording of 1,000 days, over a seeded run with its strikes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "play/headless.h"
#include "record/gifencoder.h"
#include "render/fieldrenderer.h"
#include "runs/options.h"
#include "runs/run.h"

namespace {

constexpr std::int64_t kDays = 1000;

// The encoding's own processor time: the machine is shared, and waiting for it is not encoding.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec));
    }
};

// A run of kDays days drawn as pokosim --gif draws it; only the encoding of each frame is
// timed, in the thread's processor time. Reports the encoding time per day and the bytes the 1,000
// days take.
void BM_GifDay(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    pokosim::Options options;
    if (!pokosim::parseArgs({"--seed", "1", "--days", std::to_string(kDays)}, options)) {
        state.SkipWithError("bad options");
        return;
    }
    std::size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        poko::FieldRenderer renderer(poko::BoardSize::Standard);
        renderer.load();
        const poko::Canvas& field = renderer.field();
        poko::GifEncoder encoder(field.width(), field.height(), scale);
        bytes = encoder.take().size();
        auto world = std::make_unique<poko::WorldState>();
        using Clock = ThreadClock;
        Clock::duration spent{};
        pokosim::simulate(
            options, *world,
            [&](const poko::WorldState&, std::int64_t step, bool, const poko::HeadlessHost& host) {
                if (step == 0) return true;
                renderer.drawDay(*world);
                const bool impact = host.striking() && host.strike().Frame >= 3;
                if (impact) renderer.strikeImpact(host.strike(), host.strike().Frame);
                const Clock::time_point start = Clock::now();
                encoder.add(field.pixels(), 50);
                bytes += encoder.take().size();
                spent += Clock::now() - start;
                return true;
            });
        const Clock::time_point start = Clock::now();
        encoder.finish();
        bytes += encoder.take().size();
        spent += Clock::now() - start;
        const double s = std::chrono::duration<double>(spent).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    const double days = static_cast<double>(kDays) * static_cast<double>(state.iterations());
    state.counters["ms/day"] = seconds * 1000.0 / days;
    state.counters["KB/1000 days"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_GifDay)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
