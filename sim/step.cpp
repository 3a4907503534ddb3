// One day of the world: every adult acts, eggs and young age, the grass grows and is eaten.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/host.h"
#include "sim/invariants.h"
#include "sim/simd.h"
#include "sim/world.h"

namespace poko {
namespace {

// The bite of each kind (0 before any adult acts), worked out once a step: the conditions
// cannot change within one.
std::array<int, 4> bites(const WorldState& s) {
    std::array<int, 4> b{};
    for (int kind = 0; kind <= 3; ++kind)
        b[kind] = wholePart(10.0f + 6.0f * s.prmAt[kind] + 3.0f * s.prmMv[kind]);
    return b;
}

// Once the day count wraps, the History columns would run below zero; the trend starts over.
void restartTrend(WorldState& s, Host& host) {
    for (auto& series : s.History) series.fill(0);
    s.GraphOrigin = 0;
    host.graphRestart(s);
}

// An egg hatches with a chance that grows with its time in the egg (one draw); a young
// grows up on its second step. Either way the timer counts the steps spent in the stage.
void age(WorldState& s, std::uint8_t* cellByte, std::uint8_t* timer) {
    const bool egg = cell::isFreshEgg(*cellByte);
    const std::uint8_t t = static_cast<std::uint8_t>(*timer + 1);
    const float r = s.rng.rndIf(egg);
    // For a young, timer > 1 is the same as the float timer being above 1.
    const float bar =
        std::bit_cast<float>(pick(egg, std::bit_cast<int>(r * 4.0f), std::bit_cast<int>(1.0f)));
    const bool next = static_cast<float>(t) > bar;
    *cellByte = static_cast<std::uint8_t>(*cellByte + (next ? cell::kStep : 0));
    *timer = next ? 0 : t;
}

#if POKO_SSE2
__m128i load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The cells of a column that act or age when the scan meets them, as they stand now: bits
// 0..24 for fresh adults, eggs and young. The set can only shrink as the scan goes on (whatever
// an adult writes carries its done bit), so each cell is looked at again when its turn comes.
// Both read 32 bytes of the column from row 0, the last column's too.
static_assert(Grid::holds(kAreaW - 1, 0, 32));
std::uint32_t freshCells(const std::uint8_t* column) {
    const __m128i unactedBits =
        _mm_set1_epi8(static_cast<char>(0x80 | cell::kDone | cell::kOccupied));
    const __m128i occupied = _mm_set1_epi8(cell::kOccupied);
    const __m128i stage = _mm_set1_epi8(cell::kStageBits);
    auto fresh = [&](__m128i v) {
        const __m128i unacted = _mm_cmpeq_epi8(_mm_and_si128(v, unactedBits), occupied);
        const __m128i noStage = _mm_cmpeq_epi8(_mm_and_si128(v, stage), _mm_setzero_si128());
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(noStage, unacted)));
    };
    return (fresh(load16(column)) | fresh(load16(column + 16)) << 16) & ((1u << kAreaH) - 1);
}

// The adults of a column as bits 0..24.
std::uint32_t adultCells(const std::uint8_t* column) {
    const __m128i adult = _mm_set1_epi8(cell::kAdult | cell::kOccupied);
    auto adults = [&](__m128i v) {
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, adult), adult)));
    };
    return (adults(load16(column)) | adults(load16(column + 16)) << 16) & ((1u << kAreaH) - 1);
}

// Eight byte lanes from eight bits: 0xFF where the bit is set.
constexpr auto kByteMasks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int i = 0; i < 8; ++i) {
            if (bits >> i & 1) masks[bits] |= std::uint64_t{0xFF} << (8 * i);
        }
    }
    return masks;
}();

__m128i byteMasks(std::uint32_t bits) {
    return _mm_set_epi64x(static_cast<long long>(kByteMasks[bits >> 8 & 0xFF]),
                          static_cast<long long>(kByteMasks[bits & 0xFF]));
}

// The grass of a column grows and is bitten: the growth added and, where an adult stood as
// the scan passed (bits of `eaten`), that cell's bite taken off; held in 100..235.
void growAndGraze(std::uint8_t* grass, std::uint32_t eaten, const std::uint8_t* bites, int growth) {
    static_assert(kAreaH == 16 + 9);
    static_assert(Grid::holds(kAreaW - 1, 0, 32));
    const __m128i zero = _mm_setzero_si128();
    // A growth beyond +-300 gives the same grass as +-300 and keeps the sums in 16 bits.
    const __m128i grow = _mm_set1_epi16(static_cast<short>(std::clamp(growth, -300, 300)));
    const __m128i low = _mm_set1_epi16(kGrassMin), high = _mm_set1_epi16(kGrassMax);
    auto next = [&](__m128i g, __m128i b) {
        auto half = [&](__m128i gs, __m128i bs) {
            const __m128i v = _mm_sub_epi16(_mm_add_epi16(gs, grow), bs);
            return _mm_min_epi16(_mm_max_epi16(v, low), high);
        };
        return _mm_packus_epi16(half(_mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(b, zero)),
                                half(_mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(b, zero)));
    };
    auto store = [](std::uint8_t* p, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    };
    const __m128i top = load16(grass), bottom = load16(grass + 16);
    store(grass, next(top, _mm_and_si128(byteMasks(eaten), load16(bites))));
    const __m128i area = areaTail();
    const __m128i bitten = _mm_and_si128(byteMasks(eaten >> 16), load16(bites + 16));
    store(grass + 16,
          _mm_or_si128(_mm_and_si128(area, next(bottom, bitten)), _mm_andnot_si128(area, bottom)));
}

