// What the world asks of whoever shows it: the board, the counters, the graph and the meteor.
#pragma once

namespace poko {

struct WorldState;

class Host {
  public:
    virtual ~Host() = default;

    // Repaints the field after a step. It must clear the done bit of every cell of the area
    // (clearDoneBits does it for hosts that draw nothing); the next step depends on it.
    virtual void mtrDraw(WorldState& s) = 0;
    // The census has new counts and a new day to show.
    virtual void showCounts(const WorldState& s) = 0;
    // The History's window of days moved (a scroll by 50 days, or a fresh start after the day
    // count wrapped): a graph of it starts over from GraphOrigin.
    virtual void graphRestart(const WorldState& s) = 0;
    // The census wrote History column `column` (DayCount - GraphOrigin).
    virtual void historyRecorded(const WorldState& s, int column) = 0;
    // A step's meteor draw hit: start a strike unless one is already playing.
    virtual void meteoStart(WorldState& s) = 0;
};

}  // namespace poko
