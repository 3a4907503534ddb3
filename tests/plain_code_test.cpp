// The plain code, as a machine without SSE2 runs it, holds to the SSE2 code: the same random
// worlds, traced by world_trace on each for thousands of days, agree after every day in every
// cell byte of the three grids (margins included) and in every count.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/world_trace.h"

namespace poko::test {
namespace {

// One world_trace run, read record by record as it writes.
class Trace {
  public:
    Trace(const char* program, const std::string& args)
        : pipe_(::popen((std::string(program) + " " + args).c_str(), "r")) {}
    ~Trace() {
        if (pipe_) ::pclose(pipe_);
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool started() const { return pipe_ != nullptr; }
    bool read(std::vector<unsigned char>& bytes) {
        return std::fread(bytes.data(), 1, bytes.size(), pipe_) == bytes.size();
    }
    bool atEnd() { return std::fgetc(pipe_) == EOF; }
    // The exit status once it has written everything.
    int finish() {
        const int raw = ::pclose(pipe_);
        pipe_ = nullptr;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

  private:
    std::FILE* pipe_;
};

std::uint32_t word(const std::vector<unsigned char>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline constexpr int kEveryDay = -1;

// The fields and cells in which two records differ, SSE2's value first: the counts, then the
// first cells that differ and how many more do.
std::string differences(const std::vector<unsigned char>& sse2,
                        const std::vector<unsigned char>& plain) {
    std::ostringstream out;
    for (std::size_t at = 0; at < trace::kHeaderBytes; at += 4) {
        if (word(sse2, at) == word(plain, at)) continue;
        out << "  " << trace::describe(at) << ": ";
        if (trace::kFields[at / 4] == std::string_view("FoodSum")) {
            out << std::bit_cast<float>(word(sse2, at)) << " / "
                << std::bit_cast<float>(word(plain, at)) << "\n";
        } else {
            out << static_cast<std::int32_t>(word(sse2, at)) << " / "
                << static_cast<std::int32_t>(word(plain, at)) << "\n";
        }
    }
    constexpr int kShown = 5;
    int cells = 0;
    for (std::size_t at = trace::kHeaderBytes; at < sse2.size(); ++at) {
        if (sse2[at] == plain[at]) continue;
        if (++cells <= kShown) {
            out << "  " << trace::describe(at) << ": " << int{sse2[at]} << " / " << int{plain[at]}
                << "\n";
        }
    }
    if (cells > kShown) out << "  and " << cells - kShown << " more cells\n";
    return out.str();
}

struct World {
    const char* name;
    const char* args;
    int days;
    int living;  // the least number of records with turtles, or kEveryDay
};

void PrintTo(const World& w, std::ostream* out) {
    *out << w.name;
}

class PlainCode : public ::testing::TestWithParam<World> {};

TEST_P(PlainCode, RunsEveryDayLikeTheSse2Code) {
    const World& w = GetParam();
    const std::string args = std::string(w.args) + " --days " + std::to_string(w.days);
    Trace sse2(WORLD_TRACE_PATH, args), plain(WORLD_TRACE_PLAIN_PATH, args);
    ASSERT_TRUE(sse2.started() && plain.started());

    // Which code each one runs: otherwise two equal traces would prove nothing.
    std::vector<unsigned char> a(4), b(4);
    ASSERT_TRUE(sse2.read(a) && plain.read(b));
#ifdef __SSE2__
    EXPECT_EQ(word(a, 0), 1u) << "world_trace does not run the SSE2 code";
#endif
    EXPECT_EQ(word(b, 0), 0u) << "world_trace_plain does not run the plain code";

    a.resize(trace::kRecordBytes);
    b.resize(trace::kRecordBytes);
    int turtleDays = 0;
    for (int day = 0; day <= w.days; ++day) {
        ASSERT_TRUE(sse2.read(a)) << "SSE2 trace ends before day " << day;
        ASSERT_TRUE(plain.read(b)) << "plain trace ends before day " << day;
        if (a != b)
            FAIL() << "day " << day << " of the run (day count " << word(a, 0) << "):\n"
                   << differences(a, b);
        turtleDays += word(a, 4) != 0;
    }
    EXPECT_TRUE(sse2.atEnd() && plain.atEnd()) << "more records than days";
    EXPECT_EQ(sse2.finish(), 0);
    EXPECT_EQ(plain.finish(), 0);
    // The comparison means something only while turtles live.
    EXPECT_GE(turtleDays, w.living == kEveryDay ? w.days + 1 : w.living) << "the world died out";
}

// Random worlds (grids, margins, conditions and stream from the seed): sparse to full, across
// the wrap of the day count, and grass growths far beyond any a census draws.
INSTANTIATE_TEST_SUITE_P(
    RandomWorlds, PlainCode,
    ::testing::Values(World{"sparse", "--seed 7 --fill 3", 4000, kEveryDay},
                      World{"half_full", "--seed 2 --fill 50", 10000, kEveryDay},
                      World{"full", "--seed 3 --fill 100", 3000, kEveryDay},
                      World{"past_the_wrap", "--seed 4 --day 98500", 3000, kEveryDay},
                      World{"growth_far_up", "--seed 5 --growth 32767", 30, kEveryDay},
                      // Grass at its floor starves every adult within days.
                      World{"growth_far_down", "--seed 6 --growth -32768", 30, 5}),
    [](const ::testing::TestParamInfo<World>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace poko::test
