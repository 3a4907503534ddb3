// The invariant check: a healthy world passes, and each kind of damage is named.
#include "sim/invariants.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/world_fixture.h"

namespace poko::test {
namespace {

// Builds one world that should pass, then tries the checker against damage: the damaging tests
// spoil a copy of it and look for the expected words in the message. The turtles are written
// straight into the cells, which leaves the counts behind the field, so the steps have to run
// before a check can pass.
class InvariantsTest : public WorldTest {
  protected:
    // A world a few days into a run, as a step leaves it.
    InvariantsTest() {
        s.World(10, 10) = cell::adult(1);
        s.World(12, 11) = cell::adult(2);
        s.World(14, 12) = cell::egg(3);
        s.World(-2, 4) = cell::adult(3);  // the margin may hold a turtle
        for (int i = 0; i < 5; ++i) mtrStep(s, host);
    }
};

TEST_F(InvariantsTest, AHealthyWorldPasses) {
    const Outcome result = checkInvariants(s);
    EXPECT_TRUE(result.ok()) << result.message();
}

TEST_F(InvariantsTest, EachFaultIsFound) {
    struct Case {
        const char* what;
        std::function<void(WorldState&)> damage;
        const char* found;
    };
    // `found` is only a part of the message, enough to tell which rule spoke. The grass is tried
    // one step outside each end, 99 and 236 against 100..235. In the census case a third red
    // turtle appears uncounted, so the stored 2 meets 3 in the field.
    const Case cases[] = {
        {"bit 7", [](WorldState& w) { w.World(3, 3) = 0x80 | cell::adult(1); }, "cell (3, 3)"},
        {"two kinds", [](WorldState& w) { w.World(3, 3) = 0x67; }, "cell (3, 3)"},
        {"no stage", [](WorldState& w) { w.World(3, 3) = 0x03; }, "cell (3, 3)"},
        {"bad margin byte", [](WorldState& w) { w.World(-5, 30) = 0x12; }, "cell (-5, 30)"},
        {"done bit left", [](WorldState& w) { w.World(20, 20) = cell::egg(2) | cell::kDone; },
         "done bit"},
        {"grass too low", [](WorldState& w) { w.Grass(0, 0) = 99; },
         "grass in (0, 0) 99 is outside 100..235"},
        {"grass too high", [](WorldState& w) { w.Grass(34, 24) = 236; }, "grass in (34, 24) 236"},
        {"census behind", [](WorldState& w) { w.World(30, 3) = cell::young(2); },
         "red count 2, the field has 3"},
        {"history off", [](WorldState& w) { w.History[4][w.DayCount - w.GraphOrigin] += 1; },
         "history series 4"},
        {"day out of range", [](WorldState& w) { w.DayCount = 100000; }, "day count"},
        {"food off", [](WorldState& w) { w.FoodSum += 1.0f; }, "food"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damage from piling up.
        auto copy = std::make_unique<WorldState>(s);
        c.damage(*copy);
        const Outcome result = checkInvariants(*copy);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_NE(result.message().find(c.found), std::string::npos)
            << c.what << ": " << result.message();
    }
}

TEST_F(InvariantsTest, CraterGrassIsAllowedOnlyInsideTheCrater) {
    // The square covers x 9..18 and y 5..14, so (9, 5) and (18, 14) are opposite corners and x =
    // 19 is the first column outside. Only the 90 breaks the ordinary lower bound of 100.
    const Strike strike{5, 10, 6};
    auto copy = std::make_unique<WorldState>(s);
    copy->Grass(9, 5) = 90;  // the square's corner: inside the 10 x 10 square
    copy->Grass(18, 14) = 109;
    EXPECT_TRUE(checkInvariants(*copy, strike).ok()) << checkInvariants(*copy, strike).message();
    EXPECT_FALSE(checkInvariants(*copy).ok()) << "not without a crater";
    copy->Grass(19, 14) = 95;  // beside it
    EXPECT_NE(checkInvariants(*copy, strike).message().find("(19, 14)"), std::string::npos);
}

}  // namespace
}  // namespace poko::test
