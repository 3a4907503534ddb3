// Meteor strikes on the real boards: the frames, the crater, the button, and cancelling.
#include <QAction>

#include "play/headless.h"
#include "tests/gui_fixture.h"
#include "tests/scripted_draws.h"

namespace poko::test {
namespace {

class MeteorTest : public GameTest, public ::testing::WithParamInterface<int> {
  protected:
    // A running board at day 200 with every cell of the field taken, so the crater shows.
    BoardWindow* runningBoard(int mode) {
        BoardWindow* b = open(mode);
        placeThirty();
        clickButton();
        game->session().setStepInterval(1000000);  // the test steps the world itself
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y) s.World(x, y) = cell::egg(1 + (x + y) % 3);
        s.DayCount = 200;
        s.GraphOrigin = 0;
        return b;
    }
    bool waitLanded() {
        return spinUntil([this] { return game->meteor() && !game->meteor()->falling(); });
    }
    bool waitEnded() {
        return spinUntil([this] { return game->meteor() == nullptr; });
    }
    // Until the strike's window is gone: after that no frame of it can step or blast anything.
    static bool waitDestroyed(QPointer<MeteorWindow> strike) {
        return QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return strike.isNull();
        });
    }
};

TEST_P(MeteorTest, StrikePlaysItsFramesAndLeavesACrater) {
    BoardWindow* b = runningBoard(GetParam());
    game->session().meteoStart(s);
    MeteorWindow* m = game->meteor();
    ASSERT_NE(m, nullptr);
    const Strike strike = m->strike();
    EXPECT_FALSE(b->controls().runButton->isEnabled());
    EXPECT_EQ(run(), RunState::Striking) << "the days wait for the strike";
    ASSERT_TRUE(waitLanded());
    EXPECT_TRUE(b->controls().meteorOverlay->isVisible());
    EXPECT_EQ(b->controls().meteorOverlay->geometry().topLeft(),
              b->controls().field->toPixel(strike.HitX * b->cell(), strike.HitY * b->cell()));
    EXPECT_EQ(s.DayCount, 200) << "no step before the meteor has landed";

    // The impact frames step twice, and their own meteor draws start nothing new.
    std::vector<int> days;
    QObject::connect(m, &MeteorWindow::finished, [&] {
        days.push_back(s.DayCount);
        // Right after the crater: its core is empty with grass 100..109, the corners untouched.
        for (int i = 2; i <= 7; ++i)
            for (int j = 2; j <= 7; ++j) {
                EXPECT_EQ(s.World(strike.HitX + i - 1, strike.HitY + j - 1), 0);
                EXPECT_GE(s.Grass(strike.HitX + i - 1, strike.HitY + j - 1), 100);
                EXPECT_LE(s.Grass(strike.HitX + i - 1, strike.HitY + j - 1), 109);
            }
        for (auto [i, j] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}}) {
            EXPECT_NE(s.World(strike.HitX + i - 1, strike.HitY + j - 1), 0) << i << "," << j;
        }
        EXPECT_EQ(s.GrassGrowth, 0);
    });
    ASSERT_TRUE(waitEnded());
    ASSERT_EQ(days, std::vector<int>{202});
    EXPECT_FALSE(b->controls().meteorOverlay->isVisible());
    EXPECT_TRUE(b->controls().runButton->isEnabled());
    EXPECT_TRUE(game->ticking());
    EXPECT_EQ(run(), RunState::Running);
    game->tick();
    EXPECT_EQ(s.DayCount, 203) << "three days from the strike's step to the first one after";
}

TEST_P(MeteorTest, ImpactStepsNeverStartASecondStrike) {
    runningBoard(GetParam());
    game->session().meteoStart(s);
    MeteorWindow* first = game->meteor();
    ASSERT_TRUE(waitLanded());
    // Every meteor draw of the impact steps hits; the strike in progress stays the only one.
    ScriptedDraws hits(s.rng, std::vector<float>(100000, 0.0f));
    bool another = false;
    ASSERT_TRUE(spinUntil([&] {
        MeteorWindow* now = game->meteor();
        if (now && now != first) another = true;
        return now == nullptr;
    }));
    EXPECT_FALSE(another);
    EXPECT_EQ(s.DayCount, 202);
}

TEST_P(MeteorTest, NewGameDuringTheImpactFramesCancelsTheStrike) {
    BoardWindow* b = runningBoard(GetParam());
    game->session().meteoStart(s);
    ASSERT_TRUE(waitLanded());
    QPointer<MeteorWindow> strike = game->meteor();
    b->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
    EXPECT_EQ(game->meteor(), nullptr);
    ASSERT_TRUE(waitDestroyed(strike));
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(run(), RunState::Placing);
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) ASSERT_EQ(s.World(x, y), 0) << "no crater, no step";
    EXPECT_FALSE(game->ticking());
    EXPECT_TRUE(b->controls().runButton->isEnabled());
    EXPECT_FALSE(b->controls().meteorOverlay->isVisible());
}

