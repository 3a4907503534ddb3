// The census: counts per kind and food, the History column of the day, and the grass growth.
#include <cmath>

#include "sim/host.h"
#include "sim/world.h"

namespace poko {

std::array<int, kSeries> historyValues(const WorldState& s) {
    return {s.Population / 2, static_cast<int>(std::nearbyint(s.FoodSum)) / 450, s.KindCount[1] / 2,
            s.KindCount[2] / 2, s.KindCount[3] / 2};
}

void mtrCensus(State& s, Host& host) {
    s.KindCount = {0, 0, 0, 0};
    s.FoodSum = 0;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            if (int kind = cell::kindOf(s.World(x, y))) ++s.KindCount[kind];
            s.FoodSum = s.FoodSum + static_cast<float>(s.Grass(x, y)) - 100.0f;
        }
    }
    s.Population = static_cast<std::int16_t>(s.KindCount[1] + s.KindCount[2] + s.KindCount[3]);
    host.showCounts(s);

    // The History shows 400 days and moves on by 50 once it is full.
    if (s.DayCount > 399 && s.DayCount % 50 == 0) {
        s.GraphOrigin += 50;
        for (auto& series : s.History) {
            for (int j = 50; j < kHistoryColumns; ++j) series[j - 50] = series[j];
            for (int j = kHistoryColumns - 50; j < kHistoryColumns; ++j) series[j] = 0;
        }
        if (s.GraphOpen) {
            s.GraphDrawnTo = 0;
            host.graphRestart(s);
        }
    }

    const int column = s.DayCount - s.GraphOrigin;
    assert(column >= 0 && column < kHistoryColumns);
    const std::array<int, kSeries> values = historyValues(s);
    for (int series = 0; series < kSeries; ++series) {
        s.History[series][column] = static_cast<std::int16_t>(values[series]);
    }

    if (s.GraphOpen) {
        // Every recorded column not yet drawn, up to the one just written.
        const int last = std::min(column, kHistoryColumns - 1);
        if (s.GraphDrawnTo < last) {
            host.graphColumns(s, s.GraphDrawnTo, last);
            s.GraphDrawnTo = static_cast<std::int16_t>(last);
        }
    }

    if (s.DayCount % 10 == 0) {
        s.rng.reseed();
        s.GrassGrowth = static_cast<std::int16_t>(std::floor(s.rng.rnd() * 6.0f) + 3);
    }
}

}  // namespace poko
