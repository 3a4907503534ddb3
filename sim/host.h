// What the world asks of whoever shows it: the board, the counters, the graph and the meteor.
#pragma once

namespace poko {

struct State;

class Host {
  public:
    virtual ~Host() = default;

    // Repaints the field after a step. It must clear the done bit of every cell of the area
    // (clearDoneBits does it for hosts that draw nothing); the next step depends on it.
    virtual void mtrDraw(State& s) = 0;
    // The census has new counts and a new day to show.
    virtual void showCounts(const State& s) = 0;
    // The trend window moved (scroll by 50 days, or a fresh start after the day count wrapped):
    // clear the plot and label its axis from GraphOrigin. Only called while GraphOpen.
    virtual void graphRestart(const State& s) = 0;
    // Draw the segments of columns first..last-1 of the History (each to the next column).
    // Only called while GraphOpen.
    virtual void graphColumns(const State& s, int first, int last) = 0;
    // A step's meteor draw hit: start a strike unless one is already playing.
    virtual void meteoStart(State& s) = 0;
};

}  // namespace poko
