// Summaries of runs: final counts, extinctions, strikes, and their statistics per combination.
#include "pokosim/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pokosim/run.h"

namespace pokosim {
namespace {

// Reduces the daily counts of a run to one summary, gathers the summaries of a combination into
// means and standard deviations, and writes both as lines of CSV. SummaryRecorder takes a run's
// rows in day order and keeps running values, from which result() derives a RunSummary. That
// summary feeds summaryRow for a line of its own and CombinationStats::add for the combination's
// line. Counts are indexed 0 for the total and 1 to 3 for the kinds throughout. Headers and rows
// are built by separate functions, so a column added to one needs its twin at the same place in
// the other.
constexpr const char* kKindNames[] = {"", "blue", "red", "yellow"};

// Every name brings its own comma, so the next column is simply appended: sweeps of red.at and
// meteor give "red.at,meteor,", no sweep gives nothing.
std::string sweptNames(const Options& options) {
    std::string names;
    for (const Sweep& sweep : options.sweeps) names += sweep.name + ",";
    return names;
}

std::string sweptValues(const std::vector<int>& swept) {
    std::string values;
    for (int v : swept) values += std::to_string(v) + ",";
    return values;
}

std::string fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

void SummaryRecorder::day(const poko::WorldState& s, std::int64_t step, bool started) {
    day({rowTotal(s), s.KindCount[1], s.KindCount[2], s.KindCount[3]}, step, started);
}

void SummaryRecorder::day(const std::array<int, 4>& counts, std::int64_t step, bool started) {
    last_ = counts;
    totalSum_ += counts[0];
    // The first row sets the minimum outright, having none to compare with; the test reads rows_
    // before it is raised.
    minTotal_ = rows_ == 0 ? counts[0] : std::min<int>(minTotal_, counts[0]);
    ++rows_;
    for (int kind = 1; kind <= 3; ++kind) {
        // A kind that comes back moves this day on, so only its last disappearance counts.
        if (counts[kind] > 0) lastAlive_[kind] = step;
    }
    // A strike shown on the first row began on the last day of the run that saved the world.
    if (started && step > 0) ++strikes_;
}

RunSummary SummaryRecorder::result() const {
    RunSummary r;
    r.final = last_;
    for (int kind = 1; kind <= 3; ++kind) {
        // Dead on the last row: the day after the last one alive. Alive on day 41 and gone for
        // good from 42 gives 42.
        if (last_[kind] == 0) r.diedOut[kind] = lastAlive_[kind] + 1;
    }
    r.strikes = strikes_;
    // A run without rows has mean 0, not 0/0.
    r.meanTotal = rows_ > 0 ? static_cast<double>(totalSum_) / static_cast<double>(rows_) : 0.0;
    r.minTotal = minTotal_;
    r.totalSum = totalSum_;
    return r;
}

std::string summaryHeader(const Options& options) {
    return "run," + sweptNames(options) +
           "seed,total,blue,red,yellow,blue_died,red_died,yellow_died,strikes,mean_total,"
           "min_total\n";
}

std::string summaryRow(std::int64_t run, const std::vector<int>& swept, std::uint32_t seed,
                       const RunSummary& summary) {
    std::string row = std::to_string(run) + "," + sweptValues(swept) + std::to_string(seed);
    for (int count : summary.final) row += "," + std::to_string(count);
    for (int kind = 1; kind <= 3; ++kind) {
        row += ",";
        // The comma is already written, so a kind that survived leaves an empty field and later
        // columns stay in place.
        if (summary.diedOut[kind] >= 0) row += std::to_string(summary.diedOut[kind]);
    }
    row += "," + std::to_string(summary.strikes) + "," + fixed(summary.meanTotal) + "," +
           std::to_string(summary.minTotal) + "\n";
    return row;
}

std::string combinationHeader(const Options& options) {
    std::string header = sweptNames(options) + "runs";
    // The same five values, in the same order, as x in CombinationStats::add.
    for (const char* name : {"total", "blue", "red", "yellow", "mean_total"}) {
        header += std::string(",") + name + "_mean," + name + "_sd";
    }
    for (int kind = 1; kind <= 3; ++kind) header += std::string(",") + kKindNames[kind] + "_died";
    return header + "\n";
}

void CombinationStats::add(const RunSummary& summary) {
    const std::array<double, 5> x{static_cast<double>(summary.final[0]),
                                  static_cast<double>(summary.final[1]),
                                  static_cast<double>(summary.final[2]),
                                  static_cast<double>(summary.final[3]), summary.meanTotal};
    // Raised first, because the mean is divided by the count including this run.
    ++n_;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double delta = x[i] - mean_[i];
        mean_[i] += delta / static_cast<double>(n_);
        // Welford's update: delta is from the old mean, the other factor from the new one. Totals
        // 2 then 4 move the mean from 2 to 3 and add 2 * 1 = 2.
        m2_[i] += delta * (x[i] - mean_[i]);
    }
    for (int kind = 1; kind <= 3; ++kind) {
        if (summary.diedOut[kind] >= 0) ++died_[kind];
    }
}

std::string CombinationStats::row(const std::vector<int>& swept) const {
    std::string row = sweptValues(swept) + std::to_string(n_);
    for (std::size_t i = 0; i < mean_.size(); ++i) {
        // The sample deviation, over n - 1; a single run has none and shows 0. Totals 2 and 4 give
        // sqrt(2 / 1) = 1.4142.
        const double sd = n_ > 1 ? std::sqrt(m2_[i] / static_cast<double>(n_ - 1)) : 0.0;
        row += "," + fixed(mean_[i]) + "," + fixed(sd);
    }
    for (int kind = 1; kind <= 3; ++kind) {
        // The share of runs that ended without the kind: 1 of 4 gives 0.2500.
        row +=
            "," + fixed(n_ > 0 ? static_cast<double>(died_[kind]) / static_cast<double>(n_) : 0.0);
    }
    return row + "\n";
}

}  // namespace pokosim
