// Meteor strikes on the real boards: the frames, the crater, the button, and cancelling.
#include <QAction>

#include "tests/gui_fixture.h"
#include "tests/scripted_draws.h"

namespace poko::test {
namespace {

class MeteorTest : public GameTest, public ::testing::WithParamInterface<int> {
  protected:
    MeteorTest() { MeteorWindow::setPauseUnit(0); }

    // A running board at day 200 with every cell of the field taken, so the crater shows.
    BoardWindow* runningBoard(int mode) {
        BoardWindow* b = open(mode);
        placeThirty();
        clickButton();
        b->timer().setInterval(1000000);  // the test steps the world itself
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
};

TEST_P(MeteorTest, StrikePlaysItsFramesAndLeavesACrater) {
    BoardWindow* b = runningBoard(GetParam());
    game->meteoStart(s);
    MeteorWindow* m = game->meteor();
    ASSERT_NE(m, nullptr);
    const Strike strike = m->strike();
    EXPECT_FALSE(b->controls().Command1->isEnabled());
    EXPECT_FALSE(b->timer().isActive());
    ASSERT_TRUE(waitLanded());
    EXPECT_TRUE(b->controls().picMatrix->isVisible());
    EXPECT_EQ(b->controls().picMatrix->geometry().topLeft(),
              b->controls().Matrix->toPixel(strike.HitX * b->cell(), strike.HitY * b->cell()));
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
    EXPECT_FALSE(b->controls().picMatrix->isVisible());
    EXPECT_TRUE(b->controls().Command1->isEnabled());
    EXPECT_TRUE(b->timer().isActive());
    b->tick();
    EXPECT_EQ(s.DayCount, 203) << "three days from the strike's step to the first one after";
}

TEST_P(MeteorTest, ImpactStepsNeverStartASecondStrike) {
    runningBoard(GetParam());
    game->meteoStart(s);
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
    game->meteoStart(s);
    ASSERT_TRUE(waitLanded());
    b->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
    EXPECT_EQ(game->meteor(), nullptr);
    QTest::qWait(400);  // longer than the remaining frames would take
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_TRUE(s.Placing);
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) ASSERT_EQ(s.World(x, y), 0) << "no crater, no step";
    EXPECT_FALSE(b->timer().isActive());
    EXPECT_TRUE(b->controls().Command1->isEnabled());
    EXPECT_FALSE(b->controls().picMatrix->isVisible());
}

TEST_P(MeteorTest, SizeChoicesDuringTheImpactFramesCancelTheStrike) {
    BoardWindow* b = runningBoard(GetParam());
    game->meteoStart(s);
    ASSERT_TRUE(waitLanded());
    const int other = 1 - GetParam();
    b->findChild<QAction*>(QStringLiteral("mnuSizeItem%1").arg(other))->trigger();
    EXPECT_EQ(game->meteor(), nullptr);
    BoardWindow* now = game->board();
    ASSERT_NE(now, nullptr);
    now->timer().stop();
    const int day = s.DayCount;
    QTest::qWait(400);
    EXPECT_EQ(s.DayCount, day) << "no impact step on the new board";
    EXPECT_TRUE(now->controls().Command1->isEnabled());

    // Choosing the size in use pauses: the strike must not restart the timer later.
    now->timer().start();
    game->meteoStart(s);
    ASSERT_TRUE(waitLanded());
    now->findChild<QAction*>(QStringLiteral("mnuSizeItem%1").arg(other))->trigger();
    QTest::qWait(400);
    EXPECT_FALSE(now->timer().isActive());
    EXPECT_TRUE(now->controls().Command1->isEnabled());
    EXPECT_EQ(now->controls().Command1->text(), QStringLiteral("Stop"));
}

TEST_P(MeteorTest, ReplaceCancelsTheStrike) {
    BoardWindow* b = runningBoard(GetParam());
    game->meteoStart(s);
    ASSERT_TRUE(waitLanded());
    // A re-place clears the field; the strike stops with it.
    b->controls().Command1->setText(QStringLiteral("再配置"));
    b->command1Click();
    EXPECT_EQ(game->meteor(), nullptr);
    QTest::qWait(400);
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(s.World(5, 5), 0);
}

TEST_P(MeteorTest, StrikeStartsOnlyAfterDay120WithTheSwitchOn) {
    BoardWindow* b = runningBoard(GetParam());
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
        b->tick();
        EXPECT_EQ(game->meteor() != nullptr, c.strikes) << c.dayBefore << " " << int(c.on);
        game->cancelStrike();
    }
}

INSTANTIATE_TEST_SUITE_P(BothBoards, MeteorTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Standard" : "Mini"; });

}  // namespace
}  // namespace poko::test
