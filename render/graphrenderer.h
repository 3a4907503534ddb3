// The trend graph's plot: the History's five series as lines two pixels thick over 400 days,
// on black, drawn column by column as the census records them.
#pragma once

#include "play/timeline.h"
#include "render/canvas.h"
#include "sim/world.h"

namespace poko {

class GraphRenderer {
  public:
    // The plot's pixels: the design's 6105 x 4215 twips.
    static constexpr int kWidth = 407;
    static constexpr int kHeight = 281;

    GraphRenderer();
    GraphRenderer(const GraphRenderer&) = delete;
    GraphRenderer& operator=(const GraphRenderer&) = delete;

    // Column i of the History lies on pixel column i + 1, value v on pixel row kHeight - 1 - v.
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    // The graph opens: an empty plot with every column recorded so far drawn on it.
    void load(const WorldState& world, const DroppedFuture& dropped = {});
    // The History's window of days moved on: an empty plot.
    void clear(const WorldState& world, const DroppedFuture& dropped = {});
    // A dropped future is drawn faint and one pixel thick where its days fall in the window,
    // under the run's own lines.
    // The segments of columns first..last-1, each to the next column, column by column and
    // within a column series 0..4.
    void drawColumns(const WorldState& world, int first, int last);

  private:
    void drawDropped(const WorldState& world, const DroppedFuture& dropped);

    Canvas canvas_;
};

}  // namespace poko
