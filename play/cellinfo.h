// What a cell of the field holds, for the inspector that every face shows under the pointer.
#pragma once

#include <cstdint>
#include <optional>

#include "play/session.h"
#include "sim/world.h"

namespace poko {

enum class Stage : std::uint8_t { None, Egg, Young, Adult };

struct CellInfo {
    int x = 0, y = 0;
    int kind = 0;  // 1..3; 0 for an empty cell
    Stage stage = Stage::None;
    // Eggs and young: the days the cell's stage timer has counted in this stage. The world
    // keeps no count for adults.
    std::optional<int> daysInStage;
    int grass = 0;  // kGrassMin..kGrassMax
};

// The cell (x, y) of the area as the world holds it; nothing for a cell outside the area.
std::optional<CellInfo> inspectCell(const WorldState& world, int x, int y);

// Whether the field may be looked into: while turtles are placed and while time is stopped
// by the player, not while it runs or a strike plays.
constexpr bool inspectable(RunState run) {
    return run == RunState::Placing || run == RunState::Placed || run == RunState::Paused;
}

}  // namespace poko
