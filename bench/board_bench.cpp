// One day on the standard board: the step with the full redraw into the kept image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "bench/saved_days.h"
#include "ui/assets.h"
#include "app/game.h"

namespace {

void run(benchmark::State& state, bool drawOnly) {
    const auto days = bench::savedDays(300, 64);
    auto world = std::make_unique<poko::State>(*days[0]);
    poko::Game game(*world, poko::Assets::get());
    poko::BoardWindow* board = game.openBoard(0);
    board->controls().Matrix->setPen(poko::Surface::Pen::Copy);
    std::size_t i = 0;
    for (auto _ : state) {
        *world = *days[i++ % days.size()];
        if (drawOnly) {
            board->mtrDraw();
        } else {
            poko::mtrStep(*world, game);
        }
        benchmark::DoNotOptimize(world->Population);
    }
}

void BM_StepWithBoardRedraw(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_StepWithBoardRedraw);

void BM_BoardRedraw(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_BoardRedraw);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!poko::Assets::loadShared().isEmpty()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
