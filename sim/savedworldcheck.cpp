// What a saved world's counts may be in each state it can be saved in: recounted from the field
// where the state makes them exact, held to what the field allows where they are of an earlier
// census.
#include <array>
#include <cmath>

#include "sim/invariants.h"
#include "sim/savedworld.h"

namespace poko {
namespace {

constexpr int kCells = kAreaW * kAreaH;

struct Recount {
    std::array<int, 4> kinds{};  // turtles of each kind 1..3 in the area
    std::array<int, 4> inSquare{};
    int emptyInSquare = 0;      // cells of the crater's square with no turtle
    long long foodOutside = 0;  // of the cells outside the crater's square
};

Recount recount(const WorldState& w, const Strike* crater) {
    Recount r;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            const int kind = cell::kindOf(w.World(x, y));
            ++r.kinds[kind];
            if (crater && inCraterSquare(*crater, x, y)) {
                ++r.inSquare[kind];
                if (kind == 0) ++r.emptyInSquare;
            } else {
                r.foodOutside += w.Grass(x, y) - 100;
            }
        }
    }
    return r;
}

Outcome outside(Fault::Subject subject, long long value, long long lo, long long hi, int kind = 0) {
    return Outcome::fail(Fault::about(Fault::Reason::OutsideCount, subject, value, lo, hi, kind));
}

// The counts of the census before a crater that has since been blasted: the field outside the
// square is as that census saw it, and inside it the crater has only emptied cells.
Outcome checkBeforeCrater(const WorldState& w, const Strike& crater) {
    const Recount r = recount(w, &crater);
    int sum = 0;
    for (int kind = 1; kind <= 3; ++kind) {
        const int lo = r.kinds[kind];
        const int hi = lo + r.emptyInSquare;
        if (w.KindCount[kind] < lo || w.KindCount[kind] > hi)
            return outside(Fault::Subject::KindCount, w.KindCount[kind], lo, hi, kind);
        sum += w.KindCount[kind];
    }
    const int onField = r.kinds[1] + r.kinds[2] + r.kinds[3];
    if (sum > onField + r.emptyInSquare)
        return outside(Fault::Subject::Population, sum, onField, onField + r.emptyInSquare);
    if (w.Population != sum) {
        return Outcome::fail(
            Fault::about(Fault::Reason::Miscounted, Fault::Subject::Population, w.Population, sum));
    }
    // The square's cells held grass 100..235 at that census.
    const long long lo = r.foodOutside;
    const long long hi = r.foodOutside + 135LL * 100;
    const double food = w.FoodSum;
    if (!(food >= static_cast<double>(lo) && food <= static_cast<double>(hi)) ||
        food != static_cast<double>(static_cast<long long>(food))) {
        Fault f = Fault::about(Fault::Reason::OutsideCount, Fault::Subject::Food, 0, lo, hi);
        f.value = plainNumber(w.FoodSum);
        return Outcome::fail(f);
    }
    const int column = w.DayCount - w.GraphOrigin;
    const std::array<int, kSeries> expected = historyValues(w);
    for (int series = 0; series < kSeries; ++series) {
        if (w.History[series][column] != expected[series]) {
            return Outcome::fail(Fault::about(Fault::Reason::Miscounted, Fault::Subject::History,
                                              w.History[series][column], expected[series], 0,
                                              series, column));
        }
    }
    return {};
}

// A re-placement empties the field and zeroes the population without a census, and a board
// switched before the start resets the field without one: the counts and the food are then
// those of the last census (the population zeroed or not), until the next turtle is placed.
Outcome checkPlacing(const WorldState& w) {
    if (Outcome exact = checkInvariants(w); exact) return exact;
    const Recount r = recount(w, nullptr);
    const int turtles = r.kinds[1] + r.kinds[2] + r.kinds[3];
    if (turtles != 0) return checkInvariants(w);
    int sum = 0;
    for (int kind = 1; kind <= 3; ++kind) sum += w.KindCount[kind];
    // A census found them, all on one field.
    if (sum > kCells) return outside(Fault::Subject::Population, sum, 0, kCells);
    if (w.Population != 0 && w.Population != sum) {
        return Outcome::fail(
            Fault::about(Fault::Reason::Miscounted, Fault::Subject::Population, w.Population, sum));
    }
    return {};
}

}  // namespace

Outcome checkSavedWorld(const SavedWorld& saved) {
    const WorldState& w = saved.world;
    // Every census sums whole grass values.
    if (w.FoodSum != std::floor(w.FoodSum)) {
        Fault f = Fault::of(Fault::Reason::NotWhole);
        f.subject = Fault::Subject::Food;
        f.value = plainNumber(w.FoodSum);
        return Outcome::fail(f);
    }
    if (saved.placing) {
        if (auto fault = checkField(w); !fault) return fault;
        return checkPlacing(w);
    }
    if (saved.strike.Frame == 5) {
        if (auto fault = checkField(w, saved.strike); !fault) return fault;
        return checkBeforeCrater(w, saved.strike);
    }
    return checkInvariants(w);
}

}  // namespace poko
