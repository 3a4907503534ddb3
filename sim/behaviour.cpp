// What one adult does in a step: look around, pick a heading, then move, lay, attack or die.
#include <array>
#include <cmath>

#include "sim/simd.h"
#include "sim/world.h"

namespace poko {
namespace {

struct Survey {
    int sumDx = 0, sumDy = 0, near = 0, same = 0;
};

#if POKO_SSE2
// The two 64-bit halves of a byte sum added up.
int total(__m128i sums) {
    return _mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_srli_si128(sums, 8)));
}

// Five columns of five cells, two columns to a register, eight rows loaded a column of which
// the last three are masked off. Weighted byte sums give the counts: a weight of dy + 2 or
// dx + 2 keeps every byte positive, and the offset is taken off at the end.
Survey surveyAround(const Grid& world, int x, int y, std::uint8_t self) {
    constexpr int kStride = Grid::kColumnStride;
    const std::uint8_t* p = world.cells(x - 2, y - 2);
    auto column = [](const std::uint8_t* q) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
    };
    const __m128i cols[3] = {
        _mm_unpacklo_epi64(column(p), column(p + kStride)),
        _mm_unpacklo_epi64(column(p + 2 * kStride), column(p + 3 * kStride)),
        column(p + 4 * kStride),
    };
    const __m128i rows = _mm_setr_epi8(1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0);
    const __m128i rowWeight = _mm_setr_epi8(0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0);
    const __m128i colWeight[3] = {
        _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0),
        _mm_setr_epi8(2, 2, 2, 2, 2, 0, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0),
        _mm_setr_epi8(4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    };
    const __m128i nonEgg = _mm_set1_epi8(cell::kYoung | cell::kOccupied);
    const __m128i kindStage = _mm_set1_epi8(cell::kStageBits | cell::kKindBits | cell::kOccupied);
    const __m128i selfs = _mm_set1_epi8(static_cast<char>(self));
    __m128i turtles = _mm_setzero_si128(), byRow = turtles, byColumn = turtles, same = turtles;
    for (int i = 0; i < 3; ++i) {
        const __m128i turtle = _mm_cmpeq_epi8(_mm_and_si128(cols[i], nonEgg), nonEgg);
        const __m128i alike = _mm_cmpeq_epi8(_mm_and_si128(cols[i], kindStage), selfs);
        turtles = _mm_add_epi8(turtles, _mm_and_si128(turtle, rows));
        byRow = _mm_add_epi8(byRow, _mm_and_si128(turtle, rowWeight));
        byColumn = _mm_add_epi8(byColumn, _mm_and_si128(turtle, colWeight[i]));
        same = _mm_add_epi8(same, _mm_and_si128(alike, rows));
    }
    const __m128i zero = _mm_setzero_si128();
    Survey r;
    r.near = total(_mm_sad_epu8(turtles, zero));
    r.sumDy = total(_mm_sad_epu8(byRow, zero)) - 2 * r.near;
    r.sumDx = total(_mm_sad_epu8(byColumn, zero)) - 2 * r.near;
    r.same = total(_mm_sad_epu8(same, zero));
    return r;
}
#else
Survey surveyAround(const Grid& world, int x, int y, std::uint8_t self) {
    // Branch-free: which neighbours are turtles is as good as random to the CPU.
    Survey r;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const std::uint8_t c = world(x + dx, y + dy);
            const int turtle = cell::isNonEgg(c);
            r.sumDx += dx * turtle;
            r.sumDy += dy * turtle;
            r.near += turtle;
            r.same += cell::kindStage(c) == self;
        }
    }
    return r;
}
#endif

