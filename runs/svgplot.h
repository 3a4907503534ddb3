// The trend of a single run as an SVG line chart, drawn like the game's trend graph.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/palette.h"

namespace pokosim {

// The five series of the trend graph, in the game's order and scale: total / 2,
// Round(food) / 450, and each kind / 2.
inline constexpr int kTrendSeries = poko::kSeries;

struct TrendPoint {
    std::int64_t step = 0;
    int value = 0;
};

// Collects the series of a run of known length. A long run is thinned to buckets of equal
// width of which only the lowest and the highest point are kept, so peaks and crashes
// survive and no series holds more than maxPoints points.
class TrendRecorder {
  public:
    explicit TrendRecorder(std::int64_t days, int maxPoints = 4000);

    void add(std::int64_t step, const poko::WorldState& s);
    void add(std::int64_t step, const std::array<int, kTrendSeries>& values);
    // Closes the last bucket; call once after the last day.
    void finish();

    const std::vector<TrendPoint>& points(int series) const { return points_[series]; }
    std::int64_t days() const { return days_; }
    std::int64_t bucketWidth() const { return bucket_; }

  private:
    struct Bucket {
        std::int64_t index = -1;
        TrendPoint low, high;
    };
    void close(int series);

    std::int64_t days_;
    std::int64_t bucket_;
    std::array<Bucket, kTrendSeries> open_{};
    std::array<std::vector<TrendPoint>, kTrendSeries> points_{};
};

// The whole SVG document; title is plain text (it is escaped here).
std::string renderSvg(const TrendRecorder& trend, const std::string& title);

}  // namespace pokosim
