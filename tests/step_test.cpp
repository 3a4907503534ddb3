// The daily step: moves, eggs, ageing, grass, the border, the day count and the meteor draw.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "tests/world_fixture.h"

namespace poko::test {
namespace {

class StepTest : public WorldTest {
  protected:
    StepTest() { s.GrassGrowth = 0; }
    void expectNoDoneBits() {
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y)
                ASSERT_EQ(s.World(x, y) & cell::kDone, 0) << x << "," << y;
    }
};

// Draws of a lone blue adult's decision: turn, r1, r, [heading], r2, r3, r4, r5, r6.
std::vector<float> lone(float turn, std::optional<float> heading, float r3) {
    std::vector<float> v{turn, 0.0f, heading ? 0.8f : 0.0f};
    if (heading) v.push_back(*heading);
    v.insert(v.end(), {0.99f, r3, 0.99f, 0.99f, 0.0f});
    return v;
}

TEST_F(StepTest, LoneAdultMovesLaysAndEats) {
    struct Case {
        const char* what;
        std::vector<float> draws;  // the decision, then the egg's mutation draw(s), then the meteor
        int toX, toY;
        std::uint8_t left;  // what stays in (10, 10)
        int grassThere;     // grass of the new cell: eaten only when the scan meets it again
    };
    auto with = [](std::vector<float> v, std::initializer_list<float> tail) {
        v.insert(v.end(), tail);
        return v;
    };
    const Case cases[] = {
        {"down, lays", with(lone(0.6f, {}, 0.1f), {0.5f, 0.5f}), 10, 11, cell::egg(1), 194},
        {"left, no egg", with(lone(0.2f, {}, 0.9f), {0.5f}), 9, 10, 0, 210},
        {"up-right (random)", with(lone(0.6f, 0.4f, 0.9f), {0.5f}), 11, 9, 0, 194},
        {"up (random)", with(lone(0.6f, 0.5f, 0.9f), {0.5f}), 10, 9, 0, 210},
        {"down, egg mutates to yellow", with(lone(0.6f, {}, 0.1f), {0.003f, 0.7f, 0.5f}), 10, 11,
         cell::egg(3), 194},
        {"down, egg redrawn as its own kind", with(lone(0.6f, {}, 0.1f), {0.0f, 0.1f, 0.5f}), 10,
         11, cell::egg(1), 194},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mtrReset(s);
        s.GrassGrowth = 0;
        s.World(10, 10) = cell::adult(1);
        script(c.draws);
        mtrStep(s, host);
        expectScriptUsed();
        EXPECT_EQ(s.DayCount, 1);
        EXPECT_EQ(s.World(c.toX, c.toY), cell::adult(1));
        EXPECT_EQ(s.World(10, 10), c.left);
        EXPECT_EQ(s.Grass(c.toX, c.toY), c.grassThere);
        EXPECT_EQ(s.Grass(10, 10), 210);
        EXPECT_EQ(s.Population, c.left ? 2 : 1);
        expectNoDoneBits();
    }
}

TEST_F(StepTest, MutationSwitchedOffKeepsTheKindAndDrawsOnce) {
    s.MutationOn = 0;
    s.World(10, 10) = cell::adult(1);
    auto draws = lone(0.6f, {}, 0.1f);
    draws.insert(draws.end(), {0.001f, 0.5f});  // mutation draw, then the meteor draw
    script(draws);
    mtrStep(s, host);
    expectScriptUsed();
    EXPECT_EQ(s.World(10, 10), cell::egg(1));
}

// A turn takes its draws from the stream's block unchecked when kTurnDraws of them are ready
// there: a turn that drew more would read past the block, and a larger kTurnDraws would leave
// the fast path for nothing.
TEST_F(StepTest, TheLongestTurnDrawsKTurnDraws) {
    // Every draw a turn can make: a random heading, then an egg left behind that mutates.
    s.World(10, 10) = cell::adult(1);
    auto draws = lone(0.6f, 0.5f, 0.1f);
    draws.insert(draws.end(), {0.003f, 0.7f});
    script(draws);
    mtrAct(s, 10, 10);
    expectScriptUsed();
    EXPECT_EQ(s.World(10, 9) & ~cell::kDone, cell::adult(1));
    EXPECT_EQ(s.World(10, 10) & ~cell::kDone, cell::egg(3));
    EXPECT_EQ(draws.size(), kTurnDraws);
}

TEST_F(StepTest, NoTurnDrawsMoreThanKTurnDraws) {
    // A crowded field run for a while; each day every adult's turn is also taken on a copy, in
    // the step's order and from the stream's block as the step takes it, and its draws counted.
    std::mt19937 pick(3);
    for (int i = 0; i < 500; ++i) {
        const int x = static_cast<int>(pick() % kAreaW), y = static_cast<int>(pick() % kAreaH);
        if (s.World(x, y) == 0) mtrPlace(s, host, x, y, static_cast<int>(pick() % 3) + 1);
    }
    std::map<std::uint64_t, int> turns;  // draws of a turn: how many turns drew that many
    auto copy = std::make_unique<WorldState>();
    for (int day = 0; day < 400; ++day) {
        *copy = s;
        for (int x = 0; x < kAreaW; ++x) {
            for (int y = 0; y < kAreaH; ++y) {
                if (!cell::isFreshAdult(copy->World(x, y))) continue;
                const std::uint64_t before = copy->rng.draws();
                mtrAct(*copy, x, y);
                ++turns[copy->rng.draws() - before];
            }
        }
        mtrStep(s, host);
    }
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.rbegin()->first, kTurnDraws)
        << "turns by their draws: " << testing::PrintToString(turns);
}