TEST_P(MeteorTest, SizeChoicesDuringTheImpactFramesCancelTheStrike) {
    BoardWindow* b = runningBoard(GetParam());
    game->session().meteoStart(s);
    ASSERT_TRUE(waitLanded());
    QPointer<MeteorWindow> strike = game->meteor();
    const int other = 1 - GetParam();
    b->findChild<QAction*>(QStringLiteral("mnuSizeItem%1").arg(other))->trigger();
    EXPECT_EQ(game->meteor(), nullptr);
    BoardWindow* now = game->board();
    ASSERT_NE(now, nullptr);
    game->session().setStepInterval(1000000);  // only the strike could step now
    const int day = s.DayCount;
    ASSERT_TRUE(waitDestroyed(strike));
    EXPECT_EQ(s.DayCount, day) << "no impact step on the new board";
    EXPECT_TRUE(now->controls().runButton->isEnabled());
    EXPECT_FALSE(now->controls().meteorOverlay->isVisible());

    // Choosing the size in use pauses: the strike must not restart the timer later.
    game->session().meteoStart(s);
    ASSERT_TRUE(waitLanded());
    strike = game->meteor();
    now->findChild<QAction*>(QStringLiteral("mnuSizeItem%1").arg(other))->trigger();
    ASSERT_TRUE(waitDestroyed(strike));
    EXPECT_FALSE(game->ticking());
    EXPECT_TRUE(now->controls().runButton->isEnabled());
    EXPECT_EQ(run(), RunState::Held);
    clickButton();
    EXPECT_EQ(run(), RunState::Paused) << "the button then pauses";
}

// The strike played by the windows and the strike played headless, from the same world, leave
// the same world: the same draws in the same order, the same impact steps and the same crater.
TEST_P(MeteorTest, StrikeOnTheBoardEqualsTheHeadlessOne) {
    runningBoard(GetParam());
    s.rng.useSeed(2024);
    WorldState headless = s;
    HeadlessHost host;

    game->session().meteoStart(s);
    ASSERT_NE(game->meteor(), nullptr);
    const Strike aimed = game->meteor()->strike();
    ASSERT_TRUE(waitEnded());
    host.meteoStart(headless);
    EXPECT_EQ(host.strike().HitX, aimed.HitX);
    EXPECT_EQ(host.strike().HitY, aimed.HitY);
    // Two impact steps, then the crater and the step after it.
    for (int day = 0; day < 3; ++day) host.advance(headless);
    game->tick();

    EXPECT_EQ(s.DayCount, 203);
    EXPECT_EQ(headless.DayCount, s.DayCount);
    for (int x = kGridMinX; x <= kGridMaxX; ++x)
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            ASSERT_EQ(s.World(x, y), headless.World(x, y)) << x << "," << y;
            ASSERT_EQ(s.Grass(x, y), headless.Grass(x, y)) << x << "," << y;
            ASSERT_EQ(s.StageTimer(x, y), headless.StageTimer(x, y)) << x << "," << y;
        }
    EXPECT_EQ(s.History, headless.History);
    EXPECT_EQ(s.KindCount, headless.KindCount);
    EXPECT_EQ(s.GrassGrowth, headless.GrassGrowth);
    EXPECT_EQ(s.FoodSum, headless.FoodSum);
    EXPECT_EQ(s.rng.rnd(), headless.rng.rnd()) << "the random streams stand at the same draw";
}

TEST_P(MeteorTest, StrikeStartsOnlyAfterDay120WithTheSwitchOn) {
    runningBoard(GetParam());
    struct Case {
        int dayBefore;
        std::uint8_t on;
        bool strikes;
    };
    for (const Case c : {Case{119, 1, false}, Case{120, 0, false}, Case{120, 1, true}}) {
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y) s.World(x, y) = 0;
        s.DayCount = c.dayBefore;
        s.MeteorOn = c.on;
        std::vector<float> draws;
        if ((c.dayBefore + 1) % 10 == 0) draws.push_back(0.5f);
        draws.push_back(0.0f);
        ScriptedDraws scripted(s.rng, draws);
        game->tick();
        EXPECT_EQ(game->meteor() != nullptr, c.strikes) << c.dayBefore << " " << int(c.on);
        game->session().cancelStrike();
    }
}

INSTANTIATE_TEST_SUITE_P(BothBoards, MeteorTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Standard" : "Mini"; });

}  // namespace
}  // namespace poko::test
