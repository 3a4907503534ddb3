// What the speed window sets: how long the board in use waits between two steps.
#pragma once

namespace poko {

class StepPace {
  public:
    virtual ~StepPace() = default;
    // Milliseconds between two steps.
    virtual int stepInterval() const = 0;
    // Takes effect at once, also while time runs.
    virtual void setStepInterval(int milliseconds) = 0;
    // Milliseconds per step of the speed bar: the mini board runs at half the pace.
    virtual int speedUnit() const = 0;
};

}  // namespace poko
