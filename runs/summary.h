// What a batch keeps of each run with --summary, and the statistics of each combination.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runs/options.h"
#include "sim/world.h"

namespace pokosim {

struct RunSummary {
    std::array<int, 4> final{};  // total, then kinds 1..3, after the last day
    // By kind 1..3 (index 0 unused): the step from which the kind stayed at 0 to the end,
    // 0 if it never had a turtle, -1 if it is alive at the end.
    std::array<std::int64_t, 4> diedOut{-1, -1, -1, -1};
    std::int64_t strikes = 0;
    double meanTotal = 0;
    int minTotal = 0;
    std::int64_t totalSum = 0;  // of the total over the run's rows: meanTotal exactly
};

// Follows one run day by day, from the placement (step 0) on.
class SummaryRecorder {
  public:
    void day(const poko::WorldState& s, std::int64_t step, bool started);
    // The same from a day's row: total, then kinds 1..3.
    void day(const std::array<int, 4>& counts, std::int64_t step, bool started);
    RunSummary result() const;

  private:
    std::int64_t rows_ = 0;
    std::int64_t totalSum_ = 0;
    int minTotal_ = 0;
    std::array<int, 4> last_{};
    std::array<std::int64_t, 4> lastAlive_{-1, -1, -1, -1};
    std::int64_t strikes_ = 0;
};

std::string summaryHeader(const Options& options);
std::string summaryRow(std::int64_t run, const std::vector<int>& swept, std::uint32_t seed,
                       const RunSummary& summary);

std::string combinationHeader(const Options& options);

// Means, sample standard deviations and extinction fractions over the runs of one combination.
class CombinationStats {
  public:
    void add(const RunSummary& summary);
    std::int64_t runs() const { return n_; }
    std::string row(const std::vector<int>& swept) const;
    void clear() { *this = CombinationStats(); }

  private:
    // Welford's running mean and sum of squared deviations: final total, blue, red, yellow,
    // then the run's mean total.
    std::int64_t n_ = 0;
    std::array<double, 5> mean_{};
    std::array<double, 5> m2_{};
    std::array<std::int64_t, 4> died_{};
};

}  // namespace pokosim
