// The 32-bit Mersenne Twister, MT19937, a whole block of 624 numbers at a time: the same
// sequence as std::mt19937, tempered and converted as it is generated.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace poko {

class Twister {
  public:
    static constexpr int kBlock = 624;

    explicit Twister(std::uint32_t seed = 5489u) { this->seed(seed); }

    // As std::mt19937's seed(): the next block starts the sequence of that seed.
    void seed(std::uint32_t seed);

    // The next 624 outputs of the generator.
    void next(std::span<std::uint32_t, kBlock> words);
    // The same outputs as floats in [0, 1), each the top 24 bits of its word: exactly
    // static_cast<float>(word >> 8) * (1.0f / 16777216.0f).
    void next(std::span<float, kBlock> numbers);

    // The state words, as std::mt19937 holds them between two blocks.
    const std::array<std::uint32_t, kBlock>& words() const { return state_; }
    // Continues from saved state words: the next block twists them.
    void setWords(const std::array<std::uint32_t, kBlock>& words) { state_ = words; }
    // A state word as next() hands it out: tempered, as a float.
    static float toFloat(std::uint32_t word);

    // True where the block is generated with SSE2, false in the plain build.
    static bool vectorised();

  private:
    template <typename Sink>
    void generate(Sink& sink);

    std::array<std::uint32_t, kBlock> state_;
};

}  // namespace poko
