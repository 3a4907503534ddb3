// Seeding and refilling the world's random source.
#include "sim/rng.h"

#include <cassert>
#include <chrono>
#include <span>

namespace poko {

std::uint32_t clockSeed() {
    // Nanoseconds change between two reseeds even when they come in quick succession.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    return static_cast<std::uint32_t>(ns ^ (ns >> 32));
}

void Rng::useClock() {
    seeded_ = false;
    reseedFromClock();
}

void Rng::useSeed(std::uint32_t seed) {
    seeded_ = true;
    twister_.seed(seed);
    dropBlock();
}

// A block in the twister's own terms: its state words and the position of the next word to
// temper, 624 once the block is used up.
Rng::StreamState Rng::saveState() const {
    StreamState state;
    state.words = twister_.words();
    const std::uint32_t pending = source_ ? blockEnd_ - blockNext_ : end_ - next_;
    state.position = kBlock - pending;
    state.seeded = seeded_;
    return state;
}

void Rng::restoreState(const StreamState& state) {
    assert(state.position <= kBlock);
    const std::uint64_t drawn = draws();
    twister_.setWords(state.words);
    seeded_ = state.seeded;
    for (std::uint32_t i = state.position; i < kBlock; ++i) {
        numbers_[i] = Twister::toFloat(state.words[i]);
    }
    const bool usedUp = state.position == kBlock;
    blockNext() = usedUp ? 0 : state.position;
    blockEnd() = usedUp ? 0 : kBlock;
    served_ = drawn + (end_ - next_);
}

void Rng::reseedFromClock() {
    lastClockSeed_ = preset_ ? presetSeed_ : clockSeed();
    preset_ = false;
    twister_.seed(lastClockSeed_);
    dropBlock();
}

void Rng::dropBlock() {
    if (source_) {
        blockNext_ = blockEnd_ = 0;
    } else {
        served_ -= end_ - next_;
        next_ = end_ = 0;
    }
}

void Rng::feed(DrawSource* source) {
    if (!source_ && source) {
        served_ -= end_ - next_;
        blockNext_ = next_;
        blockEnd_ = end_;
        next_ = end_ = 0;
    } else if (source_ && !source) {
        served_ -= end_ - next_;
        next_ = blockNext_;
        end_ = blockEnd_;
        served_ += end_ - next_;
    }
    source_ = source;
}

// Out of line and rare: once in 624 draws, or once a number while a source feeds.
[[gnu::noinline]] void Rng::refill() {
    if (source_) {
        float number;
        if (source_->next(number)) {
            numbers_[kFedSlot] = number;
            next_ = kFedSlot;
            end_ = kFedSlot + 1;
            ++served_;
            return;
        }
        feed(nullptr);
        if (next_ != end_) return;
    }
    twister_.next(std::span<float, kBlock>(numbers_.data(), kBlock));
    next_ = 0;
    end_ = kBlock;
    served_ += kBlock;
}

}  // namespace poko
