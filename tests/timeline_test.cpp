// A run's past: every day comes back byte for byte, across strikes, the wrap of the day count,
// changes made between days and clock seeds, and the past stays within its bytes.
#include "play/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cassert>
#include <random>
#include <string>
#include <vector>

#include "play/headless.h"
#include "sim/savedworld.h"

namespace poko::test {
namespace {

// A run as the game and pokosim play it, with its past kept and every day's bytes written down.
struct KeptRun {
    // The bound applies to past alone; days keeps the bytes of the whole run for comparison.
    explicit KeptRun(std::size_t maxBytes = Timeline::kMaxBytes) : past(maxBytes) {}

    // 30 turtles placed at random from `placement`, the stream seeded (or on the clock).
    void place(std::uint32_t placement, std::optional<std::uint32_t> seed, bool meteor,
               std::int32_t firstDay) {
        condDefault(world);
        mtrReset(world);
        if (seed) world.rng.useSeed(*seed);
        world.MeteorOn = meteor ? 1 : 0;
        // A generator of its own, so that choosing cells takes no draws from the world's stream.
        std::mt19937 pick(placement);
        for (int placed = 0; placed < 30;) {
            const int x = static_cast<int>(pick() % kAreaW), y = static_cast<int>(pick() % kAreaH);
            // An occupied cell is passed over without counting, so the loop goes on until thirty
            // are placed.
            if (world.World(x, y) & cell::kOccupied) continue;
            // The last argument runs 1, 2, 3, 1 and so on, ten of each, and the same expression
            // counts the turtle.
            mtrPlace(world, host, x, y, 1 + placed++ % 3);
        }
        // A run that starts late in the count: the graph's window where that day's would be.
        world.DayCount = world.GraphOrigin = firstDay;
        // The graph's origin is set to firstDay, which must therefore be a multiple of 50. Callers
        // starting at kLastDay + 1 - 300 rely on kLastDay + 1 being one too.
        assert(firstDay % 50 == 0);
        SavedWorld start;
        start.world = world;
        start.placing = firstDay == 0;
        // The start becomes index 0 in past and in days alike. Each later day adds one to both, so
        // an index means the same day in either.
        past.begin(start);
        days.push_back(encodeWorld(start));
    }
    void day() {
        strikes += host.advance(world) ? 1 : 0;
        // Must follow advance: the past is given the world as the day left it, with the strike
        // still pending. The bytes written below are made from the same pair.
        past.reached(world, host.pending());
        SavedWorld now;
        now.world = world;
        now.strike = host.pending();
        days.push_back(encodeWorld(now));
    }
    void changeConditions(int red) {
        setConditions(world, 2, red, red, red, red);
        world.MutationOn = 1 - world.MutationOn;
        // Told after the change and before the next day. The bytes in days are not rewritten, so
        // the day just reached must come back with the conditions it had when reached, and the new
        // ones show from the day after.
        past.changed(world, false);
    }
    void cancelStrike() {
        // An empty strike replaces the one under way. As with conditions, the day already written
        // down keeps its pending strike.
        host.resume({});
        past.changed(world, true);
    }

