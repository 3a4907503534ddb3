// Strikes without a window: the frames of the strike's schedule, one a day, with no pauses.
#include "play/headless.h"

#include "play/strike.h"

namespace poko {

void HeadlessHost::meteoStart(WorldState& s) {
    if (striking_) return;  // the impact steps of a strike cannot start another
    striking_ = true;
    started_ = true;
    meteoAim(s, strike_);
}

void HeadlessHost::resume(const Strike& strike) {
    striking_ = strike.Frame >= 2 && strike.Frame <= 4;
    strike_ = striking_ ? strike : Strike{};
}

bool HeadlessHost::advance(WorldState& s) {
    started_ = false;
    if (striking_ && frameAfter(strike_.Frame).act == StrikeAct::Crater) {
        meteoCrater(s, strike_);
        strike_ = {};
        striking_ = false;
    }
    if (striking_) strike_.Frame = frameAfter(strike_.Frame).frame;
    mtrStep(s, *this);
    return started_;
}

}  // namespace poko
