// pokosim --gif: the options that shape a recording, and the frames it holds: a day each, the
// strike's impact frames, every K-th day at N times the size, the run's other output unchanged.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runs/options.h"
#include "tests/gif_frames.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

using test::Result;
using test::slurp;
using PokosimGif = test::ProgramTest;

// Calls parseArgs directly, so no run starts and no g.gif is made. The last two refusals follow
// from arithmetic: a recording needs a multiple of --every within --days, so 4 against 3 days
// fails, and so does the default of 1 against 0 days.
TEST(PokosimGifOptions, BadValuesAndCombinationsAreRefused) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--gif", "g.gif", "--scale", "0"}, "--scale: 0 is out of range 1..16"},
        {{"--gif", "g.gif", "--scale=17"}, "--scale: 17 is out of range 1..16"},
        {{"--gif", "g.gif", "--scale", "2x"}, "--scale: not a whole number: '2x'"},
        {{"--gif", "g.gif", "--every", "0"}, "--every: 0 is out of range 1..9223372036854775807"},
        {{"--gif", "g.gif", "--every", "-1"}, "--every: -1 is out of range 1..9223372036854775807"},
        {{"--gif", "g.gif", "--gif-board", "big"},
         "--gif-board: expected standard or mini, got 'big'"},
        {{"--scale", "2"}, "--scale: only with --gif"},
        {{"--every", "2"}, "--every: only with --gif"},
        {{"--gif-board", "mini"}, "--gif-board: only with --gif"},
        {{"--gif="}, "--gif: empty file name"},
        {{"--gif", "g.gif", "--runs", "2"},
         "--gif: records a single run, not with --runs above 1, --sweep or --shard"},
        {{"--gif", "g.gif", "--sweep", "red.at=0:100:50"},
         "--gif: records a single run, not with --runs above 1, --sweep or --shard"},
        {{"--gif", "g.gif", "--days", "3", "--every", "4"},
         "--gif: no day to record: --every 4 is more than the 3 --days"},
        {{"--gif", "g.gif", "--days", "0"},
         "--gif: no day to record: --every 1 is more than the 0 --days"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so that nothing parsed from one case can affect the next.
        Options o;
        EXPECT_EQ(parseArgs(c.args, o).message(), c.error) << c.args.back();
    }
    Options o;
    // Mixes the `--name=value` and two-argument spellings. Seven against seven days is the
    // accepted edge: day 7 itself can be recorded.
    ASSERT_TRUE(parseArgs(
        {"--gif=g.gif", "--scale=3", "--every", "7", "--gif-board", "mini", "--days", "7"}, o));
    EXPECT_EQ(o.gifFile, "g.gif");
    EXPECT_EQ(o.gifScale, 3);
    EXPECT_EQ(o.gifEvery, 7);
    EXPECT_TRUE(o.gifMini);
}

// The days whose steps are impact steps: the two after each row that started a strike.
std::set<std::size_t> impactDays(const std::string& csv) {
    std::set<std::size_t> days;
    std::istringstream in(csv);
    std::string line;
    // Drops the header. The next row is day 0, so the loop's counter is the day number of the row
    // it has just read.
    std::getline(in, line);
    for (std::size_t day = 0; std::getline(in, line); ++day) {
        // The last column is 1 on the day a strike starts. A row for day 183 ending in 1 gives
        // days 184 and 185.
        if (line.back() == '1') days.insert({day + 1, day + 2});
    }
    return days;
}

