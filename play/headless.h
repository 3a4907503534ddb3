// A host that shows nothing: the world runs on its own, meteor strikes play without animation.
#pragma once

#include "sim/host.h"
#include "sim/world.h"

namespace poko {

class HeadlessHost : public Host {
  public:
    void mtrDraw(WorldState& s) override { clearDoneBits(s); }
    void showCounts(const WorldState&) override {}
    void graphRestart(const WorldState&) override {}
    void historyRecorded(const WorldState&, int) override {}
    void meteoStart(WorldState& s) override;

    // One day: a step, or, while a strike plays, its next frame of the strike's schedule with
    // no pause before it: an impact is the day's step, the crater is blasted before the step.
    // Returns true when this day's meteor draw started a strike.
    bool advance(WorldState& s);

    bool striking() const { return striking_; }
    const Strike& strike() const { return strike_; }
    // Whether the last day's meteor draw started the strike playing: it is still aimed (frame
    // 2), as only that day leaves it. True too of a world saved on that day and resumed.
    bool strikeJustStarted() const { return striking_ && strike_.Frame == 2; }

    // A world saved inside a strike goes on with it: frames 2..4 are the strike still to play
    // on (its frame counter as advance leaves it); anything else leaves no strike playing.
    void resume(const Strike& strike);
    // The strike still playing, as a saved world records it (frame 0 when none).
    Strike pending() const { return striking_ ? strike_ : Strike{}; }

  private:
    Strike strike_;
    bool striking_ = false;
    bool started_ = false;
};

}  // namespace poko