// One column, down: each fresh cell in turn acts or ages, and the grass is worked out once the
// column is done, each cell as the scan passed it. Returns the bite of the last actor.
//
// A turn at row y changes the column in rows y - 1..y + 1 only. The adults of the column are
// kept as bits, and after each turn rows y and y + 1 are looked at again; row y - 1, which the
// scan has passed, keeps the bit it had then. So each bit is what the scan saw in its row.
int stepColumn(WorldState& s, int x, const std::array<int, 4>& bite, int lastBite, int growth) {
    std::uint8_t* const column = s.World.cells(x, 0);
    std::uint8_t* const timers = s.StageTimer.cells(x, 0);
    // bites[y]: the bite of the last actor when the scan passed row y. A store from row y on
    // sets the rows from y; a later one overrides its own rows.
    alignas(16) std::uint8_t bites[kAreaH + 32];
    static_assert(sizeof bites >= kAreaH - 1 + 32, "a store from the last row stays inside");
    auto biteFrom = [&](int y, int value) {
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bites + y), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bites + y + 16), v);
    };
    biteFrom(0, lastBite);
    std::uint32_t adults = adultCells(column);
    for (std::uint32_t fresh = freshCells(column); fresh != 0; fresh &= fresh - 1) {
        const int y = std::countr_zero(fresh);
        const std::uint8_t b = column[y];
        if (cell::isFreshAdult(b)) {
            if (const int kind = mtrAct(s, x, y); kind >= 0) {
                lastBite = bite[kind];
                biteFrom(y, lastBite);
            }
        } else if (cell::isFreshEgg(b) || cell::isFreshYoung(b)) {
            age(s, column + y, timers + y);
        }
        const std::uint32_t mended = static_cast<std::uint32_t>(cell::isAdult(column[y])) |
                                     static_cast<std::uint32_t>(cell::isAdult(column[y + 1])) << 1;
        adults = (adults & ~(3u << y)) | mended << y;
    }
    growAndGraze(s.Grass.cells(x, 0), adults & ((1u << kAreaH) - 1), bites, growth);
    return lastBite;
}

#else
// The bite is whatever kind acted last, not the kind standing in the cell: an adult met
// again after moving, or a copy left by an attack, eats by the last actor's conditions.
void growAndGraze(WorldState& s, int x, int y, int growth, int bite) {
    int grass = s.Grass(x, y) + growth;
    if (cell::isAdult(s.World(x, y))) grass -= bite;
    s.Grass(x, y) =
        static_cast<std::uint8_t>(grass >= kGrassMin ? std::min(grass, kGrassMax) : kGrassMin);
}

int stepColumn(WorldState& s, int x, const std::array<int, 4>& bite, int lastBite, int growth) {
    for (int y = 0; y < kAreaH; ++y) {
        const std::uint8_t b = s.World(x, y);
        if (cell::isFreshAdult(b)) {
            if (const int kind = mtrAct(s, x, y); kind >= 0) lastBite = bite[kind];
        } else if (cell::isFreshEgg(b) || cell::isFreshYoung(b)) {
            age(s, s.World.cells(x, y), s.StageTimer.cells(x, y));
        }
        growAndGraze(s, x, y, growth, lastBite);
    }
    return lastBite;
}
#endif

}  // namespace

void mtrStep(WorldState& s, Host& host) {
    if (++s.DayCount > kLastDay) {
        s.DayCount = 0;
        restartTrend(s, host);
    }
    // Held in locals: the growth stays the same all step, the bite changes only when an adult
    // acts, and a byte store into a grid would make the compiler reload both from the state.
    const std::array<int, 4> bite = bites(s);
    const int growth = s.GrassGrowth;
    int lastBite = bite[0];
    // Column by column, down each column: an adult that moves down or right is met again
    // later in this scan; its done bit stops it acting twice, but it eats in its new cell.
    for (int x = 0; x < kAreaW; ++x) lastBite = stepColumn(s, x, bite, lastBite, growth);
    host.mtrDraw(s);
    mtrCensus(s, host);
#ifndef NDEBUG
    // Debug and sanitizer builds check the whole world after every day.
    if (const Outcome fault = checkInvariants(s); !fault) {
        std::fprintf(stderr, "world broken after day %d: %s\n", s.DayCount,
                     fault.message().c_str());
        std::abort();
    }
#endif
    // Drawn every day, whether or not a strike could follow, so the stream stays in step.
    float r = s.rng.rnd();
    if (r < 0.01f && s.DayCount > 120 && s.MeteorOn == 1) host.meteoStart(s);
}

}  // namespace poko
