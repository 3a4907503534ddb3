// Keeping a run's past and running its days again.
#include "play/timeline.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "play/headless.h"

namespace poko {

namespace {

constexpr std::int64_t kDays = kLastDay + 1;  // the day numbers go round after kLastDay

// Past this few kept worlds the past no longer grows sparser: its oldest days are forgotten.
constexpr std::size_t kFewestKeys = 64;

// Needs `items` sorted by index. An item at `index` itself counts as before the cut, which is why
// truncate() passes index - 1 for the changes it wants to lose on that day too.
template <typename T>
auto firstAfter(std::vector<T>& items, std::int64_t index) {
    return std::upper_bound(items.begin(), items.end(), index,
                            [](std::int64_t i, const T& item) { return i < item.index; });
}

}  // namespace

Conditions Conditions::of(const WorldState& s) {
    // The braces fill the fields by position, so this order must stay that of the members of
    // Conditions.
    return {s.prmAt, s.prmGr, s.prmMv, s.prmBir, s.MutationOn, s.MeteorOn};
}

Conditions Conditions::defaults() {
    const auto world = std::make_unique<WorldState>();
    condDefault(*world);
    return of(*world);
}

void Conditions::setKind(int kind, int at, int gr, int mv, int bir) {
    assert(kind >= 1 && kind <= 3);
    const auto k = static_cast<std::size_t>(kind);
    this->at[k] = conditionFromPercent(at);
    this->gr[k] = conditionFromPercent(gr);
    this->mv[k] = conditionFromPercent(mv);
    this->bir[k] = conditionFromPercent(bir);
}

void Conditions::applyTo(WorldState& s) const {
    s.prmAt = at;
    s.prmGr = gr;
    s.prmMv = mv;
    s.prmBir = bir;
    s.MutationOn = mutation;
    s.MeteorOn = meteor;
}

const std::array<int, kSeries>* DroppedFuture::of(std::int32_t day) const {
    // Adding kDays keeps the distance from going negative when the days go round: with firstDay =
    // kLastDay, day 0 gives k = 1, the second entry. A day just before firstDay gives a k near
    // kDays, past the end of a shorter census.
    const std::int64_t k = (std::int64_t{day} - firstDay + kDays) % kDays;
    return k < static_cast<std::int64_t>(census.size()) ? &census[static_cast<std::size_t>(k)]
                                                        : nullptr;
}

void Timeline::clear() {
    keys_.clear();
    changes_.clear();
    seeds_.clear();
    last_ = 0;
    spacing_ = kFirstSpacing;
    lastDay_ = 0;
}

void Timeline::begin(const SavedWorld& start) {
    clear();
    keep(0, start);
    lastDay_ = start.world.DayCount;
}

void Timeline::keep(std::int64_t index, const SavedWorld& state) {
    // Worlds must be added in rising order of index, because replay() finds them by binary search.
    keys_.push_back({index, encodeWorld(state)});
}

void Timeline::reached(const WorldState& world, const Strike& strike) {
    assert(!empty());
    ++last_;
    lastDay_ = world.DayCount;
    // The census of every tenth day reseeds a stream in clock mode.
    if (!world.rng.seeded() && world.DayCount % 10 == 0) {
        // Filed under the day the step led to; replay() presets it just before running that step
        // again.
        seeds_.push_back({last_, world.rng.lastClockSeed()});
    }
    if (last_ % spacing_ == 0) {
        SavedWorld state;
        state.world = world;
        if (strike.Frame >= 2 && strike.Frame <= 4) state.strike = strike;
        keep(last_, state);
    }
    fit();
}

void Timeline::changed(const WorldState& world, bool strikeCancelled) {
    assert(!empty());
    // Several changes on one day become one entry: the last conditions win, but a strike once
    // cancelled stays cancelled.
    if (!changes_.empty() && changes_.back().index == last_) {
        changes_.back().conditions = Conditions::of(world);
        changes_.back().strikeCancelled |= strikeCancelled;
    } else {
        changes_.push_back({last_, Conditions::of(world), strikeCancelled});
    }
    fit();
}

std::int32_t Timeline::dayOf(std::int64_t index) const {
    assert(index >= first() && index <= last_);
    const std::int64_t back = (last_ - index) % kDays;
    // With lastDay_ = 5, five days back is day 0 and seven back gives 5 - 7 + kDays, which is
    // kLastDay - 1.
    return static_cast<std::int32_t>((lastDay_ - back + kDays) % kDays);
}

std::optional<std::int64_t> Timeline::indexOfDay(std::int32_t day) const {
    if (empty() || day < 0 || day > kLastDay) return std::nullopt;
    // Counts back less than one full round, so the latest match is found. With first() = 0 and
    // last_ and lastDay_ both 40, day 30 gives index 30, while day 41 falls before the start.
    const std::int64_t index = last_ - (lastDay_ - day + kDays) % kDays;
    if (index < first()) return std::nullopt;
    return index;
}

template <typename Visit>
SavedWorld Timeline::replay(std::int64_t from, std::int64_t to, Visit visit) const {
    assert(!empty() && first() <= from && from <= to && to <= last_);
    const auto key =
        std::prev(std::upper_bound(keys_.begin(), keys_.end(), from,
                                   [](std::int64_t i, const Key& k) { return i < k.index; }));
    SavedWorld state;
    [[maybe_unused]] const Outcome read = decodeWorld(key->bytes, state);
    assert(read.ok());
    visit(key->index, state.world);
    if (key->index == to) return state;

    HeadlessHost host;
    host.resume(state.strike);
    // A kept world is the day as reached, before any change made on it, so a change on the key's
    // own day must still be applied. A seed of that day was already used to reach it and is
    // skipped, hence upper_bound below.
    auto change = std::lower_bound(changes_.begin(), changes_.end(), key->index,
                                   [](const Change& c, std::int64_t i) { return c.index < i; });
    auto seed = std::upper_bound(seeds_.begin(), seeds_.end(), key->index,
                                 [](std::int64_t i, const Seed& s) { return i < s.index; });
    for (std::int64_t index = key->index; index < to; ++index) {
        if (change != changes_.end() && change->index == index) {
            change->conditions.applyTo(state.world);
            if (change->strikeCancelled) host.resume({});
            ++change;
        }
        if (seed != seeds_.end() && seed->index == index + 1) {
            state.world.rng.presetClockSeed(seed->seed);
            ++seed;
        }
        host.advance(state.world);
        visit(index + 1, state.world);
    }
    state.placing = false;
    // The decoded strike is that of the kept world; after running days only the host knows the one
    // still pending.
    state.strike = host.pending();
    return state;
}

SavedWorld Timeline::at(std::int64_t index) const {
    return replay(index, index, [](std::int64_t, const WorldState&) {});
}

std::vector<std::array<int, kSeries>> Timeline::census(std::int64_t from, std::int64_t to) const {
    std::vector<std::array<int, kSeries>> values;
    values.reserve(static_cast<std::size_t>(to - from + 1));
    replay(from, to, [&](std::int64_t index, const WorldState& w) {
        // The replay starts at a kept world that may lie before `from`, so the days leading up to
        // it are left out.
        if (index >= from) values.push_back(historyValues(w));
    });
    return values;
}

void Timeline::truncate(std::int64_t index) {
    assert(index >= first() && index <= last_);
    // Must come before last_ changes, since dayOf() counts back from last_ and lastDay_.
    lastDay_ = dayOf(index);
    last_ = index;
    keys_.erase(firstAfter(keys_, index), keys_.end());
    changes_.erase(firstAfter(changes_, index - 1), changes_.end());
    seeds_.erase(firstAfter(seeds_, index), seeds_.end());
}

std::size_t Timeline::bytes() const {
    // A kept world's bytes, with what the allocator adds to a block of them.
    constexpr std::size_t kKeyBlock = kSaveBytes + 32;
    // Capacities are counted, not sizes, so dropping entries lowers this only after
    // shrink_to_fit().
    return keys_.capacity() * sizeof(Key) + keys_.size() * kKeyBlock +
           changes_.capacity() * sizeof(Change) + seeds_.capacity() * sizeof(Seed);
}

void Timeline::fit() {
    while (bytes() > maxBytes_) {
        if (keys_.size() > kFewestKeys) {
            // Every other kept world goes; the first, where the past begins, always stays.
            spacing_ *= 2;
            const std::int64_t begin = keys_.front().index;
            // Going from 32 to 64 days apart, the worlds 0, 32, 64, 96 become 0, 64.
            std::erase_if(
                keys_, [&](const Key& k) { return k.index != begin && k.index % spacing_ != 0; });
            keys_.shrink_to_fit();
        } else {
            if (keys_.size() < 2) {
                // A world kept further on, so that the days before it can go.
                const std::int64_t middle = first() + (last_ - first()) / 2;
                // Nothing lies between the only kept world and the latest day, so no more can be
                // forgotten and the loop must end.
                if (middle == first()) return;
                keep(middle, at(middle));
            }
            // With two or more worlds the middle one is not the first, so each pass drops at least
            // one.
            forgetBefore(keys_[keys_.size() / 2].index);
        }
    }
}

void Timeline::forgetBefore(std::int64_t index) {
    const auto key =
        std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return k.index == index; });
    assert(key != keys_.end());
    keys_.erase(keys_.begin(), key);
    // Changes made on `index` stay, as its kept world does not hold them yet; the seed that led to
    // `index` is no longer needed.
    std::erase_if(changes_, [&](const Change& c) { return c.index < index; });
    std::erase_if(seeds_, [&](const Seed& s) { return s.index <= index; });
    keys_.shrink_to_fit();
    changes_.shrink_to_fit();
    seeds_.shrink_to_fit();
}

}  // namespace poko
