// The invariants of the world, each reported with the cell or value that breaks it.
#include "sim/invariants.h"

#include <array>
#include <cmath>
#include <string>

namespace poko {
namespace {

std::string at(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool validCell(std::uint8_t b) {
    if (b == 0) return true;
    if (b & 0x80) return false;
    const std::uint8_t base = b & static_cast<std::uint8_t>(~cell::kDone);
    for (int kind = 1; kind <= 3; ++kind) {
        if (base == cell::egg(kind) || base == cell::young(kind) || base == cell::adult(kind))
            return true;
    }
    return false;
}

bool inCrater(const Strike& strike, int x, int y) {
    return x >= strike.HitX - 1 && x <= strike.HitX + 8 && y >= strike.HitY - 1 &&
           y <= strike.HitY + 8;
}

}  // namespace

Outcome checkCells(const WorldState& s) {
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            const std::uint8_t b = s.World(x, y);
            if (!validCell(b))
                return Outcome::fail("cell " + at(x, y) + " holds " + std::to_string(b));
        }
    }
    return Outcome();
}

Outcome checkField(const WorldState& s, const std::optional<Strike>& crater) {
    if (Outcome fault = checkCells(s); !fault) return fault;
    if (s.DayCount < 0 || s.DayCount > kLastDay)
        return Outcome::fail("day count " + std::to_string(s.DayCount));
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            if (s.World(x, y) & cell::kDone) return Outcome::fail("done bit left in " + at(x, y));
            const int grass = s.Grass(x, y);
            const bool craterGrass =
                crater && inCrater(*crater, x, y) && grass >= 90 && grass <= 109;
            if ((grass < kGrassMin || grass > kGrassMax) && !craterGrass) {
                return Outcome::fail("grass " + std::to_string(grass) + " in " + at(x, y));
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
    float food = 0;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            ++counts[cell::kindOf(s.World(x, y))];
            food = food + static_cast<float>(s.Grass(x, y)) - static_cast<float>(kGrassMin);
        }
    }
    for (int kind = 1; kind <= 3; ++kind) {
        if (counts[kind] != s.KindCount[kind]) {
            return Outcome::fail("kind " + std::to_string(kind) + " counted " +
                                 std::to_string(s.KindCount[kind]) + ", field has " +
                                 std::to_string(counts[kind]));
        }
    }
    if (s.Population != counts[1] + counts[2] + counts[3])
        return Outcome::fail("population " + std::to_string(s.Population));
    if (food != s.FoodSum && !crater)
        return Outcome::fail("food " + std::to_string(s.FoodSum) + ", field has " +
                             std::to_string(food));

    const int column = s.DayCount - s.GraphOrigin;
    if (column < 0 || column > 399)
        return Outcome::fail("history column " + std::to_string(column));
    const std::array<int, kSeries> expected = historyValues(s);
    for (int series = 0; series < kSeries; ++series) {
        if (s.History[series][column] != expected[series]) {
            return Outcome::fail("history series " + std::to_string(series) + " column " +
                                 std::to_string(column) + " holds " +
                                 std::to_string(s.History[series][column]) + ", census gives " +
                                 std::to_string(expected[series]));
        }
    }
    return Outcome();
}

}  // namespace poko
