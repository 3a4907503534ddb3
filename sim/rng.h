// The world's one random source: clock-seeded for play, fixed-seed for reproducible runs.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "sim/twister.h"

namespace poko {

// A seed from the clock, different between two calls in quick succession.
std::uint32_t clockSeed();

// Numbers put in front of the twister's stream, one at a time (tests script draws with it).
class DrawSource {
  public:
    virtual ~DrawSource() = default;
    // The next number, or false when the source has run dry.
    virtual bool next(float& number) = 0;
};

class Rng {
  public:
    // Starts in clock mode.
    Rng() { reseedFromClock(); }

    // Clock mode: a fresh clock seed now and at every reseed().
    void useClock();
    // Seeded mode: a fixed stream; reseed() leaves it running on.
    void useSeed(std::uint32_t seed);
    bool seeded() const { return seeded_; }

    // A uniform number in [0, 1) with 24 random bits, always single precision,
    // so that two builds sharing a seed produce the same world. The twister's numbers are
    // made a block at a time; a draw is a compare and a load.
    float rnd() {
        if (next_ == end_) [[unlikely]]
            refill();
        return numbers_[next_++];
    }
    // A draw only when `take`, so that a decision needs no branch: without it nothing is drawn
    // and the number returned means nothing.
    float rndIf(bool take) {
        if (take & (next_ == end_)) [[unlikely]]
            refill();
        const float number = numbers_[next_];
        next_ += take;
        return number;
    }

    // The next `count` numbers of the stream when they are all ready in a row, else nullptr:
    // a run of draws taken from there needs no check each. skip() then passes over those drawn.
    const float* ahead(std::uint32_t count) const {
        return end_ - next_ >= count ? numbers_.data() + next_ : nullptr;
    }
    void skip(std::uint32_t drawn) {
        assert(drawn <= end_ - next_);
        next_ += drawn;
    }

    // The world asks for a new seed on every reset and every tenth day.
    void reseed() {
        if (!seeded_) reseedFromClock();
    }

    // Where the stream stands, in the Mersenne Twister's own terms, so that a saved world
    // continues the same draws in any build: the block of 624 state words and the position of
    // the next word to temper (624: the block is used up and is twisted before the next draw).
    struct StreamState {
        std::array<std::uint32_t, Twister::kBlock> words{};
        std::uint32_t position = 624;
        bool seeded = false;
    };
    StreamState saveState() const;
    // Continues exactly where the saved stream stood, in its mode; position is 0..624.
    void restoreState(const StreamState& state);

    // The next draws come from `source` until it runs dry; then the twister's stream goes on
    // where it stood. nullptr takes a source out at once. The source must outlive its use.
    void feed(DrawSource* source);
    const DrawSource* source() const { return source_; }

    // Clock mode: the seed the last reseed took from the clock, and a seed for the next reseed to
    // take instead of the clock's, so that a run's days can be run again exactly.
    std::uint32_t lastClockSeed() const { return lastClockSeed_; }
    void presetClockSeed(std::uint32_t seed) {
        presetSeed_ = seed;
        preset_ = true;
    }

    // Number of draws made since construction.
    std::uint64_t draws() const { return served_ - (end_ - next_); }

  private:
    static constexpr std::uint32_t kBlock = Twister::kBlock;
    static constexpr std::uint32_t kFedSlot = kBlock;  // where a source's number is served from

    void refill();
    void reseedFromClock();
    // Drops the numbers of the twister's block not yet drawn (the generator was reseeded).
    void dropBlock();
    // Where the next number of the twister's block is drawn from, while a source feeds or not.
    std::uint32_t& blockNext() { return source_ ? blockNext_ : next_; }
    std::uint32_t& blockEnd() { return source_ ? blockEnd_ : end_; }

    Twister twister_;
    // The block, the slot a source's number is served from, and one spare that rndIf may read
    // without drawing once the source's number is used up.
    std::array<float, kBlock + 2> numbers_{};
    std::uint32_t next_ = 0;  // numbers_[next_ .. end_) are still to be drawn
    std::uint32_t end_ = 0;
    // While a source feeds: what is left of the twister's block.
    std::uint32_t blockNext_ = 0;
    std::uint32_t blockEnd_ = 0;
    std::uint64_t served_ = 0;  // numbers made ready to draw, drawn or not
    DrawSource* source_ = nullptr;
    bool seeded_ = false;
    bool preset_ = false;
    std::uint32_t presetSeed_ = 0;
    std::uint32_t lastClockSeed_ = 0;
};

}  // namespace poko
