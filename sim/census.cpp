// The census: counts per kind and food, the History column of the day, and the grass growth.
#include <cmath>

#include "sim/host.h"
#include "sim/simd.h"
#include "sim/world.h"

namespace poko {

namespace {

struct FieldCount {
    std::array<std::int16_t, 4> kinds{};  // [0] unused
    int grass = 0;
};

#if POKO_SSE2
// A column of the area is 25 bytes: 16, then 9 of the next 16.
FieldCount countField(const WorldState& s) {
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    const __m128i kind1 = _mm_set1_epi8(3), kind2 = _mm_set1_epi8(5), kind3 = _mm_set1_epi8(9);
    const __m128i tail = areaTail();
    static_assert(kAreaH == 16 + 9);
    static_assert(Grid::holds(kAreaW - 1, 0, 32));
    // Byte lanes count at most two cells a column over 35 columns: no lane overflows.
    __m128i n1 = _mm_setzero_si128(), n2 = n1, n3 = n1, grass = n1;
    auto load = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    for (int x = 0; x < kAreaW; ++x) {
        const std::uint8_t* w = s.World.cells(x, 0);
        const std::uint8_t* g = s.Grass.cells(x, 0);
        for (int half = 0; half < 2; ++half) {
            const __m128i keep = half ? tail : _mm_set1_epi8(-1);
            const __m128i low = _mm_and_si128(_mm_and_si128(load(w + 16 * half), keep), lowNibble);
            n1 = _mm_sub_epi8(n1, _mm_cmpeq_epi8(low, kind1));
            n2 = _mm_sub_epi8(n2, _mm_cmpeq_epi8(low, kind2));
            n3 = _mm_sub_epi8(n3, _mm_cmpeq_epi8(low, kind3));
            const __m128i cells = _mm_and_si128(load(g + 16 * half), keep);
            grass = _mm_add_epi64(grass, _mm_sad_epu8(cells, _mm_setzero_si128()));
        }
    }
    auto total = [](__m128i bytes) {
        return sumOfHalves(_mm_sad_epu8(bytes, _mm_setzero_si128()));
    };
    FieldCount c;
    c.kinds = {0, static_cast<std::int16_t>(total(n1)), static_cast<std::int16_t>(total(n2)),
               static_cast<std::int16_t>(total(n3))};
    c.grass = sumOfHalves(grass);
    return c;
}
#else
FieldCount countField(const WorldState& s) {
    FieldCount c;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            ++c.kinds[cell::kindOf(s.World(x, y))];
            c.grass += s.Grass(x, y);
        }
    }
    return c;
}
#endif

}  // namespace

std::array<int, kSeries> historyValues(const WorldState& s) {
    return {s.Population / 2, static_cast<int>(std::nearbyint(s.FoodSum)) / kFoodPerUnit,
            s.KindCount[1] / 2, s.KindCount[2] / 2, s.KindCount[3] / 2};
}

void mtrCensus(WorldState& s, Host& host) {
    const FieldCount count = countField(s);
    s.KindCount = {0, count.kinds[1], count.kinds[2], count.kinds[3]};
    // The food sum is a whole number far below 2^24: added up in single precision, cell after
    // cell, it would come to exactly this.
    s.FoodSum = static_cast<float>(count.grass - kGrassMin * kAreaW * kAreaH);
    s.Population = static_cast<std::int16_t>(s.KindCount[1] + s.KindCount[2] + s.KindCount[3]);
    host.showCounts(s);

    // The History shows 400 days and moves on by 50 once it is full.
    if (s.DayCount > 399 && s.DayCount % 50 == 0) {
        s.GraphOrigin += 50;
        for (auto& series : s.History) {
            for (int j = 50; j < kHistoryColumns; ++j) series[j - 50] = series[j];
            for (int j = kHistoryColumns - 50; j < kHistoryColumns; ++j) series[j] = 0;
        }
        host.graphRestart(s);
    }

    const int column = s.DayCount - s.GraphOrigin;
    assert(column >= 0 && column < kHistoryColumns);
    const std::array<int, kSeries> values = historyValues(s);
    for (int series = 0; series < kSeries; ++series) {
        s.History[series][column] = static_cast<std::int16_t>(values[series]);
    }

    host.historyRecorded(s, column);

    if (s.DayCount % 10 == 0) {
        s.rng.reseed();
        s.GrassGrowth = static_cast<std::int16_t>(std::floor(s.rng.rnd() * 6.0f) + 3);
    }
}

}  // namespace poko
