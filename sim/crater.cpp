// The world side of a meteor strike: where it lands and the crater it leaves.
#include <cmath>

#include "sim/world.h"

namespace poko {

void meteoAim(WorldState& s, Strike& strike) {
    strike.Frame = 2;
    strike.HitX = static_cast<std::int16_t>(std::floor(s.rng.rnd() * 23.0f) + 2);
    strike.HitY = static_cast<std::int16_t>(std::floor(s.rng.rnd() * 13.0f) + 2);
}

void meteoCrater(WorldState& s, const Strike& strike) {
    // A 10 x 10 square round the 8 x 8 impact square: its inner 6 x 6 is always emptied, the
    // four lines through its ring (a hash sign) each cell with even chance.
    for (int i = 0; i <= 9; ++i) {
        for (int j = 0; j <= 9; ++j) {
            const int x = strike.HitX + i - 1;
            const int y = strike.HitY + j - 1;
            const float r = s.rng.rnd();
            if ((i == 1 || i == 8 || j == 1 || j == 8) && r > 0.5f) {
                s.World(x, y) = 0;
                s.Grass(x, y) = static_cast<std::uint8_t>(
                    90 + static_cast<int>(std::floor(s.rng.rnd() * 20.0f)));
            } else if (i >= 2 && i <= 7 && j >= 2 && j <= 7) {
                s.World(x, y) = 0;
                s.Grass(x, y) = static_cast<std::uint8_t>(
                    100 + static_cast<int>(std::floor(s.rng.rnd() * 10.0f)));
            }
        }
    }
    s.GrassGrowth = 0;
}

}  // namespace poko
