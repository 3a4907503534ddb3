// What the speed window sets: how long the board in use waits between two steps, and the
// speed setting 1..10 every face shows for it.
#pragma once

#include <cmath>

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

// The speed bar's settings: 1 is the fastest; a board opens at the default.
inline constexpr int kSpeedMin = 1;
inline constexpr int kSpeedMax = 10;
inline constexpr int kSpeedDefault = 5;

constexpr bool validSpeed(int setting) {
    return setting >= kSpeedMin && setting <= kSpeedMax;
}

// The setting nearest to the pace's interval.
inline int speedSetting(const StepPace& pace) {
    return static_cast<int>(std::nearbyint(pace.stepInterval() / double(pace.speedUnit())));
}

inline void setSpeed(StepPace& pace, int setting) {
    pace.setStepInterval(setting * pace.speedUnit());
}

}  // namespace poko
