// Drawing the trend chart: a black plot area with the game's series colours, axes, a legend.
#include "runs/svgplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pokosim {
namespace {

// Thins the daily values of a run and draws them as one SVG string. A TrendRecorder gets its rows
// in step order through add, which keeps one open bucket per series and hands it to close once a
// step falls into the next bucket. The last bucket has no successor, so finish has to run before
// renderSvg reads the points. renderSvg then scales the axes to the data and appends the elements
// back to front, since SVG paints later elements over earlier ones.
constexpr std::array<const char*, kTrendSeries> kLabels{"total", "food", "blue", "red", "yellow"};

constexpr double kWidth = 960, kHeight = 540;
// The right edge of the plot, 70 + 740 = 810, leaves 150 units of the width for the legend; the 84
// units under it hold the day numbers and the axis name.
constexpr double kLeft = 70, kTop = 56, kPlotW = 740, kPlotH = 400;

// Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest eight: 0xFF8000 gives
// rgb(255,128,0).
std::string colour(poko::Rgb c) {
    char text[32];
    std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    return text;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// One pass over the input, so the ampersand of a replacement is not escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A tick spacing of 1, 2 or 5 times a power of ten giving about `ticks` intervals.
std::int64_t tickStep(double range, int ticks) {
    // At least 1, which keeps the logarithm from going negative and the step a whole number above
    // zero that callers can divide by.
    const double raw = std::max(range / ticks, 1.0);
    // For a range of 1000 and 8 ticks raw is 125 and power 100; 100 is too small, so the step
    // becomes 200 and gives 5 intervals.
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return static_cast<std::int64_t>(m * power);
    }
    return static_cast<std::int64_t>(10 * power);
}

}  // namespace

TrendRecorder::TrendRecorder(std::int64_t days, int maxPoints) : days_(days) {
    // days + 1 rows in at most maxPoints / 2 buckets; written so that no sum can overflow.
    const std::int64_t buckets = std::max(maxPoints / 2, 1);
    // With width 1 a bucket holds one step and yields one point, so 3999 days give 4000 points.
    // With 10000 days the width is 10000 / 2000 + 1 = 6, which makes 1667 buckets of at most two
    // points.
    bucket_ = days < maxPoints ? 1 : days / buckets + 1;
}

void TrendRecorder::add(std::int64_t step, const poko::WorldState& s) {
    // The values come from the population, food sum and kind counts that mtrCensus stores in the
    // state, so the day's census has to come first.
    add(step, poko::historyValues(s));
}

void TrendRecorder::add(std::int64_t step, const std::array<int, kTrendSeries>& values) {
    const std::int64_t index = step / bucket_;
    for (int series = 0; series < kTrendSeries; ++series) {
        Bucket& b = open_[series];
        const TrendPoint p{step, values[series]};
        // An unopened bucket has index -1, which no step from 0 on can match, so the first row
        // lands here too. Steps must not go back to an earlier bucket, as that one is already
        // written out.
        if (b.index != index) {
            close(series);
            b.index = index;
            b.low = b.high = p;
        } else if (p.value < b.low.value) {
            b.low = p;
        } else if (p.value > b.high.value) {
            b.high = p;
        }
    }
}

void TrendRecorder::close(int series) {
    Bucket& b = open_[series];
    // Nothing is open before the first row or after finish, so a series without rows stays empty.
    if (b.index < 0) return;
    auto& out = points_[series];
    // The two extremes go out by step, not by value, so that the line never runs backwards.
    const TrendPoint& first = b.low.step <= b.high.step ? b.low : b.high;
    const TrendPoint& second = b.low.step <= b.high.step ? b.high : b.low;
    out.push_back(first);
    // A bucket with a single row or a constant value has one point as both extremes and writes it
    // once.
    if (second.step != first.step) out.push_back(second);
    b.index = -1;
}

void TrendRecorder::finish() {
    for (int series = 0; series < kTrendSeries; ++series) close(series);
}

