// The world's one random source: clock-seeded for play, fixed-seed for reproducible runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace poko {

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
    // so that two builds sharing a seed produce the same world.
    float rnd() {
        ++draws_;
        if (scriptPos_ < script_.size()) return script_[scriptPos_++];
        return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f);
    }

    // The world asks for a new seed on every reset and every tenth day.
    void reseed() {
        if (!seeded_) reseedFromClock();
    }

    // Where the stream stands, in the Mersenne Twister's own terms, so that a saved world
    // continues the same draws in any build: the block of 624 state words and the position of
    // the next word to temper (624: the block is used up and is twisted before the next draw).
    struct StreamState {
        std::array<std::uint32_t, 624> words{};
        std::uint32_t position = 624;
        bool seeded = false;
    };
    StreamState saveState() const;
    // Continues exactly where the saved stream stood, in its mode; position is 0..624.
    void restoreState(const StreamState& state);

    // Tests: the next draws return these numbers, in order, before the generator resumes.
    void script(std::vector<float> numbers);
    std::size_t scriptLeft() const { return script_.size() - scriptPos_; }
    // Number of draws made since construction (tests use it to check a path's draw order).
    std::uint64_t draws() const { return draws_; }

  private:
    void reseedFromClock();

    std::mt19937 gen_;
    bool seeded_ = false;
    std::vector<float> script_;
    std::size_t scriptPos_ = 0;
    std::uint64_t draws_ = 0;
};

}  // namespace poko