TEST_F(StepTest, LoneAdultStatistics) {
    // Down and left 0.35 + 0.3 / 8 each, the six other neighbours 0.3 / 8; an egg in about
    // 0.78 * (1 - 0.011) of the steps.
    constexpr int kTrials = 20000;
    std::map<std::pair<int, int>, int> where;
    int eggs = 0;
    s.rng.useSeed(2024);
    for (int t = 0; t < kTrials; ++t) {
        mtrReset(s);
        s.DayCount = 0;
        s.World(10, 10) = cell::adult(1);
        mtrStep(s, host);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (s.World(10 + dx, 10 + dy) == cell::adult(1)) ++where[{dx, dy}];
        if (cell::isFreshEgg(s.World(10, 10))) ++eggs;
    }
    int total = 0;
    for (auto& [d, n] : where) {
        total += n;
        const bool favoured = d == std::pair{0, 1} || d == std::pair{-1, 0};
        EXPECT_NEAR(double(n) / kTrials, favoured ? 0.3875 : 0.0375, favoured ? 0.015 : 0.006)
            << d.first << "," << d.second;
    }
    EXPECT_EQ(where.count({0, 0}), 0u);
    EXPECT_EQ(total, kTrials);
    EXPECT_NEAR(double(eggs) / kTrials, 0.78 * 0.989, 0.015);
}

TEST_F(StepTest, AdultsOnTheBorderRingDie) {
    const std::pair<int, int> cells[] = {{0, 12}, {20, 24}, {34, 0}, {34, 24}};
    for (auto [x, y] : cells) s.World(x, y) = cell::adult(2);
    script({0.5f});  // only the meteor draw: a dying border adult decides nothing
    mtrStep(s, host);
    expectScriptUsed();
    for (auto [x, y] : cells) {
        EXPECT_EQ(s.World(x, y), 0);
        EXPECT_EQ(s.Grass(x, y), 210);
    }
    EXPECT_EQ(s.Population, 0);
}

