// Strikes without a window: the same frames as on screen, with no pauses in between.
#include "sim/headless.h"

namespace poko {

void HeadlessHost::meteoStart(State& s) {
    if (striking_) return;  // the impact steps of a strike cannot start another
    striking_ = true;
    started_ = true;
    meteoAim(s, strike_);
}

void HeadlessHost::resume(const Strike& strike) {
    striking_ = strike.Frame >= 2 && strike.Frame <= 4;
    strike_ = striking_ ? strike : Strike{};
}

bool HeadlessHost::advance(State& s) {
    started_ = false;
    if (striking_ && strike_.Frame >= 4) {
        meteoCrater(s, strike_);
        strike_.Frame = 0;
        striking_ = false;
    }
    if (striking_) ++strike_.Frame;  // frames 3 and 4 each run one full step
    mtrStep(s, *this);
    return started_;
}

}  // namespace poko
