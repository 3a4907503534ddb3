// What one adult does in a step: look around, pick a heading, then move, lay, attack or die.
#include <array>
#include <cassert>
#include <cmath>

#include "sim/simd.h"
#include "sim/world.h"

namespace poko {
namespace {

struct Survey {
    int sumDx = 0, sumDy = 0, near = 0, same = 0;
};

#if POKO_SSE2

// Five columns of five cells, two columns to a register, eight rows loaded a column of which
// the last three are cleared (an empty cell counts for nothing). Weighted byte sums give the
// counts: a weight of dy + 2 or dx + 2 keeps every byte positive, and the offset is taken off
// at the end. The turtles and those alike share one sum, the alike weighted 32: at most 25
// turtles leave the low five bits to them.
Survey surveyAround(const Grid& world, int x, int y, std::uint8_t self) {
    // From any cell of the area: the loads of the first column from two rows above it, those of
    // the last from two rows above the area's last row, and the five rows in use, in the grid.
    static_assert(Grid::holds(-2, -2, 8) && Grid::holds(kAreaW + 1, kAreaH - 3, 8));
    static_assert(inGrid(kAreaW + 1, kAreaH + 1));
    constexpr int kStride = Grid::kColumnStride;
    const std::uint8_t* p = world.cells(x - 2, y - 2);
    auto column = [](const std::uint8_t* q) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
    };
    const __m128i rows = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 0, 0, -1, -1, -1, -1, -1, 0, 0, 0);
    const __m128i cols[3] = {
        _mm_and_si128(rows, _mm_unpacklo_epi64(column(p), column(p + kStride))),
        _mm_and_si128(rows, _mm_unpacklo_epi64(column(p + 2 * kStride), column(p + 3 * kStride))),
        _mm_and_si128(rows, column(p + 4 * kStride)),
    };
    const __m128i rowWeight = _mm_setr_epi8(0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0);
    const __m128i colWeight[3] = {
        _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0),
        _mm_setr_epi8(2, 2, 2, 2, 2, 0, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0),
        _mm_setr_epi8(4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    };
    const __m128i nonEgg = _mm_set1_epi8(cell::kYoung | cell::kOccupied);
    const __m128i kindStage = _mm_set1_epi8(cell::kStageBits | cell::kKindBits | cell::kOccupied);
    const __m128i selfs = _mm_set1_epi8(static_cast<char>(self));
    const __m128i alikeWeight = _mm_set1_epi8(32);
    __m128i counts = _mm_setzero_si128(), byRow = counts, byColumn = counts;
    for (int i = 0; i < 3; ++i) {
        const __m128i turtle = _mm_cmpeq_epi8(_mm_and_si128(cols[i], nonEgg), nonEgg);
        const __m128i alike = _mm_cmpeq_epi8(_mm_and_si128(cols[i], kindStage), selfs);
        counts = _mm_add_epi8(_mm_sub_epi8(counts, turtle), _mm_and_si128(alike, alikeWeight));
        byRow = _mm_add_epi8(byRow, _mm_and_si128(turtle, rowWeight));
        byColumn = _mm_add_epi8(byColumn, _mm_and_si128(turtle, colWeight[i]));
    }
    const __m128i zero = _mm_setzero_si128();
    const int both = sumOfHalves(_mm_sad_epu8(counts, zero));
    Survey r;
    r.near = both & 31;
    r.same = both >> 5;
    r.sumDy = sumOfHalves(_mm_sad_epu8(byRow, zero)) - 2 * r.near;
    r.sumDx = sumOfHalves(_mm_sad_epu8(byColumn, zero)) - 2 * r.near;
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

// The cell a heading points at, as an offset from the adult's own byte in the grid; a heading
// that names no neighbour (0, or one pushed past 8) points at the adult itself.
constexpr auto kOffsets = [] {
    std::array<int, 16> offsets{};
    for (int h = 1; h <= 8; ++h) offsets[h] = kDirX[h] * Grid::kColumnStride + kDirY[h];
    return offsets;
}();

int offsetOf(int heading) {
    assert(heading >= 0 && heading < 16);
    return kOffsets[heading & 15];
}

// The next heading round, [turn][heading]: turn 1 counts on and wraps past 8 to 1, turn 0
// counts back and wraps below 1 to 8, so a heading pushed past 8 may stay past it.
constexpr auto kTurned = [] {
    std::array<std::array<std::uint8_t, 16>, 2> turned{};
    for (int h = 0; h < 16; ++h) {
        turned[1][h] = static_cast<std::uint8_t>(h + 1 > 8 ? h + 1 - 8 : h + 1);
        turned[0][h] = static_cast<std::uint8_t>(h - 1 < 1 ? h - 1 + 8 : h - 1);
    }
    return turned;
}();

// Where the draws of one adult's turn come from: straight from the numbers ready in the
// stream's block, or, near the block's end or while a source feeds, from the stream itself.
struct ReadyDraws {
    const float* next;
    float rnd() { return *next++; }
    float rndIf(bool take) {
        const float number = *next;
        next += take;
        return number;
    }
};
struct StreamDraws {
    Rng& rng;
    float rnd() { return rng.rnd(); }
    float rndIf(bool take) { return rng.rndIf(take); }
};

// The decision on locals, without a branch on a draw but the early return: which draws are
// made depends on it alone, the one conditional draw is taken with rndIf.
template <typename Draws>
[[gnu::always_inline]] inline int decideTurn(WorldState& s, int x, int y, int heading, AdultTurn& t,
                                             Draws& draws) {
    const int k = t.kind;
    const float at = s.prmAt[k], gr = s.prmGr[k], mv = s.prmMv[k], bir = s.prmBir[k];
    const int n0 = t.near;
    const int nk = t.same;
    const int grass = s.Grass(x, y);
    std::uint8_t* const self = s.World.cells(x, y);

    const int turn = wholePart(draws.rnd() * 2.0f);
    assert(turn == 0 || turn == 1);
    const float r1 = draws.rnd();
    if ((heading == 0 && r1 > mv + 0.1f) || (heading == 2 && turn == 1)) return 0;

    const float r = draws.rnd();
    const bool random = r > 0.7f;
    // Without the draw the number means nothing; times 0 it keeps the conversion harmless.
    const float rh = draws.rndIf(random) * static_cast<float>(random);
    heading = pick(random, static_cast<int>(rh * 8.0f + 1.0f), heading);

    // Flee a crowd; a heading pushed past 8 names no neighbour and wastes a try below.
    const float r2 = draws.rnd();
    heading += 4 & -static_cast<int>(r2 < static_cast<float>(n0 / 10) - gr);

    // Two tries: the heading, then the next one round in the turning direction.
    auto open = [self](int h) {
        const int named = static_cast<unsigned>(h - 1) < 8u;
        return named & ~self[offsetOf(h)] & cell::kOccupied;
    };
    const int h1 = heading;
    const int h2 = kTurned[turn & 1][h1 & 15];
    const int open1 = open(h1);
    const int open2 = open(h2);
    const int result = pick(open1, h1, pick(open2, h2, 0));
    t.blocked = pick(open1, t.blocked, pick(open2, h1, h2));

    const float r3 = draws.rnd();
    t.lay |= (r3 < bir + 0.3f * (1.0f - at) - 0.04f * static_cast<float>(nk)) & (grass > 150);

    // The attack turns the blocking neighbour into a copy of the attacker unless it is already
    // its like; an attacker that would lay becomes an egg where it stands.
    const float r4 = draws.rnd();
    const bool attack = (r4 < at) & (nk > 1) & (t.blocked != 0);
    std::uint8_t* const target = self + (offsetOf(t.blocked) & -static_cast<int>(attack));
    const std::uint8_t me = *self;
    const std::uint8_t there = *target;
    *target = static_cast<std::uint8_t>(pick(cell::sameKindStage(there, me), there, me));
    *self = static_cast<std::uint8_t>(pick(attack & t.lay, cell::asEgg(me), me));

    // Too many of its own kind around, against the others, kills it; the fiercer the kind,
    // the less crowding it stands.
    t.die |= static_cast<float>(n0 - 2 * nk) < 16.0f * at - 18.0f;

    // Comes after the attack, so an attacker that turned its own cell into an egg keeps it.
    const float r5 = draws.rnd();
    t.lay &= !(r5 < 0.001f + 0.01f * static_cast<float>(n0));

    const float r6 = draws.rnd();
    t.die |=
        static_cast<float>(wholePart(5.0f + 12.0f * gr - 3.0f * at)) < r6 * static_cast<float>(nk);

    t.die |= grass < 110;  // hunger
    return result & ~-static_cast<int>(attack);
}

}  // namespace

