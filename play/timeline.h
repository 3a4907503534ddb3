// The past of a run: every day it has passed, so that any of them comes back exactly. A world
// is kept whole every few days (as a saved file holds it); a day between two of them is run
// again from the one before it, with the changes made between days and, in clock mode, the
// seeds the clock gave. However long the run, the past takes at most kMaxBytes: the kept worlds
// grow sparser as it grows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/savedworld.h"
#include "sim/world.h"

namespace poko {

// What may change between two days: the species' conditions and the two switches.
struct Conditions {
    std::array<float, 4> at{}, gr{}, mv{}, bir{};  // indexed by kind 1..3, as in the world
    std::uint8_t mutation = 0;
    std::uint8_t meteor = 0;

    static Conditions of(const WorldState& s);
    // Those a new game starts with (condDefault).
    static Conditions defaults();
    void applyTo(WorldState& s) const;
    // Kind 1..3's four conditions as whole percentages 0..100, as the condition window gives them.
    void setKind(int kind, int at, int gr, int mv, int bir);
    friend bool operator==(const Conditions&, const Conditions&) = default;
};

// A future the run no longer has, as its census recorded it: each day from firstDay on
// (numbered as WorldState::DayCount, going round after kLastDay), for the trend graph to show
// beside the run's own.
struct DroppedFuture {
    std::int32_t firstDay = 0;
    std::vector<std::array<int, kSeries>> census;
    bool empty() const { return census.empty(); }
    // The census of `day`, if it was dropped and kept.
    const std::array<int, kSeries>* of(std::int32_t day) const;
};

class Timeline {
  public:
    // The most the past may take, in bytes, unless told otherwise.
    static constexpr std::size_t kMaxBytes = 64'000'000;
    // Worlds are kept this many days apart until the past grows too large for it.
    static constexpr std::int64_t kFirstSpacing = 32;

    explicit Timeline(std::size_t maxBytes = kMaxBytes) : maxBytes_(maxBytes) {}

    // A run starts from `start`: its day 0, as a file would hold it. Forgets any earlier run.
    void begin(const SavedWorld& start);
    void clear();
    bool empty() const { return keys_.empty(); }

    // The first and the latest day kept, counted in days since the run began (0 is the start).
    std::int64_t first() const { return keys_.empty() ? 0 : keys_.front().index; }
    std::int64_t last() const { return last_; }

    // The run reached its next day: the world as the day's step left it, and the strike it is
    // in (frame 2..4: its frames still to come; anything else none).
    void reached(const WorldState& world, const Strike& strike);
    // Between two days, on the latest one, the run was changed: the world's conditions are now
    // those of `world`, and the strike it was in was cancelled if `strikeCancelled`.
    void changed(const WorldState& world, bool strikeCancelled);

    // The day a day of the past shows (WorldState::DayCount), without running any.
    std::int32_t dayOf(std::int64_t index) const;
    // The latest day of the past that shows `day`; none when none does.
    std::optional<std::int64_t> indexOfDay(std::int32_t day) const;

    // The run exactly as it reached `index` (first()..last()), before any change made on it.
    SavedWorld at(std::int64_t index) const;
    // The census of each day from..to (inclusive, within the past): what the trend graph
    // records for it (historyValues).
    std::vector<std::array<int, kSeries>> census(std::int64_t from, std::int64_t to) const;

    // Drops every day after `index` and what was changed on it: the run goes on from there.
    void truncate(std::int64_t index);

    // What the past takes now, and how many days apart its worlds are kept.
    std::size_t bytes() const;
    std::int64_t spacing() const { return spacing_; }

  private:
    struct Key {
        std::int64_t index = 0;
        std::string bytes;  // the world as a saved file holds it
    };
    struct Change {
        std::int64_t index = 0;
        Conditions conditions;
        bool strikeCancelled = false;
    };
    struct Seed {
        std::int64_t index = 0;
        std::uint32_t seed = 0;
    };

    // Runs from the kept world at or before `from` up to `to`: visit(index, world) with that
    // world, then after each day run.
    template <typename Visit>
    SavedWorld replay(std::int64_t from, std::int64_t to, Visit visit) const;
    void keep(std::int64_t index, const SavedWorld& state);
    // Keeps the past within kMaxBytes.
    void fit();
    void forgetBefore(std::int64_t index);

    std::size_t maxBytes_;
    std::vector<Key> keys_;
    std::vector<Change> changes_;
    std::vector<Seed> seeds_;
    std::int64_t last_ = 0;
    std::int64_t spacing_ = kFirstSpacing;
    std::int32_t lastDay_ = 0;
};

}  // namespace poko
