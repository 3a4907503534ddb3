// The census: counts, food, the History with its scrolling, the graph feed and grass growth.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sim/invariants.h"
#include "tests/world_fixture.h"

namespace poko::test {
namespace {

class CensusTest : public WorldTest {};

// All three stages count alike and the kDone bit makes no difference, so six turtles are found
// inside the area and the two in the margin are left out.
TEST_F(CensusTest, CountsEveryStageOfEachKindInsideTheArea) {
    s.World(0, 0) = cell::egg(1);
    s.World(34, 24) = cell::young(1);
    s.World(5, 5) = cell::adult(1) | cell::kDone;
    s.World(6, 5) = cell::adult(2);
    s.World(7, 5) = cell::egg(3);
    s.World(8, 5) = cell::young(3);
    s.World(35, 5) = cell::adult(2);  // outside the area: never counted
    s.World(-1, 5) = cell::adult(3);
    script({0.0f});
    mtrCensus(s, host);
    expectScriptUsed();  // day 0: the growth draw
    EXPECT_EQ(s.KindCount[1], 3);
    EXPECT_EQ(s.KindCount[2], 1);
    EXPECT_EQ(s.KindCount[3], 2);
    EXPECT_EQ(s.Population, 6);
    EXPECT_EQ(host.counts, 1);
    // The history stores halves, rounded down: 6 turtles give 3, and the kinds with 3, 1 and 2
    // turtles give 1, 0 and 1 in series 2 to 4. Series 1 holds the food.
    EXPECT_EQ(s.History[0][0], 3);
    EXPECT_EQ(s.History[2][0], 1);
    EXPECT_EQ(s.History[3][0], 0);
    EXPECT_EQ(s.History[4][0], 1);
    EXPECT_EQ(s.GrassGrowth, 3);
}

// Food is summed over the 35 * 25 = 875 cells: grass 235 gives 875 * 135 = 118125. The recorded
// values fit that sum divided by 450 and cut to a whole number, 262.5 becoming 262.
TEST_F(CensusTest, FoodIsTheGrassAboveOneHundred) {
    struct Case {
        int grass;
        float food;
        int recorded;
    };
    const Case cases[] = {{235, 118125.0f, 262}, {100, 0.0f, 0}, {210, 96250.0f, 213}};
    for (const Case& c : cases) {
        fillGrass(c.grass);
        s.Grass(36, 3) = 255;  // outside the area
        mtrCensus(s, host);
        EXPECT_EQ(s.FoodSum, c.food);
        EXPECT_EQ(s.History[1][0], c.recorded);
    }
}

// Random fields from bare to full, with every turtle byte and grass from the floor to the
// ceiling: the invariant check recounts the cells one by one, the food in single precision
// cell after cell, and must find what the census found.
TEST_F(CensusTest, CountsAndFoodMatchACellByCellRecountOnRandomFields) {
    // The fixed seed produces the same fields in each run, so a failing field number can be
    // reproduced.
    std::mt19937 pick(5);
    std::vector<std::uint8_t> bytes;
    for (int kind = 1; kind <= 3; ++kind)
        bytes.insert(bytes.end(), {cell::egg(kind), cell::young(kind), cell::adult(kind)});
    for (int field = 0; field < 30; ++field) {
        // The fill runs from 0, a bare field, to 10, where each draw of 0 to 9 is below it and the
        // field is full.
        const int fill = field % 11;  // tenths of the field holding a turtle
        // The margin is filled too, so a census that strayed outside the area would disagree with
        // the recount.
        for (int x = kGridMinX; x <= kGridMaxX; ++x) {
            for (int y = kGridMinY; y <= kGridMaxY; ++y) {
                const bool turtle = static_cast<int>(pick() % 10) < fill;
                s.World(x, y) = turtle ? bytes[pick() % bytes.size()] : 0;
                // 100 + 0..135 covers the range from 100 to 235; field 0 has 235 throughout, the
                // largest food sum.
                s.Grass(x, y) = static_cast<std::uint8_t>(field == 0 ? 235 : 100 + pick() % 136);
            }
        }
        s.DayCount = 1;
        mtrCensus(s, host);
        const Outcome recount = checkInvariants(s);
        EXPECT_TRUE(recount.ok()) << field << ": " << recount.message();
    }
}

// The growth fits 3 plus the whole part of six times the draw: 0.2 gives 3 + 1 = 4 and 0.5 gives
// 6. The largest float below 1 must still give 8, not 9.
TEST_F(CensusTest, GrowthIsDrawnAnewEveryTenthDay) {
    struct Case {
        int day;
        float draw;
        int growth;  // -1: not drawn, stays as it was
    };
    const Case cases[] = {{0, 0.0f, 3},   {10, 0.99999994f, 8}, {20, 0.5f, 6},
                          {11, 0.0f, -1}, {99990, 0.2f, 4},     {399, 0.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        s.DayCount = c.day;
        // For the late day the origin is moved along so that its column is 99990 - 99640 = 350,
        // within the history.
        s.GraphOrigin = c.day > 399 ? c.day - 350 : 0;
        // 1 is outside the drawn range of 3 to 8, so an untouched value cannot be mistaken for a
        // new draw.
        s.GrassGrowth = 1;
        script(c.growth < 0 ? std::vector<float>{} : std::vector<float>{c.draw});
        mtrCensus(s, host);
        expectScriptUsed();
        EXPECT_EQ(s.GrassGrowth, c.growth < 0 ? 1 : c.growth);
    }
}

TEST_F(CensusTest, HistoryScrollsByFiftyFromDay400) {
    // Each entry encodes its own series and column, so after the scroll a value tells where it
    // came from: 3050 is series 3, column 50.
    for (int j = 0; j < kHistoryColumns; ++j)
        for (int series = 0; series < kSeries; ++series)
            s.History[series][j] = static_cast<std::int16_t>(j + 1000 * series);
    s.World(3, 3) = cell::adult(2);
    s.World(4, 3) = cell::adult(2);

    s.DayCount = 399;
    mtrCensus(s, host);
    EXPECT_EQ(s.GraphOrigin, 0) << "no scroll before 400";
    EXPECT_EQ(s.History[3][399], 1);
    EXPECT_EQ(s.History[3][50], 3050);

    // Day 400 with origin 0 would need column 400, one past the last. The scroll drops the oldest
    // 50 columns and raises the origin to 50, so the day lands in column 350.
    s.DayCount = 400;
    mtrCensus(s, host);
    EXPECT_EQ(s.GraphOrigin, 50);
    EXPECT_EQ(s.History[3][0], 3050) << "old column 50 is now column 0";
    EXPECT_EQ(s.History[3][348], 3398);
    EXPECT_EQ(s.History[3][349], 1);  // day 399's value, moved along
    EXPECT_EQ(s.History[3][350], 1) << "day 400 is recorded in column 350";
    for (int j = 351; j < kHistoryColumns; ++j) EXPECT_EQ(s.History[3][j], 0) << j;

    // 449 - 50 = 399 is again the last column, so the next scroll comes at day 450.
    s.DayCount = 449;
    mtrCensus(s, host);
    EXPECT_EQ(s.GraphOrigin, 50);
    EXPECT_EQ(s.History[0][399], 1);
    s.DayCount = 450;
    mtrCensus(s, host);
    EXPECT_EQ(s.GraphOrigin, 100);
    EXPECT_EQ(s.History[0][349], 1);
    EXPECT_EQ(s.History[0][350], 1);
}

// Both values exceed 32767, the limit of a signed 16-bit number. Day 40000 is 400 past the origin
// and causes a scroll; day 40049 then falls in column 399.
TEST_F(CensusTest, GraphOriginPassesThe16BitRange) {
    s.DayCount = 40000;
    s.GraphOrigin = 39600;
    mtrCensus(s, host);
    EXPECT_EQ(s.GraphOrigin, 39650);
    s.DayCount = 40049;
    mtrCensus(s, host);
    EXPECT_EQ(s.History[0][399], 0);
}

TEST_F(CensusTest, EachCensusReportsItsColumnAndAScrollRestartsTheGraph) {
    for (int day : {0, 1, 5}) {
        s.DayCount = day;
        mtrCensus(s, host);
    }
    // The host is given the column, not the day; the two are equal only while the origin is 0.
    EXPECT_EQ(host.recorded, (std::vector<int>{0, 1, 5}));
    EXPECT_TRUE(host.restarts.empty());

    s.DayCount = 449;
    s.GraphOrigin = 50;
    mtrCensus(s, host);
    s.DayCount = 450;
    mtrCensus(s, host);
    // The restart comes before the column written after the scroll, with the new origin.
    EXPECT_EQ(host.restarts, std::vector<std::int32_t>{100});
    EXPECT_EQ(host.recorded, (std::vector<int>{0, 1, 5, 399, 350}));
}

TEST_F(CensusTest, PlacingAnAdultTakesACensus) {
    // No census is called here: placing a turtle must bring the counts and the history up to date
    // by itself.
    mtrPlace(s, host, 4, 7, 3);
    EXPECT_EQ(s.World(4, 7), cell::adult(3));
    EXPECT_EQ(s.KindCount[3], 1);
    EXPECT_EQ(s.History[4][0], 0) << "one turtle halves to 0";
    mtrPlace(s, host, 35, 7, 3);
    EXPECT_EQ(s.Population, 1) << "a turtle beside the area is not counted";
}

}  // namespace
}  // namespace poko::test