int mtrSurvey(const WorldState& s, int x, int y, AdultTurn& turn) {
    const std::uint8_t self = s.World(x, y);
    const Survey r = surveyAround(s.World, x, y, cell::kindStage(self));
    turn.kind = cell::kindOf(self);
    assert(turn.kind >= 1 && turn.kind <= 3);
    turn.near = r.near;
    turn.same = r.same;
    turn.sumDx = r.sumDx;
    turn.sumDy = r.sumDy;
    return mtrHeading(r.sumDx, r.sumDy);
}

int mtrHeading(int sumDx, int sumDy) {
    assert(sumDx >= -kSumMax && sumDx <= kSumMax && sumDy >= -kSumMax && sumDy <= kSumMax);
    return kHeadings[(sumDx + kSumMax) * kSumSpan + sumDy + kSumMax];
}

int mtrDecide(WorldState& s, int x, int y, int heading, AdultTurn& turn) {
    StreamDraws draws{s.rng};
    return decideTurn(s, x, y, heading, turn, draws);
}

namespace {

template <typename Draws>
int act(WorldState& s, int x, int y, Draws& draws) {
    std::uint8_t* const here = s.World.cells(x, y);
    AdultTurn t;
    int heading = 0;
    const bool interior =
        (static_cast<unsigned>(x - 1) < kAreaW - 2u) & (static_cast<unsigned>(y - 1) < kAreaH - 2u);
    if (interior) [[likely]] {
        // The survey looks past the done bit, so it comes first: a byte stored just before the
        // wide loads of the survey would hold them up until it reached the cache.
        const std::uint8_t me = *here;
        const Survey r = surveyAround(s.World, x, y, cell::kindStage(me));
        *here = static_cast<std::uint8_t>(me + cell::kDone);
        t.kind = cell::kindOf(me);
        assert(t.kind >= 1 && t.kind <= 3);
        // A byte of no single kind (which no valid world holds) has always counted those alike
        // in place of all turtles near it; it goes on doing so, so that such worlds run on alike.
        t.near = t.kind != 0 ? r.near : r.same;
        t.same = r.same;
        heading = decideTurn(s, x, y, mtrHeading(r.sumDx, r.sumDy), t, draws);
    } else {
        *here += cell::kDone;
        // The outermost ring is deadly: no adult survives its first step there.
        t.die = true;
    }
    // The adult (or nothing, if it died) goes to its new cell; what stays behind is its egg,
    // nothing, or the adult itself when it did not move.
    const int alive = -static_cast<int>(!t.die);
    const std::uint8_t me = static_cast<std::uint8_t>(*here & alive);
    heading &= alive;
    here[offsetOf(heading)] = me;
    const bool moved = heading != 0;
    const bool lays = moved & t.lay;
    // 1 in place of a number not drawn: no mutation, and no branch on whether it lays.
    const float r = draws.rndIf(lays) * static_cast<float>(lays) + static_cast<float>(!lays);
    std::uint8_t left = static_cast<std::uint8_t>(pick(lays, cell::asEgg(me), me & -!moved));
    if (r < 0.004f && s.MutationOn == 1) [[unlikely]] {
        const int kind = wholePart(draws.rnd() * 3.0f + 1.0f);
        assert(kind >= 1 && kind <= 3);
        left = cell::asEggOf(left, kind);
    }
    *here = left;
    return interior ? t.kind : -1;
}

}  // namespace

int mtrAct(WorldState& s, int x, int y) {
    if (const float* ready = s.rng.ahead(kTurnDraws)) [[likely]] {
        ReadyDraws draws{ready};
        const int kind = act(s, x, y, draws);
        s.rng.skip(static_cast<std::uint32_t>(draws.next - ready));
        return kind;
    }
    StreamDraws draws{s.rng};
    return act(s, x, y, draws);
}

}  // namespace poko
