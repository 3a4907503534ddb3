// What one adult does in a step: look around, pick a heading, then move, lay, attack or die.
#include <cmath>

#include "sim/world.h"

namespace poko {

void mtrSurvey(State& s, int x, int y) {
    // Counted in locals: the state's byte fields would otherwise be reloaded after every
    // write, since a byte store may alias any grid cell. The sums are small whole numbers,
    // so adding them up as integers gives exactly the float sums.
    const std::uint8_t self = cell::kindStage(s.World(x, y));
    int sumDx = 0, sumDy = 0, near = 0, same = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            // Branch-free: which neighbours are turtles is as good as random to the CPU.
            const std::uint8_t c = s.World(x + dx, y + dy);
            const int turtle = cell::isNonEgg(c);
            sumDx += dx * turtle;
            sumDy += dy * turtle;
            near += turtle;
            same += cell::kindStage(c) == self;
        }
    }
    s.SumDx = static_cast<float>(sumDx);
    s.SumDy = static_cast<float>(sumDy);
    assert(s.CurKind >= 1 && s.CurKind <= 3);
    s.NearCount = {0, 0, 0, 0};
    s.NearCount[0] = static_cast<std::uint8_t>(near);
    s.NearCount[s.CurKind] = static_cast<std::uint8_t>(same);
}

int mtrHeading(float sumDx, float sumDy) {
    constexpr float kT1 = 0.4142f;  // tan 22.5 degrees
    constexpr float kT2 = 2.4142f;  // tan 67.5 degrees
    if (sumDx != 0) {
        // Both sums are whole numbers; the quotient truncates toward zero.
        const int q =
            static_cast<int>(std::nearbyint(sumDy)) / static_cast<int>(std::nearbyint(sumDx));
        const float fq = static_cast<float>(q);
        const bool right = sumDx > 0;
        if (fq <= -kT2) return right ? 5 : 1;
        if (fq <= -kT1) return right ? 4 : 8;
        if (fq <= kT1) return right ? 3 : 7;
        if (fq <= kT2) return right ? 2 : 6;
        return right ? 1 : 5;
    }
    if (sumDy < 0) return 5;
    if (sumDy > 0) return 1;
    return 0;
}

int mtrDecide(State& s, int x, int y, int heading) {
    const int k = s.CurKind;
    Rng& rng = s.rng;

    const int turn = static_cast<int>(std::floor(rng.rnd() * 2.0f));
    const int h0 = heading;
    const float r1 = rng.rnd();
    if ((h0 == 0 && r1 > s.prmMv[k] + 0.1f) || (h0 == 2 && turn == 1)) return 0;

    const float r = rng.rnd();
    if (r > 0.7f) heading = static_cast<int>(std::floor(rng.rnd() * 8.0f + 1.0f));

    // Flee a crowd; a heading pushed past 8 names no neighbour and wastes a try below.
    const float r2 = rng.rnd();
    if (r2 < static_cast<float>(s.NearCount[0] / 10) - s.prmGr[k]) heading += 4;

    int result = 0;
    for (int tries = 0; result == 0 && tries != 2; ++tries) {
        if (heading >= 1 && heading <= 8 &&
            (s.World(x + kDirX[heading], y + kDirY[heading]) & cell::kOccupied) == 0) {
            result = heading;
        }
        if (result == 0) {
            s.BlockedDir = static_cast<std::uint8_t>(heading);
            if (turn == 1) {
                if (++heading > 8) heading -= 8;
            } else {
                if (--heading < 1) heading += 8;
            }
        }
    }

    const float r3 = rng.rnd();
    if (r3 <
            s.prmBir[k] + 0.3f * (1.0f - s.prmAt[k]) - 0.04f * static_cast<float>(s.NearCount[k]) &&
        s.Grass(x, y) > 150) {
        s.WillLay = true;
    }

    const float r4 = rng.rnd();
    if (r4 < s.prmAt[k] && s.NearCount[k] > 1 && s.BlockedDir != 0) {
        std::uint8_t& self = s.World(x, y);
        if (s.BlockedDir <= 8) {
            std::uint8_t& target = s.World(x + kDirX[s.BlockedDir], y + kDirY[s.BlockedDir]);
            if (!cell::sameKindStage(target, self)) target = self;
        }
        if (s.WillLay) self = cell::asEgg(self);
        result = 0;
    }

    // Too many of its own kind around, against the others, kills it; the fiercer the kind,
    // the less crowding it stands.
    const int n0 = s.NearCount[0];
    const int nk = s.NearCount[k];
    if (static_cast<float>(n0 - 2 * nk) < 16.0f * s.prmAt[k] - 18.0f) s.WillDie = true;

    // Comes after the attack, so an attacker that turned its own cell into an egg keeps it.
    const float r5 = rng.rnd();
    if (r5 < 0.001f + 0.01f * static_cast<float>(n0)) s.WillLay = false;

    const float r6 = rng.rnd();
    if (std::floor(5.0f + 12.0f * s.prmGr[k] - 3.0f * s.prmAt[k]) < r6 * static_cast<float>(nk)) {
        s.WillDie = true;
    }

    if (s.Grass(x, y) < 110) s.WillDie = true;  // hunger
    return result;
}

}  // namespace poko
