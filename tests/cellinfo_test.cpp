// The inspector's reading of a cell: kind, stage, days in the stage and grass, from the cell
// byte as the rules write it.
#include "play/cellinfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace poko {
namespace {

// The timer is reported only for eggs and young turtles. An empty cell and an adult may carry an
// old timer value, which must not appear as days, while a new egg has a real 0, distinct from no
// value. The kDone bit must not disturb the reading, and without the occupied bit the kind and
// stage bits mean nothing.
TEST(CellInfo, ReadsKindStageDaysAndGrassFromTheCell) {
    const struct {
        const char* name;
        std::uint8_t byte;
        std::uint8_t timer;
        int kind;
        Stage stage;
        std::optional<int> days;
    } cases[] = {
        {"empty", 0, 2, 0, Stage::None, std::nullopt},
        {"egg", cell::egg(2), 3, 2, Stage::Egg, 3},
        {"young that has acted", static_cast<std::uint8_t>(cell::young(3) | cell::kDone), 1, 3,
         Stage::Young, 1},
        {"adult on a cell with an old timer", cell::adult(1), 2, 1, Stage::Adult, std::nullopt},
        {"new egg", cell::egg(1), 0, 1, Stage::Egg, 0},
        {"kind bits without the occupied bit", cell::kAdult | cell::kindBit(2), 0, 0, Stage::None,
         std::nullopt},
    };
    auto world = std::make_unique<WorldState>();
    condDefault(*world);
    mtrReset(*world);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // (34, 24) is the last cell of the area, so a bound that is one too small would return
        // nothing here.
        world->World(34, 24) = c.byte;
        world->StageTimer(34, 24) = c.timer;
        world->Grass(34, 24) = 187;
        const std::optional<CellInfo> info = inspectCell(*world, 34, 24);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->x, 34);
        EXPECT_EQ(info->y, 24);
        EXPECT_EQ(info->kind, c.kind);
        EXPECT_EQ(info->stage, c.stage);
        EXPECT_EQ(info->daysInStage, c.days);
        EXPECT_EQ(info->grass, 187);
    }
}

TEST(CellInfo, CellsOutsideTheAreaHoldNothingToShow) {
    auto world = std::make_unique<WorldState>();
    mtrReset(*world);
    world->World(-1, 3) = cell::adult(1);  // placed on the margin, as the mouse can
    // The cells lie just past each of the four edges, plus one beyond both. Naming std::pair in
    // the first element settles the type for the plain braces after it.
    for (auto [x, y] : {std::pair{-1, 3}, {35, 0}, {0, 25}, {0, -1}, {40, 30}})
        EXPECT_FALSE(inspectCell(*world, x, y)) << x << "," << y;
    EXPECT_TRUE(inspectCell(*world, 0, 0));
}

TEST(CellInfo, TheFieldMayBeLookedIntoOnlyWhileTimeStandsStill) {
    const struct {
        RunState run;
        bool shown;
    } cases[] = {{RunState::Placing, true},  {RunState::Placed, true}, {RunState::Paused, true},
                 {RunState::Running, false}, {RunState::Held, false},  {RunState::Striking, false}};
    for (const auto& c : cases) EXPECT_EQ(inspectable(c.run), c.shown) << static_cast<int>(c.run);
}

}  // namespace
}  // namespace poko