TEST_F(PokosimGif, AFrameADayTheImpactsAmongThemAndTheRowsUnchanged) {
    const Result plain = run("--seed 1 --days 330");
    const std::set<std::size_t> impacts = impactDays(plain.out);
    // The checks below need strikes in the run, with both impact days of each inside the 330. The
    // strikes start on days 183, 258 and 323.
    ASSERT_EQ(impacts, (std::set<std::size_t>{184, 185, 259, 260, 324, 325}))
        << "seed 1 strikes three times";
    const Result all = run("--seed 1 --days 330 --gif " + (dir / "all.gif").string());
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    EXPECT_TRUE(all.out == plain.out) << "the recording changes no row";
    const ::test::DecodedGif gif = ::test::decodeGif(slurp(dir / "all.gif"));
    // Each of the 35 by 25 cells takes 17 pixels, with 5 more in each direction: 600 by 430.
    EXPECT_EQ(gif.width, 35 * 17 + 5);
    EXPECT_EQ(gif.height, 25 * 17 + 5);
    // Day 0 has a row in the output but no frame. The count must hold before the loops below index
    // by day.
    ASSERT_EQ(gif.frames.size(), 330u);
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        // Frame i shows day i + 1. Delays are in hundredths of a second, so an impact frame stays
        // for 0.1 s and an ordinary day for 0.5 s.
        const bool impact = impacts.count(i + 1) != 0;
        EXPECT_EQ(gif.frames[i].delayCs, impact ? 10 : 50) << "day " << i + 1;
        if (i > 0) {
            EXPECT_FALSE(gif.frames[i].pixels == gif.frames[i - 1].pixels) << "day " << i + 1;
        }
    }

    // Every tenth day at three times the size: those days' frames, and the impacts.
    const Result some =
        run("--seed 1 --days 330 --gif " + (dir / "some.gif").string() + " --every 10 --scale 3");
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_TRUE(some.out == plain.out);
    const ::test::DecodedGif tenth = ::test::decodeGif(slurp(dir / "some.gif"));
    EXPECT_EQ(tenth.width, gif.width * 3);
    // A day that is both a tenth day and an impact is recorded once. There are 33 tenth days and 6
    // impact days, and day 260 is in both, which leaves 38 frames.
    std::vector<std::size_t> days;
    for (std::size_t day = 1; day <= 330; ++day)
        if (day % 10 == 0 || impacts.count(day) != 0) days.push_back(day);
    ASSERT_EQ(tenth.frames.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Day d is frame d - 1 of the full recording, so the first comparison, for day 10, uses
        // index 9. Each pixel must be repeated three times both ways, with nothing redrawn
        // differently.
        EXPECT_TRUE(tenth.frames[i].pixels ==
                    ::test::scaled(gif.frames[days[i] - 1].pixels, gif.width, 3))
            << "day " << days[i];
    }
}

// A loaded world is drawn before its first day, as the game shows it opened; the drawing
// leaves the world as it was.
TEST_F(PokosimGif, ARecordedContinuationSavesTheSameWorld) {
    // Both continuations load this one save of day 200, so any difference between them comes from
    // the recording.
    const std::string start = (dir / "start.poko").string();
    ASSERT_EQ(run("--seed 3 --days 200 --save " + start).status, 0);
    const Result plain =
        run("--load " + start + " --days 40 --save " + (dir / "plain.poko").string() + " --dump " +
            (dir / "plain.txt").string());
    const Result recorded =
        run("--load " + start + " --days 40 --save " + (dir / "recorded.poko").string() +
            " --dump " + (dir / "recorded.txt").string() + " --gif " + (dir / "r.gif").string());
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_TRUE(recorded.out == plain.out);
    // Comparing the saves byte for byte also catches a change to saved state that has not yet
    // shown in a row.
    EXPECT_TRUE(slurp(dir / "recorded.poko") == slurp(dir / "plain.poko"));
    EXPECT_EQ(slurp(dir / "recorded.txt"), slurp(dir / "plain.txt"));
    // The drawing made before the first day adds no frame: 40 days give 40.
    EXPECT_EQ(::test::decodeGif(slurp(dir / "r.gif")).frames.size(), 40u);
}

TEST_F(PokosimGif, TheMiniBoardRecordsItsOwnField) {
    const Result r = run("--seed 2 --days 5 --gif-board mini --gif " + (dir / "m.gif").string());
    ASSERT_EQ(r.status, 0) << r.err;
    const ::test::DecodedGif gif = ::test::decodeGif(slurp(dir / "m.gif"));
    // Cells are 5 pixels here instead of 17, with the same 5 extra: 180 by 130.
    EXPECT_EQ(gif.width, 35 * 5 + 5);
    EXPECT_EQ(gif.height, 25 * 5 + 5);
    ASSERT_EQ(gif.frames.size(), 5u);
    // One second a frame, twice the standard board's 50 for an ordinary day.
    EXPECT_EQ(gif.frames[0].delayCs, 100) << "the mini board's pace";
}

}  // namespace
}  // namespace pokosim
