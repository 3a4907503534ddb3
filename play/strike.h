// A meteor strike as data: the meteor's flight over the board, then its frames, each with what
// it does to the world and how long it waits. The windows and the headless run follow it alike.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/world.h"

namespace poko {

// What a frame after the flight does: a full day of the world with the impact picture over
// the square, or the crater that ends the strike.
enum class StrikeAct : std::uint8_t { Impact, Crater };
struct StrikeFrame {
    std::uint8_t frame;  // the frame counter once it is shown (Strike::Frame)
    StrikeAct act;
};
// The meteor draw aims the strike at frame 2; the frames after it, in order.
inline constexpr std::array<StrikeFrame, 3> kStrikeFrames{
    {{3, StrikeAct::Impact}, {4, StrikeAct::Impact}, {5, StrikeAct::Crater}}};
// The frame that follows `frame` (2..4) in the schedule.
constexpr const StrikeFrame& frameAfter(int frame) {
    return kStrikeFrames[static_cast<std::size_t>(frame - 2)];
}

// How fast a strike plays. The defaults play a strike on the standard board in about three
// seconds; tests shorten them.
struct StrikeTiming {
    // Microseconds per count of pause between two positions of the flight.
    double pauseUnitUs = 26.0;
    // Between two frames after the flight.
    int frameIntervalMs = 100;
};

// One position of the meteor's flight, in the field's pixel coordinates (cell (x, y) starts at
// x * cell, y * cell): the overlay the meteor is drawn in and what is drawn there.
struct StrikeMove {
    int left, top, width, height;
    int picture;   // meteor picture 1..2 stretched over the overlay from (atX, atY); 0 keeps it
    int atX, atY;  // where in the overlay the picture goes
    int pause;     // counts to wait after showing this position; 0 moves on at once
};

// The fly-by across the board and the fall onto the impact square of `strike`, for a board
// of `cell` pixels per cell.
std::vector<StrikeMove> planFlight(int cell, const Strike& strike);

}  // namespace poko
