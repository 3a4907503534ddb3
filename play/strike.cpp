// The meteor's flight: a fly-by across the board, then the fall onto the impact square.
#include "play/strike.h"

#include <cmath>

namespace poko {

std::vector<StrikeMove> planFlight(int cell, const Strike& strike) {
    const int c = cell;
    const bool standard = c == 17;
    std::vector<StrikeMove> moves;
    // The fly-by: a large meteor enters at the right and leaves at the left.
    const int size = 20 * c;
    const int top = static_cast<int>(std::nearbyint(2.5 * c));
    int left = kAreaW * c;
    moves.push_back({left, top, size, size, 1, 0, 0, 0});
    if (standard) {
        while (left + size >= kAreaW * c) {
            left -= 8;
            moves.push_back({left, top, size, size, 0, 0, 0, 700});
        }
        while (left + size >= 0) {
            left -= 12;
            moves.push_back({left, top, size, size, 0, 0, 0, 800});
        }
    } else {
        while (left + size >= 0) {
            left -= 1;
            moves.push_back({left, top, size, size, 0, 0, 0, 0});
        }
    }
    // The fall: a smaller meteor down onto the impact square, then the landing picture.
    const int square = 8 * c;
    const int hx = strike.HitX * c, hy = strike.HitY * c;
    const int n = standard ? 15 * c : 10 * c;
    for (int i = 0; i < n; ++i) {
        const int x = standard ? hx + 45 * c - 3 * i : hx + 10 * c - i;
        const int y = standard ? hy + 6 * i - 90 * c : hy + 2 * i - 20 * c;
        moves.push_back({x, y, square, square, i == 0 ? 1 : 0, 0, 0, standard ? 200 : 500});
    }
    moves.push_back({hx, hy, square, square, 2, standard ? 1 : 0, 0, 0});
    return moves;
}

}  // namespace poko
