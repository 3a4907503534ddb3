// One day on the standard board: the step with the full redraw into the kept image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <vector>

#include "board/assets.h"
#include "dialogs/game.h"
#include "sim/headless.h"

namespace {

// 64 consecutive saved days of a seeded run, a few hundred days in.
std::vector<std::unique_ptr<poko::State>> savedDays() {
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
    for (int day = 0; day < 300; ++day) host.advance(*s);
    std::vector<std::unique_ptr<poko::State>> days;
    days.push_back(std::move(s));
    while (days.size() < 64) {
        days.push_back(std::make_unique<poko::State>(*days.back()));
        host.advance(*days.back());
    }
    return days;
}

void run(benchmark::State& state, bool drawOnly) {
    const auto days = savedDays();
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