    WorldState world;
    HeadlessHost host;
    Timeline past;
    std::vector<std::string> days;  // the bytes of each day as the run reached it
    int strikes = 0;
};

// Two saved worlds' bytes, told apart by where they first differ.
testing::AssertionResult sameWorld(const SavedWorld& got, const std::string& want) {
    const std::string bytes = encodeWorld(got);
    if (bytes == want) return testing::AssertionSuccess();
    // Given both ends, mismatch stops at the shorter string, so if one is a prefix of the other
    // the offset is the shorter length.
    const auto [a, b] = std::mismatch(bytes.begin(), bytes.end(), want.begin(), want.end());
    return testing::AssertionFailure()
           << "the bytes differ first at offset " << (a - bytes.begin()) << " of " << bytes.size();
}

struct Case {
    const char* name;
    std::optional<std::uint32_t> seed;  // none: the clock's seeds
    bool meteor;
    std::int32_t firstDay;
    int days;
    int changeEvery;  // conditions changed every so many days; 0 never
    bool cancelStrikes;
};

TEST(TimelineTest, EveryDayComesBackExactly) {
    const Case cases[] = {
        {"seeded, with strikes", 7, true, 0, 1500, 0, false},
        {"clock seeds, with strikes", std::nullopt, true, 0, 1200, 0, false},
        {"across the wrap of the day count", 11, true, kLastDay + 1 - 300, 700, 0, false},
        {"conditions changed between days", 3, true, 0, 900, 97, false},
        {"strikes cancelled", 5, true, 0, 1500, 0, true},
        {"clock seeds across the wrap, changed", std::nullopt, false, kLastDay + 1 - 50, 400, 31,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptRun run;
        run.place(1, c.seed, c.meteor, c.firstDay);
        int cancelled = 0;
        for (int d = 1; d <= c.days; ++d) {
            run.day();
            if (c.changeEvery && d % c.changeEvery == 0) run.changeConditions(d % 101);
            // Cancels partway through, at frame 3, so the past has to hold a strike that began but
            // did not run its course.
            if (c.cancelStrikes && run.host.striking() && run.host.strike().Frame == 3) {
                run.cancelStrike();
                ++cancelled;
            }
        }
        if (c.meteor) {
            // Without a strike the row would pass without testing what its name promises.
            EXPECT_GT(run.strikes, 0);
        }
        if (c.cancelStrikes) {
            EXPECT_GT(cancelled, 0);
        }
        ASSERT_EQ(run.past.last(), c.days);
        // Nothing may have been forgotten, or the loop from index 0 would ask for days that are
        // gone.
        ASSERT_EQ(run.past.first(), 0);
        for (std::int64_t i = 0; i <= c.days; ++i) {
            ASSERT_TRUE(sameWorld(run.past.at(i), run.days[static_cast<std::size_t>(i)]))
                << "day " << i;
            ASSERT_EQ(run.past.dayOf(i), run.past.at(i).world.DayCount);
        }
    }
}

TEST(TimelineTest, GoingBackAndRunningTheSameDaysAgainRepeatsThem) {
    for (const std::int32_t firstDay : {0, kLastDay + 1 - 400}) {
        SCOPED_TRACE(firstDay);
        KeptRun run;
        run.place(2, 19, true, firstDay);
        for (int d = 0; d < 1000; ++d) run.day();
        ASSERT_GT(run.strikes, 0);
        const std::vector<std::string> first = run.days;
        for (const std::int64_t back : {999, 500, 137, 0}) {
            // Taken before truncate and run on from below. World and pending strike must both be
            // put back, as the next day depends on each.
            const SavedWorld then = run.past.at(back);
            run.past.truncate(back);
            EXPECT_EQ(run.past.last(), back);
            run.world = then.world;
            run.host.resume(then.strike);
            // Keeps day back itself, hence the + 1; the rerun then appends from back + 1. From 999
            // one day is run again, from 0 all thousand.
            run.days.resize(static_cast<std::size_t>(back) + 1);
            for (std::int64_t d = back; d < 1000; ++d) run.day();
            ASSERT_EQ(run.days.size(), first.size());
            for (std::size_t d = 0; d < first.size(); ++d) {
                // Compared inside ASSERT_TRUE so that a failure names the day instead of printing
                // two worlds' bytes.
                ASSERT_TRUE(run.days[d] == first[d]) << "from day " << back << ", day " << d;
            }
        }
    }
}

TEST(TimelineTest, DaysAreFoundByTheirNumberAcrossTheWrap) {
    KeptRun run;
    // Starts 50 days before the wrap and runs 60: index 49 is kLastDay, 50 is day 0 and 60 is day
    // 10, the latest.
    run.place(4, 1, false, kLastDay + 1 - 50);
    for (int d = 0; d < 60; ++d) run.day();
    EXPECT_EQ(run.past.indexOfDay(kLastDay + 1 - 50), 0);
    EXPECT_EQ(run.past.indexOfDay(kLastDay), 49);
    EXPECT_EQ(run.past.indexOfDay(0), 50);
    EXPECT_EQ(run.past.indexOfDay(10), 60);
    EXPECT_EQ(run.past.indexOfDay(11), std::nullopt);             // not yet reached
    EXPECT_EQ(run.past.indexOfDay(kLastDay - 50), std::nullopt);  // before the start
    EXPECT_EQ(run.past.indexOfDay(-1), std::nullopt);
    EXPECT_EQ(run.past.indexOfDay(kLastDay + 1), std::nullopt);
}

TEST(TimelineTest, TheCensusOfPastDaysIsWhatTheGraphRecordedForThem) {
    KeptRun run;
    run.place(6, 23, true, 0);
    std::vector<std::array<int, kSeries>> recorded{historyValues(run.world)};
    for (int d = 0; d < 600; ++d) {
        run.day();
        recorded.push_back(historyValues(run.world));
        // Made after day 300's values are recorded, so the range 290 to 410 spans the change.
        if (d == 300) run.changeConditions(0);
    }
    for (const auto& [from, to] : {std::pair{0, 600}, {33, 33}, {290, 410}, {599, 600}}) {
        const auto census = run.past.census(from, to);
        // census includes both its ends, hence the + 1 on the end iterator; 33 to 33 gives one
        // day.
        EXPECT_EQ(census, std::vector(recorded.begin() + from, recorded.begin() + to + 1))
            << from << ".." << to;
    }
}

TEST(TimelineTest, ALongPastStaysWithinItsBytesAndComesBackExactly) {
    struct Bound {
        const char* name;
        std::size_t maxBytes;
        int days;
        int changeEvery;
        bool forgets;  // so small a bound that the oldest days are forgotten
    };
    // The first row must fit by wider spacing alone and still keep index 0. The second changes
    // conditions after each day under a smaller bound, so its oldest days have to go.
    const Bound bounds[] = {
        {"sparser with age", 2'000'000, 12'000, 0, false},
        {"oldest days forgotten", 800'000, 8'000, 1, true},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.name);
        KeptRun run(b.maxBytes);
        run.place(8, std::nullopt, true, 0);
        for (int d = 1; d <= b.days; ++d) {
            run.day();
            if (b.changeEvery && d % b.changeEvery == 0) run.changeConditions(d % 90);
            // Checked after each day, since a bound met only at the end could have been passed on
            // the way.
            ASSERT_LE(run.past.bytes(), b.maxBytes) << "day " << d;
        }
        if (!b.forgets) {
            EXPECT_GT(run.past.spacing(), Timeline::kFirstSpacing);
        }
        EXPECT_EQ(run.past.first() > 0, b.forgets);
        EXPECT_EQ(run.past.last(), b.days);
        // Forgetting days does not renumber the rest: index i still matches days[i] when first()
        // is above 0.
        for (std::int64_t i = run.past.first(); i <= b.days; i += 97) {
            ASSERT_TRUE(sameWorld(run.past.at(i), run.days[static_cast<std::size_t>(i)]))
                << "day " << i;
        }
        // Steps of 97 can miss the latest day, as from 0 they reach 11931 of 12000, so it is
        // checked by itself.
        EXPECT_TRUE(sameWorld(run.past.at(b.days), run.days.back()));
    }
}

}  // namespace
}  // namespace poko::test
