// The state record: cell bytes, grids, defaults, reset and the random source.
#include <gtest/gtest.h>

#include <random>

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
    s.SelKind = 3;
    s.GraphOrigin = 150;
    s.GraphDrawnTo = 77;
    s.GrassGrowth = 6;
    s.Placing = false;
    s.RunStarted = true;
    s.GraphOpen = true;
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
    EXPECT_EQ(s.SelKind, 1);
    EXPECT_EQ(s.GraphOrigin, 0);
    EXPECT_EQ(s.GraphDrawnTo, 77);
    EXPECT_EQ(s.GrassGrowth, 6);
    EXPECT_TRUE(s.Placing);
    EXPECT_FALSE(s.RunStarted);
    EXPECT_FALSE(s.GraphOpen);
    for (const auto& series : s.History)
        for (auto v : series) ASSERT_EQ(v, 0);
}

TEST(GridDeathTest, AccessOutsideTheGridIsCaught) {
#ifdef NDEBUG
    GTEST_SKIP() << "grid bounds are asserted in debug and sanitizer builds";
#else
    auto s = std::make_unique<State>();
    s->World(-5, -5) = 1;
    s->Grass(40, 30) = 1;
    EXPECT_DEATH(s->World(41, 0) = 1, "inGrid");
    EXPECT_DEATH(s->StageTimer(0, -6) = 1, "inGrid");
#endif
}

TEST(Random, SeededStreamIsTheStandardTwisterInSinglePrecision) {
    Rng rng;
    rng.useSeed(5489);  // the twister's default seed: its 10000th output is a published value
    float last = 0;
    for (int i = 0; i < 10000; ++i) last = rng.rnd();
    EXPECT_EQ(last, static_cast<float>(4123659995u >> 8) / 16777216.0f);
    // Reseeding leaves a seeded stream running on.
    Rng a, b;
    a.useSeed(7);
    b.useSeed(7);
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0) a.reseed();
        ASSERT_EQ(a.rnd(), b.rnd());
    }
}

TEST(Random, ARestoredStreamContinuesTheSameDraws) {
    for (const bool seeded : {true, false}) {
        for (const int drawn : {0, 1, 623, 624, 625, 1500}) {
            SCOPED_TRACE(std::to_string(drawn) + (seeded ? " seeded" : " clock"));
            Rng original;
            if (seeded) original.useSeed(99);
            for (int i = 0; i < drawn; ++i) original.rnd();
            Rng restored;
            restored.useSeed(1);
            restored.restoreState(original.saveState());
            EXPECT_EQ(restored.seeded(), seeded);
            for (int i = 0; i < 1300; ++i) ASSERT_EQ(restored.rnd(), original.rnd()) << i;
        }
    }
}

TEST(Random, SavedStateIsTheTwistersStandardBlockAndPosition) {
    // The block as seeding leaves it, worked out by the published recurrence; nothing drawn yet.
    Rng::StreamState state;
    state.words[0] = 5489;
    for (std::uint32_t i = 1; i < 624; ++i) {
        const std::uint32_t prev = state.words[i - 1];
        state.words[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    state.position = 624;
    state.seeded = true;
    Rng seeded;
    seeded.useSeed(5489);
    const Rng::StreamState saved = seeded.saveState();
    EXPECT_EQ(saved.words, state.words);
    EXPECT_EQ(saved.position, 624u);

    Rng restored;
    restored.restoreState(state);
    EXPECT_TRUE(restored.seeded());
    for (int i = 0; i < 624; ++i) ASSERT_EQ(restored.rnd(), seeded.rnd()) << i;
    // The next draw twists a fresh block and tempers its first word.
    EXPECT_EQ(seeded.saveState().position, 624u);
    seeded.rnd();
    EXPECT_EQ(seeded.saveState().position, 1u);
}

TEST(Random, ValuesStayBelowOne) {
    Rng rng;
    rng.useSeed(1);
    for (int i = 0; i < 200000; ++i) {
        float r = rng.rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(Random, ScriptedNumbersComeFirst) {
    Rng rng, plain;
    rng.useSeed(3);
    plain.useSeed(3);
    rng.script({0.25f, 0.5f});
    EXPECT_EQ(rng.rnd(), 0.25f);
    EXPECT_EQ(rng.rnd(), 0.5f);
    EXPECT_EQ(rng.scriptLeft(), 0u);
    EXPECT_EQ(rng.rnd(), plain.rnd());
    EXPECT_EQ(rng.draws(), 3u);
}

}  // namespace
}  // namespace poko::test
