// One adult's survey, heading and decision, with scripted draws so that each path is forced.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "tests/world_fixture.h"

namespace poko::test {
namespace {

TEST(Heading, EightSectorsFromTheCentreOfTheNeighbours) {
    struct Case {
        int dx, dy;
        int heading;
    };
    const Case cases[] = {
        {3, -5, 4}, {-3, -5, 6}, {1, 0, 3},   {2, 5, 2},   {1, 3, 1},  {0, 0, 0},
        {0, -2, 5}, {0, 3, 1},   {1, -3, 5},  {-1, -3, 5}, {-1, 3, 1}, {-2, 0, 7},
        {-1, 1, 8}, {-1, -1, 6}, {1, 1, 2},   {1, -1, 4},  // diagonals
        {2, -1, 3}, {-3, 2, 7},                            // the quotient truncates toward zero: 0
        {1, -2, 4}, {1, 2, 2},   {-1, -2, 6}, {-1, 2, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mtrHeading(c.dx, c.dy), c.heading) << c.dx << "," << c.dy;
    }
}

class DecideTest : public WorldTest {
  protected:
    // The draws of one decision, in the order they are made. Defaults: turn = 1, no early
    // return, no random heading, no flee, no egg, no attack, egg kept, no death by chance.
    struct Draws {
        float turn = 0.6f;
        float r1 = 0.0f;
        float r = 0.0f;
        std::optional<float> heading;  // only drawn when r > 0.7
        float r2 = 0.99f;
        float r3 = 0.99f;
        float r4 = 0.99f;
        float r5 = 0.99f;
        float r6 = 0.0f;
        std::vector<float> list() const {
            std::vector<float> v{turn, r1, r};
            if (heading) v.push_back(*heading);
            v.insert(v.end(), {r2, r3, r4, r5, r6});
            return v;
        }
    };

    // Marks the adult at (x, y) as acting, surveys, then decides with the given draws; what
    // the turn found and decided is left in `turn`.
    int decide(int x, int y, std::optional<int> heading, std::vector<float> draws) {
        s.World(x, y) |= cell::kDone;
        turn = AdultTurn{};
        mtrSurvey(s, x, y, turn);
        const int h = heading ? *heading : mtrHeading(turn.sumDx, turn.sumDy);
        script(std::move(draws));
        const int result = mtrDecide(s, x, y, h, turn);
        expectScriptUsed();
        return result;
    }

