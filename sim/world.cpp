// Default conditions, the reset to an empty field, and placing a turtle.
#include "sim/world.h"

#include "sim/host.h"
#include "sim/simd.h"

namespace poko {

void condDefault(WorldState& s) {
    for (int kind = 1; kind <= 3; ++kind) {
        const auto& c = kDefaultConditions[kind];
        setConditions(s, kind, c[0], c[1], c[2], c[3]);
    }
    s.MutationOn = 1;
    s.MeteorOn = 1;
}

float conditionFromPercent(int percent) {
    assert(percent >= 0 && percent <= 100);
    return static_cast<float>(percent) / 100.0f;
}

void setConditions(WorldState& s, int kind, int at, int gr, int mv, int bir) {
    assert(kind >= 1 && kind <= 3);
    s.prmAt[kind] = conditionFromPercent(at);
    s.prmGr[kind] = conditionFromPercent(gr);
    s.prmMv[kind] = conditionFromPercent(mv);
    s.prmBir[kind] = conditionFromPercent(bir);
}

void mtrReset(WorldState& s) {
    s.DayCount = 0;
    s.GraphOrigin = 0;
    // Three columns and rows past the area are cleared too: the mouse can place turtles there.
    // The margins on the other sides keep whatever they hold.
    for (int x = 0; x <= 37; ++x) {
        for (int y = 0; y <= 27; ++y) {
            s.World(x, y) = 0;
            s.Grass(x, y) = 210;
        }
    }
    for (auto& series : s.History) series.fill(0);
    s.rng.reseed();
}

void clearDoneBits(WorldState& s) {
#if POKO_SSE2
    // A column of the area is 25 bytes: 16, then 9 of the next 16 (the rest is kept as it is).
    static_assert(kAreaH == 16 + 9);
    static_assert(Grid::holds(kAreaW - 1, 0, 32));
    const __m128i top = _mm_set1_epi8(static_cast<char>(~cell::kDone));
    // In the lanes past the area's last row the bytes are kept as they are.
    const __m128i bottom = _mm_or_si128(_mm_andnot_si128(areaTail(), _mm_set1_epi8(-1)),
                                        _mm_and_si128(areaTail(), top));
    for (int x = 0; x < kAreaW; ++x) {
        auto* p = reinterpret_cast<__m128i*>(s.World.cells(x, 0));
        _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), top));
        _mm_storeu_si128(p + 1, _mm_and_si128(_mm_loadu_si128(p + 1), bottom));
    }
#else
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) s.World(x, y) &= static_cast<std::uint8_t>(~cell::kDone);
    }
#endif
}

void mtrPlace(WorldState& s, Host& host, int x, int y, int kind) {
    assert(kind >= 1 && kind <= 3);
    s.World(x, y) = cell::adult(kind);
    mtrCensus(s, host);
}

}  // namespace poko