std::string renderSvg(const TrendRecorder& trend, const std::string& title) {
    // Starting from 1 keeps the scale above zero when all series are empty or zero.
    int top = 1;
    for (int series = 0; series < kTrendSeries; ++series) {
        for (const TrendPoint& p : trend.points(series)) top = std::max(top, p.value);
    }
    const std::int64_t yStep = tickStep(top, 5);
    // Rounded up to a whole number of steps: a top of 130 has step 50 and gives (130 + 49) / 50 *
    // 50 = 150, so the last grid line falls on the plot's upper edge.
    const double yMax = static_cast<double>((top + yStep - 1) / yStep * yStep);
    // A run of 0 days would otherwise divide by zero in px.
    const double xMax = static_cast<double>(std::max<std::int64_t>(trend.days(), 1));
    const std::int64_t xStep = tickStep(xMax, 8);
    auto px = [&](double step) { return kLeft + step / xMax * kPlotW; };
    // SVG's y grows downwards, so value 0 maps to 456, the bottom of the plot, and yMax to 56.
    auto py = [&](double value) { return kTop + kPlotH - value / yMax * kPlotH; };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kWidth) + "\" height=\"" +
           number(kHeight) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(kHeight) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<title>" + escaped(title) + "</title>\n";
    // The trend window's pale yellow background and black plot.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + colour(poko::kBackground) + "\"/>\n";
    svg += "<text x=\"" + number(kLeft + kPlotW / 2) +
           "\" y=\"32\" text-anchor=\"middle\" font-size=\"18\" font-style=\"italic\">" +
           escaped(title) + "</text>\n";
    svg += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(kTop) + "\" width=\"" +
           number(kPlotW) + "\" height=\"" + number(kPlotH) + "\" fill=\"black\"/>\n";

    svg += "<g stroke=\"" + colour(poko::kTextColour) + "\" stroke-width=\"1\">\n";
    for (std::int64_t i = 0; i <= trend.days() / xStep; ++i) {
        const std::int64_t x = i * xStep;
        svg += "<line x1=\"" + number(px(x)) + "\" y1=\"" + number(kTop) + "\" x2=\"" +
               number(px(x)) + "\" y2=\"" + number(kTop + kPlotH) + "\"/>\n";
    }
    for (std::int64_t y = 0; y <= static_cast<std::int64_t>(yMax); y += yStep) {
        svg += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(py(y)) + "\" x2=\"" +
               number(kLeft + kPlotW) + "\" y2=\"" + number(py(y)) + "\"/>\n";
    }
    svg += "</g>\n<g text-anchor=\"middle\">\n";
    for (std::int64_t i = 0; i <= trend.days() / xStep; ++i) {
        const std::int64_t x = i * xStep;
        svg += "<text x=\"" + number(px(x)) + "\" y=\"" + number(kTop + kPlotH + 18) + "\">" +
               std::to_string(x) + "</text>\n";
    }
    svg += "<text x=\"" + number(kLeft + kPlotW / 2) + "\" y=\"" + number(kTop + kPlotH + 42) +
           "\">day</text>\n</g>\n<g text-anchor=\"end\">\n";
    for (std::int64_t y = 0; y <= static_cast<std::int64_t>(yMax); y += yStep) {
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(py(y) + 4) + "\">" +
               std::to_string(y) + "</text>\n";
    }
    // The rotation turns the text about its own origin before the translation moves it to the
    // middle of the axis.
    svg += "</g>\n<text transform=\"translate(18," + number(kTop + kPlotH / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">turtles / 2, food / 450</text>\n";

    // Without fill none, each polyline would be filled as an area.
    svg += "<g fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n";
    for (int series = 0; series < kTrendSeries; ++series) {
        svg += "<polyline stroke=\"" + colour(poko::kSeriesColour[series]) + "\" points=\"";
        bool first = true;
        for (const TrendPoint& p : trend.points(series)) {
            if (!first) svg += ' ';
            svg += number(px(static_cast<double>(p.step))) + "," + number(py(p.value));
            first = false;
        }
        svg += "\"><title>" + std::string(kLabels[series]) + "</title></polyline>\n";
    }
    svg += "</g>\n<g font-weight=\"bold\" font-style=\"italic\">\n";
    for (int series = 0; series < kTrendSeries; ++series) {
        const double y = kTop + 24 + series * 32;
        const double x = kLeft + kPlotW + 20;
        svg += "<rect x=\"" + number(x) + "\" y=\"" + number(y - 14) +
               "\" width=\"90\" height=\"20\" fill=\"" + colour(poko::kLegendColour[series]) +
               "\" stroke=\"black\"/>\n";
        svg += "<text x=\"" + number(x + 45) + "\" y=\"" + number(y) +
               "\" text-anchor=\"middle\">" + kLabels[series] + "</text>\n";
        // A sample of the line itself: the food label's box is darker than its line.
        svg += "<rect x=\"" + number(x + 96) + "\" y=\"" + number(y - 14) +
               "\" width=\"24\" height=\"20\" fill=\"black\"/>\n";
        svg += "<line x1=\"" + number(x + 99) + "\" y1=\"" + number(y - 4) + "\" x2=\"" +
               number(x + 117) + "\" y2=\"" + number(y - 4) + "\" stroke=\"" +
               colour(poko::kSeriesColour[series]) + "\" stroke-width=\"2\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace pokosim
