// Each segment is two lines one unit apart: a line two pixels thick from a column to the next.
#include "render/graphrenderer.h"

#include <algorithm>

#include "sim/palette.h"

namespace poko {

// Draws the recorded values as line segments on a single canvas that keeps what earlier calls
// drew. Opening the graph clears the plot and draws every recorded column; later calls add
// segments on top without erasing. When the window of days moves, the plot therefore has to be
// cleared first. The dropped future is drawn as part of clearing, which puts it beneath the run's
// own lines.
GraphRenderer::GraphRenderer() : canvas_(rgb(0, 0, 0)) {
    canvas_.setSize(kWidth, kHeight);
    canvas_.setCoordinates({-1, kHeight - 1}, true);
}

void GraphRenderer::load(const WorldState& world, const DroppedFuture& dropped) {
    clear(world, dropped);
    drawColumns(world, 0, world.DayCount - world.GraphOrigin);
}

void GraphRenderer::clear(const WorldState& world, const DroppedFuture& dropped) {
    canvas_.clear();
    if (!dropped.empty()) drawDropped(world, dropped);
}

void GraphRenderer::drawDropped(const WorldState& world, const DroppedFuture& dropped) {
    for (int i = 0; i + 1 < kHistoryColumns; ++i) {
        // Days run from 0 to kLastDay and then start again at 0, so a window that crosses the end
        // still finds its days. A segment needs values at both its ends.
        const int day = (world.GraphOrigin + i) % (kLastDay + 1);
        const auto* a = dropped.of(day);
        const auto* b = dropped.of((day + 1) % (kLastDay + 1));
        if (!a || !b) continue;
        for (int series = 0; series < kSeries; ++series) {
            const auto k = static_cast<std::size_t>(series);
            canvas_.line(i, (*a)[k], i + 1, (*b)[k], faintOf(kSeriesColour[k]));
        }
    }
}

void GraphRenderer::drawColumns(const WorldState& world, int first, int last) {
    // The last column of the History ends the last segment.
    first = std::max(first, 0);
    // The segment at i also reads column i + 1, so i may reach kHistoryColumns - 2 at most.
    last = std::min(last, kHistoryColumns - 1);
    for (int i = first; i < last; ++i) {
        for (int series = 0; series < kSeries; ++series) {
            const auto& h = world.History[static_cast<std::size_t>(series)];
            const int a = h[static_cast<std::size_t>(i)];
            const int b = h[static_cast<std::size_t>(i) + 1];
            const Rgb colour = kSeriesColour[static_cast<std::size_t>(series)];
            canvas_.line(i, a, i + 1, b, colour);
            canvas_.line(i, a + 1, i + 1, b + 1, colour);
        }
    }
}

}  // namespace poko
