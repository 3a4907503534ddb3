// The state record: cell bytes, grids, defaults and reset.
#include <gtest/gtest.h>

#include "tests/world_fixture.h"

namespace poko::test {
namespace {

TEST(CellByte, TestsOnTheNineTurtleValues) {
    struct Case {
        std::uint8_t byte;
        int kind;
        bool egg, young, adult;
    };
    const Case cases[] = {
        {35, 1, true, false, false}, {67, 1, false, true, false}, {99, 1, false, false, true},
        {37, 2, true, false, false}, {69, 2, false, true, false}, {101, 2, false, false, true},
        {41, 3, true, false, false}, {73, 3, false, true, false}, {105, 3, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(cell::kindOf(c.byte), c.kind);
        EXPECT_EQ(cell::isFreshEgg(c.byte), c.egg);
        EXPECT_EQ(cell::isFreshYoung(c.byte), c.young);
        EXPECT_EQ(cell::isFreshAdult(c.byte), c.adult);
        EXPECT_EQ(cell::isAdult(c.byte), c.adult);
        EXPECT_EQ(cell::isNonEgg(c.byte), !c.egg);
        // The done bit hides a turtle from the "has not acted / aged" tests only.
        const std::uint8_t done = c.byte | cell::kDone;
        EXPECT_FALSE(cell::isFreshEgg(done) || cell::isFreshYoung(done) ||
                     cell::isFreshAdult(done));
        EXPECT_EQ(cell::isAdult(done), c.adult);
        EXPECT_EQ(cell::isNonEgg(done), !c.egg);
        EXPECT_EQ(cell::kindOf(done), c.kind);
        EXPECT_TRUE(cell::sameKindStage(done, c.byte));
        // Advancing a stage is adding 0x20.
        if (!c.adult) {
            EXPECT_EQ(cell::kindOf(static_cast<std::uint8_t>(c.byte + cell::kStep)), c.kind);
        }
    }
    EXPECT_EQ(cell::adult(1), 99);
    EXPECT_EQ(cell::adult(2), 101);
    EXPECT_EQ(cell::adult(3), 105);
    EXPECT_EQ(cell::kindOf(0), 0);
    EXPECT_FALSE(cell::sameKindStage(99, 101));
    EXPECT_FALSE(cell::sameKindStage(99, 67));
}

TEST_F(WorldTest, DefaultConditions) {
    const float at[] = {0, 0.6f, 1.0f, 0.5f}, gr[] = {0, 0.5f, 0.3f, 1.0f};
    const float mv[] = {0, 1.0f, 0.5f, 0.4f}, bir[] = {0, 0.7f, 0.3f, 0.6f};
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(s.prmAt[k], at[k]);
        EXPECT_EQ(s.prmGr[k], gr[k]);
        EXPECT_EQ(s.prmMv[k], mv[k]);
        EXPECT_EQ(s.prmBir[k], bir[k]);
    }
    EXPECT_EQ(s.MutationOn, 1);
    EXPECT_EQ(s.MeteorOn, 1);
    // A percentage from the condition window gives the same float as the default literal.
    EXPECT_EQ(conditionFromPercent(60), 0.6f);
    EXPECT_EQ(conditionFromPercent(30), 0.3f);
    EXPECT_EQ(conditionFromPercent(70), 0.7f);
}

TEST_F(WorldTest, ResetEmptiesTheFieldAndTheTrend) {
    s.World(10, 10) = 99;
    s.World(36, 5) = 99;  // beyond the right edge, inside the cleared band
    s.World(-1, 5) = 99;  // left margin: the reset leaves it
    s.World(38, 5) = 99;  // past the cleared band
    s.StageTimer(10, 10) = 3;
    s.Grass(3, 3) = 120;
    s.DayCount = 555;
    s.GraphOrigin = 150;
    s.GrassGrowth = 6;
    s.History[4][400] = 9;
    s.History[0][0] = 3;

    mtrReset(s);

    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            ASSERT_EQ(s.World(x, y), 0) << x << "," << y;
            ASSERT_EQ(s.Grass(x, y), 210) << x << "," << y;
        }
    }
    EXPECT_EQ(s.World(36, 5), 0);
    EXPECT_EQ(s.World(-1, 5), 99);
    EXPECT_EQ(s.World(38, 5), 99);
    EXPECT_EQ(s.Grass(37, 27), 210);
    EXPECT_EQ(s.StageTimer(10, 10), 3);  // the timer belongs to the cell and survives
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(s.GraphOrigin, 0);
    EXPECT_EQ(s.GrassGrowth, 6);
    for (const auto& series : s.History)
        for (auto v : series) ASSERT_EQ(v, 0);
}

TEST(GridDeathTest, AccessOutsideTheGridIsCaught) {
#ifdef NDEBUG
    GTEST_SKIP() << "grid bounds are asserted in debug and sanitizer builds";
#else
    auto s = std::make_unique<WorldState>();
    s->World(-5, -5) = 1;
    s->Grass(40, 30) = 1;
    EXPECT_DEATH(s->World(41, 0) = 1, "inGrid");
    EXPECT_DEATH(s->StageTimer(0, -6) = 1, "inGrid");
#endif
}

}  // namespace
}  // namespace poko::test
