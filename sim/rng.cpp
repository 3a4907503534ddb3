// Seeding of the world's random source.
#include "sim/rng.h"

#include <cassert>
#include <chrono>
#include <sstream>

namespace poko {

void Rng::useClock() {
    seeded_ = false;
    reseedFromClock();
}

void Rng::useSeed(std::uint32_t seed) {
    seeded_ = true;
    gen_.seed(seed);
}

void Rng::script(std::vector<float> numbers) {
    script_ = std::move(numbers);
    scriptPos_ = 0;
}

// The standard library writes and reads the twister as its 624 words and then the position.
Rng::StreamState Rng::saveState() const {
    StreamState state;
    std::stringstream text;
    text << gen_;
    for (std::uint32_t& word : state.words) text >> word;
    text >> state.position;
    state.seeded = seeded_;
    return state;
}

void Rng::restoreState(const StreamState& state) {
    assert(state.position <= state.words.size());
    std::stringstream text;
    for (std::uint32_t word : state.words) text << word << ' ';
    text << state.position;
    text >> gen_;
    seeded_ = state.seeded;
}

void Rng::reseedFromClock() {
    // Nanoseconds change between two reseeds even when they come in quick succession.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    gen_.seed(static_cast<std::uint32_t>(ns ^ (ns >> 32)));
}

}  // namespace poko
