// The record world_trace writes after every day, shared with the test that compares two traces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/world.h"

namespace poko::trace {

// The counts and where the run stands, each as a 32-bit number, then the three grids whole
// (margins included), each column by column as the grid stores it.
inline constexpr std::array<const char*, 20> kFields{
    "DayCount",   "Population",   "KindCount[1]", "KindCount[2]",     "KindCount[3]",
    "FoodSum",    "GrassGrowth",  "GraphOrigin",  "History[0]",       "History[1]",
    "History[2]", "History[3]",   "History[4]",   "draws (low word)", "draws (high word)",
    "striking",   "strike frame", "strike HitX",  "strike HitY",      "meteor started"};
inline constexpr std::array<const char*, 3> kGrids{"World", "Grass", "StageTimer"};
inline constexpr std::size_t kHeaderBytes = kFields.size() * 4;
inline constexpr std::size_t kGridBytes = kGridW * kGridH;
inline constexpr std::size_t kRecordBytes = kHeaderBytes + kGrids.size() * kGridBytes;

// What the byte at `offset` of a record holds, in words: "FoodSum", "World(3, -1)".
inline std::string describe(std::size_t offset) {
    if (offset < kHeaderBytes) return kFields[offset / 4];
    const std::size_t inGrids = offset - kHeaderBytes;
    const std::size_t cell = inGrids % kGridBytes;
    const int x = kGridMinX + static_cast<int>(cell / kGridH);
    const int y = kGridMinY + static_cast<int>(cell % kGridH);
    return std::string(kGrids[inGrids / kGridBytes]) + "(" + std::to_string(x) + ", " +
           std::to_string(y) + ")";
}

}  // namespace poko::trace