TEST_F(StepTest, EggsHatchAndYoungGrowUp) {
    struct Case {
        int timer;  // left in the cell by an earlier egg
        std::vector<float> eggDraws;
        std::vector<std::uint8_t> bytes;  // the cell after each step
    };
    const Case cases[] = {
        {0, {0.9f, 0.9f, 0.7f}, {37, 37, 69, 69, 101}},  // hatches at timer 3 (3 > 2.8)
        {0, {0.2f}, {69, 69, 101}},                      // at once: 1 > 0.8
        {0, {0.99f, 0.99f, 0.99f, 0.99f}, {37, 37, 37, 69, 69, 101}},  // certain at 4
        {2, {0.74f}, {69, 69, 101}},                                   // leftover timer: 3 > 2.96
        {2, {0.76f, 0.99f}, {37, 69, 69, 101}},  // 3 > 3.04 fails; 4 always hatches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        mtrReset(s);
        s.World(5, 5) = cell::egg(2);
        s.StageTimer(5, 5) = static_cast<std::uint8_t>(c.timer);
        std::vector<float> draws;
        std::size_t eggDraw = 0;
        std::uint8_t b = cell::egg(2);
        for (std::size_t day = 0; day < c.bytes.size(); ++day) {
            if (cell::isFreshEgg(b)) draws.push_back(c.eggDraws.at(eggDraw++));
            draws.push_back(0.5f);  // meteor
            b = c.bytes[day];
        }
        script(draws);
        for (std::uint8_t expected : c.bytes) {
            mtrStep(s, host);
            ASSERT_EQ(s.World(5, 5), expected) << "day " << s.DayCount;
        }
        expectScriptUsed();
        EXPECT_EQ(s.StageTimer(5, 5), 0);
    }
}

TEST_F(StepTest, GrassGrowsIsEatenAndStaysInRange) {
    // Red with aggressiveness and activity 1.0 bites 10 + 6 + 3 = 19. A young red down-right
    // points its heading at 2, and turn 1 keeps it in place.
    setConditions(s, 2, 100, 30, 100, 30);
    s.GrassGrowth = 3;
    fillGrass(104);
    s.Grass(0, 0) = 235;
    s.World(10, 10) = cell::adult(2);
    s.World(11, 11) = cell::young(2);
    script({0.6f, 0.0f, 0.5f});  // turn 1, r1, then the meteor draw
    mtrStep(s, host);
    expectScriptUsed();
    EXPECT_EQ(s.World(10, 10), cell::adult(2));
    EXPECT_EQ(s.Grass(10, 10), 100) << "104 + 3 - 19 = 88 is raised to 100";
    EXPECT_EQ(s.Grass(11, 11), 107);
    EXPECT_EQ(s.Grass(0, 0), 235) << "capped";
    EXPECT_EQ(s.Grass(20, 20), 107);
}

TEST_F(StepTest, BiteFollowsTheLastKindToAct) {
    // Blue moves right into the next column; a red acts lower in the same column before the
    // scan meets the blue again, so the blue eats a red's bite (17) instead of its own (16).
    s.World(10, 10) = cell::adult(1);
    s.World(10, 20) = cell::adult(2);
    std::vector<float> draws = lone(0.0f, 0.3f, 0.9f);  // heading Int(0.3 * 8 + 1) = 3
    draws.insert(draws.end(), {0.5f, 0.9f});            // red: turn 1, r1 > 0.6 stays put
    draws.push_back(0.5f);                              // meteor
    script(draws);
    mtrStep(s, host);
    expectScriptUsed();
    EXPECT_EQ(s.World(11, 10), cell::adult(1));
    EXPECT_EQ(s.Grass(11, 10), 193);
    EXPECT_EQ(s.Grass(10, 20), 193);
    EXPECT_EQ(s.Grass(10, 10), 210);

    // Before any adult acts the register is 0, whose conditions are all 0: a bite of 10.
    mtrReset(s);
    s.GrassGrowth = 0;
    s.World(0, 5) = cell::adult(3) | cell::kDone;  // already acted: not stepped, still eats
    script({0.5f});
    mtrStep(s, host);
    expectScriptUsed();
    EXPECT_EQ(s.Grass(0, 5), 200);
}

