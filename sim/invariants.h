// What must hold of the world between two days, checked by tests, soak runs and debug builds.
#pragma once

#include <optional>

#include "sim/outcome.h"
#include "sim/world.h"

namespace poko {

// Checks the world as a step leaves it (after its redraw and census). A crater blasted since
// that step may hold grass 90..109 inside its square and has made the census stale: pass the
// strike to allow both.
// Fails with the first fault found.
Outcome checkInvariants(const WorldState& s, const std::optional<Strike>& crater = std::nullopt);

// The field alone, true at any moment between two player actions: valid cells, a day count
// in range, no done bit left, grass in range (crater grass inside a crater just blasted).
Outcome checkField(const WorldState& s, const std::optional<Strike>& crater = std::nullopt);

// The crater's square of a strike: ten by ten cells from one above and left of the impact.
bool inCraterSquare(const Strike& strike, int x, int y);

// Cell bytes only: every byte of the grids (margins included) is empty or a turtle, with at
// most the done bit added, and bit 7 is never set.
Outcome checkCells(const WorldState& s);

}  // namespace poko
