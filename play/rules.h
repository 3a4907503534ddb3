// The numbers of play: the turtles a placement ends with, the two boards and their paces.
#pragma once

#include <array>
#include <cstdint>

namespace poko {

// Placement ends when this many turtles stand on the field; pokosim places as many by default.
inline constexpr int kTurtlesToPlace = 30;

// The two boards: the same field, standard with 17-pixel cells, mini with 5-pixel ones.
enum class BoardSize : std::uint8_t { Standard = 0, Mini = 1 };

struct BoardPace {
    int cell;         // pixels per cell
    int intervalMs;   // between two days when the board opens
    int speedUnitMs;  // per step of the speed bar: the mini board runs at half the pace
};
inline constexpr std::array<BoardPace, 2> kBoardPace{{{17, 500, 100}, {5, 1000, 200}}};

constexpr const BoardPace& paceOf(BoardSize size) {
    return kBoardPace[static_cast<std::size_t>(size)];
}

// The interval a run keeps when it moves to the other board: the same speed setting there.
constexpr int carriedInterval(int intervalMs, BoardSize to) {
    return to == BoardSize::Mini ? intervalMs * 2 : intervalMs / 2;
}

}  // namespace poko
