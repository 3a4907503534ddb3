// One day on a board: the step with the drawing into the kept image, and the drawing alone,
// repainting every cell or only the cells that changed since the day before.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "app/game.h"
#include "bench/saved_days.h"
#include "ui/assets.h"

namespace {

// Consecutive days of a full field, so each drawn day changes what a real day changes (but for
// the one step back from the last day to the first).
void run(benchmark::State& state, bool drawOnly, bool redrawAll, int mode = 0) {
    const auto days = bench::savedDays(300, 64);
    auto game = std::make_unique<poko::Game>(poko::Assets::get());
    poko::WorldState* world = &game->world();
    *world = *days[0];
    poko::BoardWindow* board = game->openBoard(static_cast<poko::BoardSize>(mode));
    board->setRedrawAll(redrawAll);
    board->controls().field->setPen(poko::Surface::Pen::Copy);
    std::size_t i = 0;
    for (auto _ : state) {
        *world = *days[i++ % days.size()];
        if (drawOnly) {
            board->mtrDraw();
        } else {
            poko::mtrStep(*world, game->session());
        }
        benchmark::DoNotOptimize(world->Population);
    }
}

void BM_StepWithBoardRedraw(benchmark::State& state) {
    run(state, false, true);
}
BENCHMARK(BM_StepWithBoardRedraw);

void BM_StepWithBoardDraw(benchmark::State& state) {
    run(state, false, false);
}
BENCHMARK(BM_StepWithBoardDraw);

// Every cell, as every day did before the board kept its record; 0 standard, 1 mini board.
void BM_BoardRedraw(benchmark::State& state) {
    run(state, true, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BoardRedraw)->Arg(0)->Arg(1);

// Only the cells whose look changed since the day drawn before.
void BM_BoardDrawChangedCells(benchmark::State& state) {
    run(state, true, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BoardDrawChangedCells)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