TEST_F(StepTest, EachCellIsBittenAsTheScanPassedIt) {
    // Column 5: a young that grows up is bitten where it stands, by the bite before any adult
    // acts (10); an egg that hatches is not. Column 10: a red that stays (bite 17), a yellow that
    // acted already, then a blue that moves down (bite 16): the yellow's cell, passed between
    // the two turns, is bitten by the red's bite, the blue's new cell by its own.
    s.World(5, 5) = cell::young(1);
    s.StageTimer(5, 5) = 1;
    s.World(5, 8) = cell::egg(1);
    s.StageTimer(5, 8) = 3;
    s.World(10, 10) = cell::adult(2);
    s.World(10, 15) = cell::adult(3) | cell::kDone;
    s.World(10, 20) = cell::adult(1);
    std::vector<float> draws{0.5f};                        // the egg hatches: 4 > 2
    draws.insert(draws.end(), {0.5f, 0.9f});               // red: turn 1, r1 above 0.6 and it stays
    const std::vector<float> blue = lone(0.6f, {}, 0.9f);  // down, no egg
    draws.insert(draws.end(), blue.begin(), blue.end());
    draws.push_back(0.5f);  // meteor
    script(draws);
    mtrStep(s, host);
    expectScriptUsed();
    EXPECT_EQ(s.World(5, 5), cell::adult(1));
    EXPECT_EQ(s.World(5, 8), cell::young(1));
    EXPECT_EQ(s.World(10, 21), cell::adult(1));
    const std::map<std::pair<int, int>, int> grass{
        {{5, 5}, 200},   {{5, 8}, 210},   {{10, 10}, 193}, {{10, 14}, 210},
        {{10, 15}, 193}, {{10, 20}, 210}, {{10, 21}, 194}, {{11, 15}, 210},
    };
    for (const auto& [at, value] : grass) {
        EXPECT_EQ(s.Grass(at.first, at.second), value) << at.first << "," << at.second;
    }
}

TEST_F(StepTest, StepDrawsThenCounts) {
    s.World(10, 10) = cell::adult(1);
    mtrStep(s, host);
    EXPECT_EQ(host.draws, 1);
    EXPECT_EQ(host.counts, 1);
    EXPECT_EQ(host.drawsBeforeCounts, 1) << "the census comes after the redraw";
    expectNoDoneBits();
}

TEST_F(StepTest, DayCountWrapsAndRestartsTheTrend) {
    s.DayCount = kLastDay;
    s.GraphOrigin = 99600;
    s.History[0][399] = 40;
    s.History[2][10] = 7;
    s.World(10, 10) = cell::adult(1);
    s.World(12, 12) = cell::adult(2);
    mtrStep(s, host);
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(s.GraphOrigin, 0);
    ASSERT_EQ(host.restarts.size(), 1u);
    EXPECT_EQ(host.restarts[0], 0);
    EXPECT_EQ(s.History[0][399], 0);
    EXPECT_EQ(s.History[2][10], 0);
    EXPECT_EQ(s.History[0][0], s.Population / 2);
    EXPECT_EQ(host.recorded, std::vector<int>{0}) << "the census writes column 0 after the restart";
    mtrStep(s, host);
    EXPECT_EQ(host.recorded, (std::vector<int>{0, 1})) << "day 1 of the new trend is column 1";
}

TEST_F(StepTest, MeteorDrawIsMadeEveryDayButStrikesOnlyAfterDay120) {
    struct Case {
        int dayBefore;
        std::uint8_t meteorOn;
        float draw;
        bool strikes;
    };
    const Case cases[] = {
        {119, 1, 0.0f, false},   {120, 1, 0.0f, true},  {120, 1, 0.0099f, true},
        {120, 1, 0.01f, false},  {120, 0, 0.0f, false}, {5000, 0, 0.0f, false},
        {5000, 1, 0.005f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dayBefore << " " << int(c.meteorOn) << " " << c.draw);
        mtrReset(s);
        host.strikes = 0;
        s.DayCount = c.dayBefore;
        s.GraphOrigin = std::max(0, c.dayBefore - 350);
        s.MeteorOn = c.meteorOn;
        std::vector<float> draws;
        if ((c.dayBefore + 1) % 10 == 0) draws.push_back(0.5f);  // the census's growth draw
        draws.push_back(c.draw);
        script(draws);
        mtrStep(s, host);
        expectScriptUsed();
        EXPECT_EQ(host.strikes, c.strikes ? 1 : 0);
    }
}

}  // namespace
}  // namespace poko::test