    AdultTurn turn;
};

TEST_F(DecideTest, SurveyCountsYoungAndAdultsButNotEggs) {
    s.World(10, 10) = cell::adult(1);
    s.World(11, 12) = cell::young(1);               // counts as a turtle, not as a companion
    s.World(8, 9) = cell::adult(2);                 // another kind
    s.World(10, 11) = cell::egg(1);                 // eggs count in neither
    s.World(12, 8) = cell::adult(1) | cell::kDone;  // a companion that has already acted
    s.World(13, 10) = cell::adult(1);               // three columns away: unseen
    s.World(10, 10) |= cell::kDone;
    mtrSurvey(s, 10, 10, turn);
    EXPECT_EQ(turn.near, 4);
    EXPECT_EQ(turn.same, 2);
    EXPECT_EQ(turn.sumDx, 1);
    EXPECT_EQ(turn.sumDy, -1);
}

// Crowded random fields, every byte a cell can hold (margins and the rows past the area
// included): the survey's counts and sums are those of the 25 cells, one by one.
TEST_F(DecideTest, SurveyMatchesACellByCellCountOnCrowdedFields) {
    std::mt19937 pick(17);
    std::vector<std::uint8_t> bytes{0};
    for (int kind = 1; kind <= 3; ++kind) {
        for (std::uint8_t b : {cell::egg(kind), cell::young(kind), cell::adult(kind)}) {
            bytes.push_back(b);
            bytes.push_back(b | cell::kDone);
        }
    }
    for (int field = 0; field < 40; ++field) {
        for (int x = kGridMinX; x <= kGridMaxX; ++x)
            for (int y = kGridMinY; y <= kGridMaxY; ++y)
                s.World(x, y) = bytes[pick() % bytes.size()];
        for (int x = 1; x <= kAreaW - 2; ++x) {
            for (int y = 1; y <= kAreaH - 2; ++y) {
                s.World(x, y) = cell::adult(1 + static_cast<int>(pick() % 3));
                int near = 0, same = 0, sumDx = 0, sumDy = 0;
                for (int dx = -2; dx <= 2; ++dx) {
                    for (int dy = -2; dy <= 2; ++dy) {
                        const std::uint8_t c = s.World(x + dx, y + dy);
                        if (cell::isNonEgg(c)) {
                            ++near;
                            sumDx += dx;
                            sumDy += dy;
                        }
                        same += cell::sameKindStage(c, s.World(x, y));
                    }
                }
                const int heading = mtrSurvey(s, x, y, turn);
                ASSERT_EQ(turn.near, near) << x << "," << y;
                ASSERT_EQ(turn.same, same) << x << "," << y;
                ASSERT_EQ(turn.sumDx, sumDx) << x << "," << y;
                ASSERT_EQ(turn.sumDy, sumDy) << x << "," << y;
                ASSERT_EQ(heading, mtrHeading(turn.sumDx, turn.sumDy));
            }
        }
    }
}

TEST_F(DecideTest, SurveyNearTheCornerSeesTheMargin) {
    s.World(1, 1) = cell::adult(3) | cell::kDone;
    s.World(-1, -1) = cell::adult(3);
    mtrSurvey(s, 1, 1, turn);
    EXPECT_EQ(turn.near, 2);
    EXPECT_EQ(turn.same, 2);
    EXPECT_EQ(turn.sumDx, -2);
    EXPECT_EQ(turn.sumDy, -2);
}

TEST_F(DecideTest, LoneAdultMoves) {
    struct Case {
        const char* what;
        Draws draws;
        int result;
        int blocked;
    };
    Draws left;
    left.turn = 0.4f;
    Draws right;
    right.r = 0.8f;
    right.heading = 0.3f;  // Int(0.3 * 8 + 1) = 3
    Draws nine;            // the largest draw names no neighbour: the try is used up
    nine.r = 0.8f;
    nine.heading = 0.99999994f;
    Draws nineLeft = nine;
    nineLeft.turn = 0.0f;
    const Case cases[] = {
        {"no heading, turn 1: down", Draws{}, 1, 0},
        {"no heading, turn 0: left", left, 7, 0},
        {"random heading 3", right, 3, 0},
        {"random heading 9, turn 1", nine, 2, 9},
        {"random heading 9, turn 0", nineLeft, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mtrReset(s);
        s.World(10, 10) = cell::adult(1);
        EXPECT_EQ(decide(10, 10, std::nullopt, c.draws.list()), c.result);
        EXPECT_EQ(turn.blocked, c.blocked);
        EXPECT_FALSE(turn.lay);
        EXPECT_FALSE(turn.die);
    }
}

TEST_F(DecideTest, EarlyReturnSkipsEverythingElse) {
    // Yellow's activity 0.4: with no heading it stays when r1 > 0.5.
    s.World(10, 10) = cell::adult(3);
    s.Grass(10, 10) = 50;  // would starve, but the early return decides nothing
    EXPECT_EQ(decide(10, 10, std::nullopt, {0.6f, 0.51f}), 0);
    EXPECT_FALSE(turn.die);
    EXPECT_EQ(s.rng.draws(), 2u);

    // At r1 = 0.5 it goes on and makes every draw.
    Draws on;
    on.r1 = 0.5f;
    EXPECT_EQ(decide(10, 10, std::nullopt, on.list()), 1);
    EXPECT_TRUE(turn.die);

    // Heading 2 with turn 1 always ends at once; with turn 0 it does not.
    s.Grass(10, 10) = 210;
    EXPECT_EQ(decide(10, 10, 2, {0.5f, 0.0f}), 0);
    Draws turn0;
    turn0.turn = 0.1f;
    EXPECT_EQ(decide(10, 10, 2, turn0.list()), 2);
}

TEST_F(DecideTest, BlockedHeadingTurnsOnce) {
    s.World(10, 10) = cell::adult(1);
    s.World(11, 10) = cell::egg(2);  // occupies without being seen by the survey
    Draws turn0;
    turn0.turn = 0.2f;
    EXPECT_EQ(decide(10, 10, 3, Draws{}.list()), 4);
    EXPECT_EQ(turn.blocked, 3);
    EXPECT_EQ(decide(10, 10, 3, turn0.list()), 2);
    EXPECT_EQ(turn.blocked, 3);

    s.World(11, 9) = cell::egg(2);  // both the heading and its turning neighbour
    EXPECT_EQ(decide(10, 10, 3, Draws{}.list()), 0);
    EXPECT_EQ(turn.blocked, 4);
}

TEST_F(DecideTest, FleeingTurnsTheHeadingAround) {
    // Twelve young of another kind round a blue adult: 13 turtles near, so it flees when
    // r2 < 1 - 0.5. Leave up-right free.
    s.World(10, 10) = cell::adult(1);
    int placed = 0;
    for (int dx = -2; dx <= 2 && placed < 12; ++dx)
        for (int dy = -2; dy <= 2 && placed < 12; ++dy)
            if ((dx || dy) && !(dx == 1 && dy == -1)) {
                s.World(10 + dx, 10 + dy) = cell::young(2);
                ++placed;
            }
    s.World(11, 9) = 0;
    Draws flee;
    flee.r2 = 0.49f;
    EXPECT_EQ(decide(10, 10, 7, flee.list()), 4);  // 7 + 4 = 11, names nothing; turn 1: 12 - 8 = 4
    EXPECT_EQ(turn.blocked, 11);
    flee.turn = 0.3f;
    EXPECT_EQ(decide(10, 10, 7, flee.list()), 0);  // turn 0: 10, fails as well
    EXPECT_EQ(turn.blocked, 10);
    Draws stay = flee;
    stay.r2 = 0.5f;
    stay.turn = 0.6f;
    EXPECT_EQ(decide(10, 10, 5, stay.list()), 0);  // up is taken and so is up-left (turn 0)
    EXPECT_EQ(turn.blocked, 6);
}

TEST_F(DecideTest, LayingNeedsTheDrawAndRichGrass) {
    // Blue alone: r3 < 0.7 + 0.3 * 0.4 - 0.04 = 0.78; r5 < 0.011 takes the egg back.
    struct Case {
        float r3;
        int grass;
        float r5;
        bool lays;
    };
    const Case cases[] = {
        {0.77f, 210, 0.99f, true}, {0.79f, 210, 0.99f, false},  {0.1f, 150, 0.99f, false},
        {0.1f, 151, 0.99f, true},  {0.1f, 210, 0.0105f, false}, {0.1f, 210, 0.012f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r3 << " " << c.grass << " " << c.r5);
        mtrReset(s);
        s.World(10, 10) = cell::adult(1);
        s.Grass(10, 10) = static_cast<std::uint8_t>(c.grass);
        Draws d;
        d.r3 = c.r3;
        d.r5 = c.r5;
        decide(10, 10, std::nullopt, d.list());
        EXPECT_EQ(turn.lay, c.lays);
    }
}

TEST_F(DecideTest, AttackReplacesTheBlockingNeighbour) {
    struct Case {
        std::uint8_t target;
        bool replaced;
    };
    const Case cases[] = {
        {cell::adult(2), true}, {cell::young(3), true},  {cell::egg(1), true},
        {cell::young(1), true}, {cell::adult(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.target));
        mtrReset(s);
        s.World(10, 10) = cell::adult(1);
        s.World(9, 9) = cell::adult(1);  // a companion makes 2 alike near
        s.World(11, 10) = c.target;      // right: blocked
        s.World(11, 9) = 0;              // up-right is free, yet the attacker stays
        Draws d;
        d.r3 = 0.1f;   // lays
        d.r4 = 0.59f;  // < 0.6
        EXPECT_EQ(decide(10, 10, 3, d.list()), 0);
        const std::uint8_t attacker = cell::adult(1) | cell::kDone;
        EXPECT_EQ(s.World(11, 10), c.replaced ? attacker : c.target);
        // The attacker's own cell becomes its egg, done bit set.
        EXPECT_EQ(s.World(10, 10), cell::egg(1) | cell::kDone);
    }
}

TEST_F(DecideTest, NoAttackWithoutACompanionOrABlockedTry) {
    Draws d;
    d.r4 = 0.0f;
    // Alone: 1 alike near.
    s.World(10, 10) = cell::adult(1);
    s.World(11, 10) = cell::egg(2);
    EXPECT_EQ(decide(10, 10, 3, d.list()), 4);
    EXPECT_EQ(s.World(11, 10), cell::egg(2));

    // With a companion but a free first try: BlockedDir stays 0.
    s.World(9, 9) = cell::adult(1);
    s.World(11, 10) = 0;
    EXPECT_EQ(decide(10, 10, 3, d.list()), 3);
    EXPECT_EQ(s.World(10, 10), cell::adult(1) | cell::kDone);
}

TEST_F(DecideTest, AttackOnAnOutOfRangeHeadingOnlyStopsTheMove) {
    // A fleeing adult whose heading became 11 finds the next try free but still "attacks":
    // nothing is replaced, it stays, and its egg (if any) is laid in its own cell.
    s.World(10, 10) = cell::adult(1);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((dx || dy) && std::abs(dx) + std::abs(dy) > 1 && !(dx == 1 && dy == -1))
                s.World(10 + dx, 10 + dy) = cell::adult(1);
    // 20 adults of its kind but the four orthogonal neighbours free: 21 turtles near.
    std::uint8_t before[5][5];
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) before[dy + 2][dx + 2] = s.World(10 + dx, 10 + dy);
    Draws d;
    d.r2 = 0.9f;  // 21 \ 10 - 0.5 = 1.5: certain flight
    d.r3 = 0.0f;
    d.r4 = 0.5f;
    d.r5 = 0.99f;
    EXPECT_EQ(decide(10, 10, 7, d.list()), 0);
    EXPECT_EQ(turn.blocked, 11);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dx || dy) {
                EXPECT_EQ(s.World(10 + dx, 10 + dy), before[dy + 2][dx + 2]);
            }
    EXPECT_EQ(s.World(10, 10), cell::egg(1) | cell::kDone);
    EXPECT_TRUE(turn.lay);
}

TEST_F(DecideTest, Deaths) {
    // Red (aggressiveness 1.0) dies when near - 2 * same < -2.
    s.World(10, 10) = cell::adult(2);
    s.World(11, 11) = cell::adult(2);
    decide(10, 10, 0, Draws{}.list());
    EXPECT_FALSE(turn.die) << "2 - 4 = -2 is not below -2";
    s.World(9, 9) = cell::adult(2);
    decide(10, 10, 0, Draws{}.list());
    EXPECT_TRUE(turn.die) << "3 - 6 = -3";
    s.World(8, 8) = cell::young(1);
    decide(10, 10, 0, Draws{}.list());
    EXPECT_FALSE(turn.die) << "a young of another kind evens it out: 4 - 6";

    // Chance death: with aggressiveness 0 crowding never kills below 19 companions, and
    // Int(5 + 12 * 0.5) = 11 < r6 * 12 needs r6 > 11 / 12.
    mtrReset(s);
    s.prmAt[1] = 0.0f;
    s.World(10, 10) = cell::adult(1);
    int n = 1;
    for (int dy = -2; dy <= 2 && n < 12; ++dy)
        for (int dx = -2; dx <= 2 && n < 12; ++dx)
            if (dx || dy) {
                s.World(10 + dx, 10 + dy) = cell::adult(1);
                ++n;
            }
    Draws d;
    d.r6 = 0.9f;
    decide(10, 10, 0, d.list());
    EXPECT_EQ(turn.same, 12);
    EXPECT_FALSE(turn.die);
    d.r6 = 0.92f;
    decide(10, 10, 0, d.list());
    EXPECT_TRUE(turn.die);

    // Hunger: grass below 110.
    mtrReset(s);
    s.World(10, 10) = cell::adult(1);
    s.Grass(10, 10) = 110;
    decide(10, 10, std::nullopt, Draws{}.list());
    EXPECT_FALSE(turn.die);
    s.Grass(10, 10) = 109;
    decide(10, 10, std::nullopt, Draws{}.list());
    EXPECT_TRUE(turn.die);
}

}  // namespace
}  // namespace poko::test
