// The invariants of the world, each reported with the cell or value that breaks it.
#include "sim/invariants.h"

#include <array>
#include <cmath>

namespace poko {
namespace {

// Checks a world in widening rings and stops at the first fault. checkCells looks at the bytes of
// the whole grid, checkField adds the day, the done bits and the grass of the area, and
// checkInvariants adds the totals and the current history column. Each ring runs the one before it
// first, so later steps can rely on valid cell bytes. Nothing in the world is changed.
bool validCell(std::uint8_t b) {
    if (b == 0) return true;
    if (b & 0x80) return false;
    // The done bit is masked out, so a turtle passes with or without it; checkField decides
    // whether the bit may be there. The cast brings the complement, which is an int, back to one
    // byte.
    const std::uint8_t base = b & static_cast<std::uint8_t>(~cell::kDone);
    for (int kind = 1; kind <= 3; ++kind) {
        if (base == cell::egg(kind) || base == cell::young(kind) || base == cell::adult(kind))
            return true;
    }
    return false;
}

}  // namespace

// Both ends are inclusive: an impact at column 20 covers columns 19 to 28. The square is not
// clipped to the area.
bool inCraterSquare(const Strike& strike, int x, int y) {
    return x >= strike.HitX - 1 && x <= strike.HitX + 8 && y >= strike.HitY - 1 &&
           y <= strike.HitY + 8;
}

Outcome checkCells(const WorldState& s) {
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            const std::uint8_t b = s.World(x, y);
            if (!validCell(b)) {
                return Outcome::fail(
                    Fault::about(Fault::Reason::NotATurtle, Fault::Subject::Cell, b, 0, 0, x, y));
            }
        }
    }
    return Outcome();
}

Outcome checkField(const WorldState& s, const std::optional<Strike>& crater) {
    // An Outcome is true on success, so !fault means that a fault was found.
    if (Outcome fault = checkCells(s); !fault) return fault;
    if (s.DayCount < 0 || s.DayCount > kLastDay)
        return Outcome::fail(
            Fault::outOfRange(Fault::Subject::DayCount, s.DayCount, 0LL, kLastDay));
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            // Only the area is tested for the bit; checkCells lets it pass in the margins.
            if (s.World(x, y) & cell::kDone) {
                Fault f = Fault::of(Fault::Reason::DoneBitLeft);
                f.subject = Fault::Subject::Cell;
                f.x = x;
                f.y = y;
                return Outcome::fail(f);
            }
            const int grass = s.Grass(x, y);
            // The crater is dereferenced only once it is known to be there. Grass that fails both
            // tests is reported with the ordinary bounds, even inside the square.
            const bool craterGrass =
                crater && inCraterSquare(*crater, x, y) && grass >= 90 && grass <= 109;
            if ((grass < kGrassMin || grass > kGrassMax) && !craterGrass) {
                return Outcome::fail(
                    Fault::outOfRange(Fault::Subject::Grass, grass, kGrassMin, kGrassMax, x, y));
            }
        }
    }
    return Outcome();
}

Outcome checkInvariants(const WorldState& s, const std::optional<Strike>& crater) {
    if (Outcome fault = checkField(s, crater); !fault) return fault;
    // A crater blasted after the last census leaves the counts behind until the next day.
    if (crater) return Outcome();

    std::array<int, 4> counts{};
    // Summed as float because it is compared exactly with FoodSum below. Whole numbers add without
    // rounding in a float up to 16777216. A cell at kGrassMin adds nothing.
    float food = 0;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            ++counts[cell::kindOf(s.World(x, y))];
            food = food + static_cast<float>(s.Grass(x, y)) - static_cast<float>(kGrassMin);
        }
    }
    // Slot 0 of the counts is not compared. A stored 41 against 40 found for kind 2 reads "red
    // count 41, the field has 40".
    for (int kind = 1; kind <= 3; ++kind) {
        if (counts[kind] != s.KindCount[kind]) {
            return Outcome::fail(Fault::about(Fault::Reason::Miscounted, Fault::Subject::KindCount,
                                              s.KindCount[kind], counts[kind], 0, kind));
        }
    }
    if (s.Population != counts[1] + counts[2] + counts[3])
        return Outcome::fail(Fault::about(Fault::Reason::Miscounted, Fault::Subject::Population,
                                          s.Population, counts[1] + counts[2] + counts[3]));
    if (food != s.FoodSum) {
        // Filled in by hand because about() takes whole numbers and would drop a fraction of the
        // stored sum.
        Fault f = Fault::of(Fault::Reason::Miscounted);
        f.subject = Fault::Subject::Food;
        f.value = plainNumber(s.FoodSum);
        f.lo = plainNumber(food);
        return Outcome::fail(f);
    }

    // Day 620 with origin 400 gives column 220. The range must be checked before the column
    // indexes History.
    const int column = s.DayCount - s.GraphOrigin;
    if (column < 0 || column > 399)
        return Outcome::fail(Fault::outOfRange(Fault::Subject::HistoryColumn, column, 0LL, 399));
    const std::array<int, kSeries> expected = historyValues(s);
    // Only the current day's column is compared; earlier columns are not looked at.
    for (int series = 0; series < kSeries; ++series) {
        if (s.History[series][column] != expected[series]) {
            return Outcome::fail(Fault::about(Fault::Reason::Miscounted, Fault::Subject::History,
                                              s.History[series][column], expected[series], 0,
                                              series, column));
        }
    }
    return Outcome();
}

}  // namespace poko
