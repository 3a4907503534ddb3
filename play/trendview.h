// The trend graph's window on the History: whether it is fed, and how far it has drawn.
#pragma once

#include <array>
#include <utility>

namespace poko {

// The day marks under the trend graph's plot: its first day, then one every 200 days.
inline std::array<int, 3> graphAxisDays(int graphOrigin) {
    return {graphOrigin, graphOrigin + 200, graphOrigin + 400};
}

class TrendView {
  public:
    // Opening the graph: it draws what is recorded itself, and the next census draws every
    // column from the first again over it (the picture stays the same).
    void open() {
        fed_ = true;
        drawnTo_ = 0;
    }
    // The graph window closed, or a new placement stopped feeding a graph still on screen.
    void stopFeeding() { fed_ = false; }
    bool fed() const { return fed_; }

    // The History's window of days moved: the graph starts over. Returns whether to draw.
    bool restart() {
        drawnTo_ = 0;
        return fed_;
    }
    // The census wrote `column`: the columns whose segments are to be drawn now,
    // [first, last) each to the next one; empty when nothing is new or the graph is not fed.
    std::pair<int, int> recorded(int column, int lastColumn);

    // The first column not yet drawn.
    int drawnTo() const { return drawnTo_; }

  private:
    bool fed_ = false;
    int drawnTo_ = 0;
};

}  // namespace poko