// The heading rule on the whole-number sums: the quotient truncates toward zero and is
// compared in single precision with the tangents of 22.5 and 67.5 degrees.
constexpr int headingRule(int sumDx, int sumDy) {
    constexpr float kT1 = 0.4142f;
    constexpr float kT2 = 2.4142f;
    if (sumDx != 0) {
        const float fq = static_cast<float>(sumDy / sumDx);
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

constexpr int kSumSpan = 2 * kSumMax + 1;
constexpr auto kHeadings = [] {
    std::array<std::uint8_t, kSumSpan * kSumSpan> table{};
    for (int dx = -kSumMax; dx <= kSumMax; ++dx) {
        for (int dy = -kSumMax; dy <= kSumMax; ++dy) {
            table[(dx + kSumMax) * kSumSpan + dy + kSumMax] =
                static_cast<std::uint8_t>(headingRule(dx, dy));
        }
    }
    return table;
}();

}  // namespace

int mtrSurvey(State& s, int x, int y) {
    // Counted in locals: the state's byte fields would otherwise be reloaded after every
    // write, since a byte store may alias any grid cell. The sums are small whole numbers,
    // so adding them up as integers gives exactly the float sums.
    const Survey r = surveyAround(s.World, x, y, cell::kindStage(s.World(x, y)));
    s.SumDx = static_cast<float>(r.sumDx);
    s.SumDy = static_cast<float>(r.sumDy);
    assert(s.CurKind >= 1 && s.CurKind <= 3);
    s.NearCount = {0, 0, 0, 0};
    s.NearCount[0] = static_cast<std::uint8_t>(r.near);
    s.NearCount[s.CurKind] = static_cast<std::uint8_t>(r.same);
    return mtrHeading(r.sumDx, r.sumDy);
}

int mtrHeading(int sumDx, int sumDy) {
    assert(sumDx >= -kSumMax && sumDx <= kSumMax && sumDy >= -kSumMax && sumDy <= kSumMax);
    return kHeadings[(sumDx + kSumMax) * kSumSpan + sumDy + kSumMax];
}

int mtrHeading(float sumDx, float sumDy) {
    // Both sums are whole numbers.
    return mtrHeading(static_cast<int>(std::nearbyint(sumDx)),
                      static_cast<int>(std::nearbyint(sumDy)));
}

int mtrDecide(State& s, int x, int y, int heading) {
    const int k = s.CurKind;
    Rng& rng = s.rng;
    // Read once: a byte written to a grid below would otherwise make the compiler read them
    // again from the state.
    const float at = s.prmAt[k], gr = s.prmGr[k], mv = s.prmMv[k], bir = s.prmBir[k];
    const int n0 = s.NearCount[0];
    const int nk = s.NearCount[k];

    const int turn = wholePart(rng.rnd() * 2.0f);
    const int h0 = heading;
    const float r1 = rng.rnd();
    if ((h0 == 0 && r1 > mv + 0.1f) || (h0 == 2 && turn == 1)) return 0;

    const float r = rng.rnd();
    if (r > 0.7f) heading = wholePart(rng.rnd() * 8.0f + 1.0f);

    // Flee a crowd; a heading pushed past 8 names no neighbour and wastes a try below.
    const float r2 = rng.rnd();
    if (r2 < static_cast<float>(n0 / 10) - gr) heading += 4;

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
    if (r3 < bir + 0.3f * (1.0f - at) - 0.04f * static_cast<float>(nk) && s.Grass(x, y) > 150) {
        s.WillLay = true;
    }

    const float r4 = rng.rnd();
    if (r4 < at && nk > 1 && s.BlockedDir != 0) {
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
    if (static_cast<float>(n0 - 2 * nk) < 16.0f * at - 18.0f) s.WillDie = true;

    // Comes after the attack, so an attacker that turned its own cell into an egg keeps it.
    const float r5 = rng.rnd();
    if (r5 < 0.001f + 0.01f * static_cast<float>(n0)) s.WillLay = false;

    const float r6 = rng.rnd();
    if (static_cast<float>(wholePart(5.0f + 12.0f * gr - 3.0f * at)) <
        r6 * static_cast<float>(nk)) {
        s.WillDie = true;
    }

    if (s.Grass(x, y) < 110) s.WillDie = true;  // hunger
    return result;
}

}  // namespace poko
