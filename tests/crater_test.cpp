// Where a meteor lands, the crater it leaves, and strikes played without a window.
#include <gtest/gtest.h>

#include "tests/world_fixture.h"

namespace poko::test {
namespace {

class CraterTest : public WorldTest {
  protected:
    void fillWithAdults() {
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y) s.World(x, y) = cell::adult(1 + (x + y) % 3);
    }
    // Every test draw of the crater returns `test`; every grass draw returns `grass`.
    std::vector<float> craterDraws(float test, float grass) {
        std::vector<float> v;
        for (int i = 0; i <= 9; ++i)
            for (int j = 0; j <= 9; ++j) {
                v.push_back(test);
                const bool line = i == 1 || i == 8 || j == 1 || j == 8;
                const bool core = i >= 2 && i <= 7 && j >= 2 && j <= 7;
                if ((line && test > 0.5f) || core) v.push_back(grass);
            }
        return v;
    }
};

TEST_F(CraterTest, AimStaysInsideItsRange) {
    Strike strike;
    script({0.0f, 0.0f});
    meteoAim(s, strike);
    EXPECT_EQ(strike.Frame, 2);
    EXPECT_EQ(strike.HitX, 2);
    EXPECT_EQ(strike.HitY, 2);
    script({0.99999994f, 0.99999994f});
    meteoAim(s, strike);
    expectScriptUsed();
    EXPECT_EQ(strike.HitX, 24);
    EXPECT_EQ(strike.HitY, 14);
}

TEST_F(CraterTest, ShapeAtTheFarCorner) {
    const Strike strike{5, 24, 14};
    struct Case {
        float test;
        bool linesCleared;
    };
    for (const Case c : {Case{0.9f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.test);
        mtrReset(s);
        fillWithAdults();
        s.GrassGrowth = 7;
        script(craterDraws(c.test, 0.99999994f));
        meteoCrater(s, strike);
        expectScriptUsed();
        EXPECT_EQ(s.GrassGrowth, 0);
        for (int x = 0; x < kAreaW; ++x) {
            for (int y = 0; y < kAreaH; ++y) {
                const int i = x - 23, j = y - 13;
                const bool core = i >= 2 && i <= 7 && j >= 2 && j <= 7;
                const bool line =
                    i >= 0 && i <= 9 && j >= 0 && j <= 9 && (i == 1 || i == 8 || j == 1 || j == 8);
                SCOPED_TRACE(testing::Message() << x << "," << y);
                if (core) {
                    ASSERT_EQ(s.World(x, y), 0);
                    ASSERT_EQ(s.Grass(x, y), 109);
                } else if (line && c.linesCleared) {
                    ASSERT_EQ(s.World(x, y), 0);
                    ASSERT_EQ(s.Grass(x, y), 109);
                } else {
                    ASSERT_NE(s.World(x, y), 0);
                    ASSERT_EQ(s.Grass(x, y), 210);
                }
            }
        }
        // The hash sign reaches column 32 and row 22; the corners of the square never change.
        EXPECT_EQ(s.World(32, 14) == 0, c.linesCleared);
        EXPECT_EQ(s.World(32, 21) == 0, c.linesCleared);
        EXPECT_EQ(s.World(24, 22) == 0, c.linesCleared);
        EXPECT_EQ(s.World(31, 22) == 0, c.linesCleared);
        EXPECT_NE(s.World(23, 13), 0);
        EXPECT_NE(s.World(32, 22), 0);
        EXPECT_EQ(s.World(23, 14) == 0, c.linesCleared);
    }
}

TEST_F(CraterTest, LowGrassOfTheCraterIsRaisedByTheNextStep) {
    mtrReset(s);
    const Strike strike{5, 10, 5};
    script(craterDraws(0.9f, 0.0f));
    meteoCrater(s, strike);
    EXPECT_EQ(s.Grass(10, 5), 90);   // a line cell at the lowest draw
    EXPECT_EQ(s.Grass(12, 8), 100);  // a core cell
    mtrStep(s, host);
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) ASSERT_GE(s.Grass(x, y), 100);
}

class HeadlessStrikeTest : public WorldTest {
  protected:
    HeadlessStrikeTest() { s.DayCount = 200; }  // an empty field: one draw a day, two on tenth days
    std::vector<float> dayDraws(int day, float meteor) {
        std::vector<float> v;
        if (day % 10 == 0) v.push_back(0.5f);
        v.push_back(meteor);
        return v;
    }
    HeadlessHost headless;
};

TEST_F(HeadlessStrikeTest, StrikeTakesTwoImpactStepsThenBlastsTheCrater) {
    // Day 201 starts a strike (meteor draw 0, then HitX and HitY); days 202 and 203 are its
    // impact steps and draw the 1 % chance too, without starting another; the crater comes
    // before day 204's step.
    std::vector<float> draws = dayDraws(201, 0.0f);
    draws.insert(draws.end(), {0.5f, 0.5f});  // HitX = 13, HitY = 8
    for (int day : {202, 203}) {
        auto d = dayDraws(day, 0.0f);
        draws.insert(draws.end(), d.begin(), d.end());
    }
    for (int i = 0; i <= 9; ++i) {
        for (int j = 0; j <= 9; ++j) {
            draws.push_back(0.1f);  // no line cell is cleared
            if (i >= 2 && i <= 7 && j >= 2 && j <= 7) draws.push_back(0.0f);  // core grass 100
        }
    }
    auto d204 = dayDraws(204, 0.5f);
    draws.insert(draws.end(), d204.begin(), d204.end());
    s.GrassGrowth = 5;
    script(draws);

    EXPECT_TRUE(headless.advance(s));
    EXPECT_EQ(s.DayCount, 201);
    EXPECT_TRUE(headless.striking());
    EXPECT_EQ(headless.strike().HitX, 13);
    EXPECT_EQ(headless.strike().HitY, 8);
    EXPECT_FALSE(headless.advance(s));
    EXPECT_EQ(headless.strike().Frame, 3);
    EXPECT_FALSE(headless.advance(s));
    EXPECT_EQ(headless.strike().Frame, 4);
    EXPECT_EQ(s.DayCount, 203);
    EXPECT_EQ(s.GrassGrowth, 5);
    s.World(15, 10) = cell::young(2);  // stands in the coming crater's core
    EXPECT_FALSE(headless.advance(s));
    expectScriptUsed();
    EXPECT_EQ(s.DayCount, 204) << "three days from the step that started it";
    EXPECT_FALSE(headless.striking());
    EXPECT_EQ(s.World(15, 10), 0);
    EXPECT_EQ(s.Grass(15, 10), 100);
    EXPECT_EQ(s.Grass(12, 7), s.Grass(0, 0)) << "a corner of the square is never touched";
    EXPECT_EQ(s.GrassGrowth, 0);
}

TEST_F(HeadlessStrikeTest, NoStrikeWhenSwitchedOffOrTooEarly) {
    s.MeteorOn = 0;
    for (int i = 0; i < 2000; ++i) ASSERT_FALSE(headless.advance(s));
    mtrReset(s);
    s.MeteorOn = 1;
    for (int i = 0; i < 120; ++i) {
        // Every meteor draw hits (and tenth days draw their growth first).
        const bool tenth = (s.DayCount + 1) % 10 == 0;
        script(tenth ? std::vector<float>{0.0f, 0.0f} : std::vector<float>{0.0f});
        ASSERT_FALSE(headless.advance(s)) << s.DayCount;
    }
    script({0.0f, 0.5f, 0.5f});
    EXPECT_TRUE(headless.advance(s));
    EXPECT_EQ(s.DayCount, 121);
}

}  // namespace
}  // namespace poko::test
