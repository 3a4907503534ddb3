// The boards played through mouse events: placement, the highlight, run control, drawing,
// size switches and New game.
#include <QAction>
#include <QLabel>
#include <QToolTip>

#include "tests/gui_fixture.h"

namespace poko::test {
namespace {

// The parameter goes to open() and picks the board: 0 is the standard one with 17-pixel cells, 1
// the mini one with 5-pixel cells. The cell size is read from the window with cell(), so the pixel
// checks of these tests hold on both.
class BoardTest : public GameTest, public ::testing::WithParamInterface<int> {};

// Drives placement by clicks alone and checks the world, the counters and the run state after each
// press, so a late or early change of state is caught at the exact turtle.
TEST_P(BoardTest, PlacingThirtyTurtlesEndsPlacement) {
    BoardWindow* b = open(GetParam());
    EXPECT_EQ(run(), RunState::Placing);
    for (int i = 0; i < 30; ++i) {
        // The kinds rotate 1, 2, 3, so thirty turtles make ten of each kind, which the kind
        // counter is checked against below.
        const int kind = 1 + i % 3;
        clickKind(kind);
        // The thirty cells must be free and distinct, or a press would beep and the count would
        // fall behind. Steps of 3 modulo 31 do not repeat within a row of ten, and each ten
        // turtles get a new row: i = 10 gives (32, 9), i = 11 gives (4, 9). Columns stay within 2
        // to 32 and rows are 2, 9 and 16, all inside the 35 x 25 area.
        const int x = 2 + (i * 3) % 31, y = 2 + (i / 10) * 7;
        press(x, y);
        ASSERT_EQ(s.World(x, y), cell::adult(kind)) << i;
        ASSERT_EQ(b->controls().totalCount->text(), QString::number(i + 1));
        // The thirtieth press itself ends placement; no click on the button is needed.
        ASSERT_EQ(run() == RunState::Placing, i < 29);
    }
    EXPECT_EQ(b->controls().kindCounts[1]->text(), QStringLiteral("10"));
    EXPECT_EQ(run(), RunState::Placed);
    // The message control can be null, so its text is compared only on a board that has one.
    if (b->controls().message) {
        EXPECT_EQ(b->controls().message->text(),
                  QStringLiteral(" 亀の配置が 完了しま した。\n "
                                 "Startボタンをクリックすると、亀の生活が始まります。"));
    }
    // A finished placement does not start time; the clock waits for the Start button.
    EXPECT_FALSE(game->ticking());

    // After the thirtieth, presses beep and change nothing.
    const int beeps = services.beeps;
    // Row 20 is not used by the loop above, so the cell is free and the beep comes from the limit,
    // not from an occupied cell.
    press(20, 20);
    EXPECT_EQ(s.World(20, 20), 0);
    EXPECT_EQ(services.beeps, beeps + 1);
    EXPECT_EQ(s.Population, 30);
}

TEST_P(BoardTest, PressOnAnOccupiedCellBeeps) {
    open(GetParam());
    clickKind(2);
    press(5, 5);
    const int beeps = services.beeps;
    // The second press uses another kind on purpose: if it overwrote the cell, the byte would
    // become an adult of kind 3 and the check below would show it.
    clickKind(3);
    press(5, 5);
    EXPECT_EQ(services.beeps, beeps + 1);
    EXPECT_EQ(s.World(5, 5), cell::adult(2));
    EXPECT_EQ(s.Population, 1);
}

// The highlight is XORed onto the field, so drawing it a second time at the same place restores
// what was there. On white, XOR turns each channel v of the pen into 255 - v: the pen (255, 0, 17)
// of kind 1 shows as (0, 255, 238).
TEST_P(BoardTest, HighlightFollowsTheMouseUnderXor) {
    BoardWindow* b = open(GetParam());
    const int c = b->cell();
    struct Kind {
        int kind;
        Rgb onWhite;
    };
    for (Kind k : {Kind{1, rgb(0, 255, 238)}, Kind{2, rgb(255, 0, 0)}, Kind{3, rgb(255, 255, 0)}}) {
        clickKind(k.kind);
        moveTo(4, 6);
        EXPECT_EQ(pixel(4 * c, 6 * c), k.onWhite);
        // The square fills the cell from its first pixel to offset c - 1 in both directions; the
        // pixel at offset c already belongs to the next cell and must stay white.
        EXPECT_EQ(pixel(4 * c + c - 1, 6 * c + c - 1), k.onWhite);
        EXPECT_EQ(pixel(4 * c + c, 6 * c), rgb(255, 255, 255));
        moveTo(5, 6);
        EXPECT_EQ(pixel(4 * c, 6 * c), rgb(255, 255, 255)) << "the old square is restored";
        EXPECT_EQ(pixel(5 * c + 1, 6 * c + 1), k.onWhite);
    }
    // It does not move onto an occupied cell.
    s.World(6, 6) = cell::adult(1);
    moveTo(6, 6);
    // The highlight stays on the last free cell the mouse passed, although the pointer is now over
    // (6, 6).
    EXPECT_EQ(b->highlight(), QPoint(5, 6));
    // Leaving the field for the rest of the window removes it.
    QTest::mouseMove(b->centralWidget(), QPoint(5, 5));
    // (-1, -1) is the value for no highlight.
    EXPECT_EQ(b->highlight(), QPoint(-1, -1));
    EXPECT_EQ(pixel(5 * c + 1, 6 * c + 1), rgb(255, 255, 255));
}

// A pause must leave the world as it is: the run goes on from the same cells and the same day, not
// from a new placement.
TEST_P(BoardTest, StartStopAndResumeKeepTheWorld) {
    BoardWindow* b = open(GetParam());
    placeThirty();
    clickButton();
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_TRUE(game->ticking());
    EXPECT_TRUE(game->session().runStarted());
    // While time runs, neither the field nor the kind pictures take input; a pause gives the field
    // back.
    EXPECT_FALSE(matrix()->isEnabled());
    EXPECT_FALSE(b->controls().kindPictures[1]->isEnabled());
    // Days are advanced by direct calls to tick(), so the day count can be checked exactly without
    // waiting for the timer.
    for (int i = 0; i < 3; ++i) game->tick();
    EXPECT_EQ(s.DayCount, 3);
    EXPECT_EQ(b->controls().dayCount->text(), QStringLiteral("3"));

    clickButton();
    EXPECT_EQ(run(), RunState::Paused);
    EXPECT_FALSE(game->ticking());
    EXPECT_TRUE(matrix()->isEnabled());
    // The session still counts as started during a pause. This differs from stopping with no
    // turtle left, where runStarted() goes back to false.
    EXPECT_TRUE(game->session().runStarted());
    // The grid is copied before the resume; the click on Start must not move or age anything by
    // itself, only the next tick does.
    const Grid before = s.World;
    clickButton();
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_TRUE(game->ticking());
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) ASSERT_EQ(s.World(x, y), before(x, y));
    game->tick();
    EXPECT_EQ(s.DayCount, 4);
}

TEST_P(BoardTest, StopWithNoTurtleLeftReturnsToPlacement) {
    BoardWindow* b = open(GetParam());
    placeThirty();
    clickButton();
    for (int i = 0; i < 5; ++i) game->tick();
    // Every turtle dies: placed on the deadly border ring.
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) s.World(x, y) = (x == 0 && y == 3) ? cell::adult(1) : 0;
    // The last turtle dies in this tick, but the state changes only when the button is clicked.
    game->tick();
    EXPECT_EQ(s.Population, 0);
    const QString lastDay = b->controls().dayCount->text();
    // With a population of 0 this Stop goes straight to Placing instead of Paused, and the day,
    // the grass and the history are reset for a new game.
    clickButton();
    EXPECT_EQ(run(), RunState::Placing);
    EXPECT_FALSE(game->session().runStarted());
    EXPECT_FALSE(game->ticking());
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(s.Grass(10, 10), 210);
    // Column 3 of series 0 was filled by the census of day 3 with half the population, so a 0 here
    // shows that the history was cleared.
    EXPECT_EQ(s.History[0][3], 0);
    EXPECT_EQ(b->controls().dayCount->text(), lastDay) << "the label waits for the next placement";
    EXPECT_TRUE(matrix()->isEnabled());
    // The first press of the new placement takes a census, and that is what brings the day label
    // up to date.
    press(3, 3);
    EXPECT_EQ(s.Population, 1);
    EXPECT_EQ(b->controls().dayCount->text(), QStringLiteral("0"));
}

TEST_P(BoardTest, ReplaceDuringPlacementStartsOver) {
    BoardWindow* b = open(GetParam());
    clickKind(3);
    press(4, 4);
    press(5, 4);
    s.World(-1, 2) = cell::adult(1);  // a turtle in the margin goes too
    // During placement the button clears the field and sets the selected kind back to 1. The
    // counters keep their old text, 2, while Population is already 0.
    clickButton();
    EXPECT_EQ(game->session().selectedKind(), 1);
    EXPECT_EQ(s.World(4, 4), 0);
    EXPECT_EQ(s.World(-1, 2), 0);
    EXPECT_EQ(s.Population, 0);
    EXPECT_EQ(b->controls().totalCount->text(), QStringLiteral("2"))
        << "counters wait for the next turtle";
    EXPECT_EQ(run(), RunState::Placing);
    press(4, 4);
    EXPECT_EQ(s.World(4, 4), cell::adult(1)) << "placement goes on with kind 1";
    EXPECT_EQ(s.Population, 1);
}

// The caption names the action of the next click, not the present state: it reads Start both after
// placement and during a pause, and Stop while time runs.
TEST_P(BoardTest, ButtonShowsWhatItWillDo) {
    open(GetParam());
    EXPECT_EQ(button()->text(), QStringLiteral("再配置"));
    placeThirty();
    EXPECT_EQ(button()->text(), QStringLiteral("Start"));
    clickButton();
    EXPECT_EQ(button()->text(), QStringLiteral("Stop"));
    clickButton();
    EXPECT_EQ(button()->text(), QStringLiteral("Start"));
}

// The inspector's tip: what the cell under the pointer holds, while time stands still; looking
// changes nothing in the world.
TEST_P(BoardTest, TheTipShowsTheCellUnderThePointerAndChangesNothing) {
    open(GetParam());
    fillGrassAndTurtles();
    s.StageTimer(3, 4) = 2;
    // The whole world is encoded before and after the mouse moves, so a change in any encoded part
    // shows up, not just one in the cells looked at.
    auto saved = [this] {
        SavedWorld w;
        w.world = s;
        return encodeWorld(w);
    };
    const std::string before = saved();
    // The lines of the tip depend on the content: an egg or young turtle has its days in the
    // stage, an adult has no such line, and an empty cell shows only position and grass. The 2
    // days at (3, 4) are the StageTimer set above.
    const struct {
        int x, y;
        QString text;
    } cells[] = {
        {3, 4, QStringLiteral("ﾏｽ (3, 4)\nBlueのﾀﾏｺﾞ\nこの姿で 2日\n草 116")},
        {5, 5, QStringLiteral("ﾏｽ (5, 5)\nYellowの子ｶﾞﾒ\nこの姿で 0日\n草 123")},
        {4, 3, QStringLiteral("ﾏｽ (4, 3)\nRedの親ｶﾞﾒ\n草 116")},
        {30, 20, QStringLiteral("ﾏｽ (30, 20)\n草 216")},
    };
    for (const auto& c : cells) {
        moveTo(c.x, c.y);
        EXPECT_TRUE(QToolTip::isVisible()) << c.x << "," << c.y;
        EXPECT_EQ(QToolTip::text(), c.text);
    }
    EXPECT_EQ(saved(), before) << "looking changed the world";

    // Time running hides it and the field takes no pointer; a pause shows it again.
    for (int k = 1; k <= 3; ++k)
        for (int y = 3; y <= 5; ++y) s.World(2 + k, y) = 0;
    // The 3 x 3 block of turtles was removed first because a press on an occupied cell places
    // nothing, and all thirty are needed before Start is possible.
    placeThirty();
    clickButton();
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_FALSE(QToolTip::isVisible());
    clickButton();
    EXPECT_EQ(run(), RunState::Paused);
    moveTo(0, 0);
    EXPECT_TRUE(QToolTip::isVisible());
    // Only the first line is compared, since the grass may have changed while time ran.
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("ﾏｽ (0, 0)\n")))
        << QToolTip::text().toStdString();
}

// The field takes the keyboard: a cursor cell the arrows move, Enter or Space places a turtle
// of the kind 1-3 choose, and the tip tells the cursor's cell.
TEST_P(BoardTest, TheKeyboardPlacesOnTheCursorsCell) {
    BoardWindow* b = open(GetParam());
    const int c = b->cell();
    // hasFocus() is true only in the active window, so the window is activated before the field
    // gets the focus.
    b->activateWindow();
    matrix()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(matrix()->hasFocus());
    // The cursor starts in the middle of the area: columns run from 0 to 34 and rows from 0 to 24.
    EXPECT_EQ(b->highlight(), QPoint(17, 12)) << "the cursor shows where the keys act";
    QTest::keyClick(matrix(), Qt::Key_Left);
    QTest::keyClick(matrix(), Qt::Key_Up);
    QTest::keyClick(matrix(), Qt::Key_Up);
    EXPECT_EQ(b->highlight(), QPoint(16, 10));
    // The number keys change the kind without moving the cursor, and the highlight must take the
    // new colour where it stands.
    QTest::keyClick(matrix(), Qt::Key_2);
    EXPECT_EQ(pixel(16 * c, 10 * c), rgb(255, 0, 0)) << "the highlight takes the kind's colour";
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("ﾏｽ (16, 10)\n")))
        << QToolTip::text().toStdString();
    QTest::keyClick(matrix(), Qt::Key_Return);
    EXPECT_EQ(s.World(16, 10), cell::adult(2));
    EXPECT_EQ(b->controls().totalCount->text(), QStringLiteral("1"));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Redの親ｶﾞﾒ")))
        << "the tip tells what now stands there";
    const int beeps = services.beeps;
    // The cursor is still on the cell just filled, so Space meets the same refusal as a second
    // mouse press and beeps.
    QTest::keyClick(matrix(), Qt::Key_Space);
    EXPECT_EQ(services.beeps, beeps + 1) << "the cell is taken";
    QTest::keyClick(matrix(), Qt::Key_3);
    QTest::keyClick(matrix(), Qt::Key_Right);
    QTest::keyClick(matrix(), Qt::Key_Space);
    EXPECT_EQ(s.World(17, 10), cell::adult(3));
    EXPECT_EQ(s.Population, 2);
}

// The generator gives the instances readable names, so a failure tells at once which board it came
// from.
INSTANTIATE_TEST_SUITE_P(BothBoards, BoardTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Standard" : "Mini"; });

class DrawTest : public GameTest {};

TEST_F(DrawTest, StandardBoardPaintsGrassAndSprites) {
    BoardWindow* b = open(0);
    // The frame: two XOR outlines of RGB(170, 170, 170) on white.
    EXPECT_EQ(pixel(-1, -1), rgb(85, 85, 85));
    EXPECT_EQ(pixel(-2, 200), rgb(85, 85, 85));
    EXPECT_EQ(pixel(35 * 17 + 2, 25 * 17 + 2), rgb(85, 85, 85));
    EXPECT_EQ(pixel(0, 0), rgb(255, 255, 255));

    fillGrassAndTurtles();
    b->mtrDraw();
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) ASSERT_EQ(s.World(x, y) & cell::kDone, 0);
    // A cell's grass amount is used directly as the green channel: 100 in the first cell and 235
    // in the last.
    EXPECT_EQ(pixel(0, 0), rgb(150, 100, 0));
    EXPECT_EQ(pixel(16, 16), rgb(150, 100, 0));
    EXPECT_EQ(pixel(17 * 34, 17 * 24), rgb(150, 235, 0));
    // Cell (34, 24) starts at (578, 408) and would end at (594, 424); the painted square reaches
    // one pixel further, to (595, 425).
    EXPECT_EQ(pixel(17 * 35, 17 * 25), rgb(150, 235, 0)) << "the extra pixel lands in the gap";
    // Each sprite cell shows its icon's opaque pixels over the cell's grass colour.
    const Assets& a = Assets::get();
    // The block has one kind per column and one stage per row: adults in row 3, eggs in row 4,
    // young in row 5. The box numbers 1 to 9 follow the same order.
    const struct {
        int x, y, box;
    } sprites[] = {{3, 3, 1}, {4, 3, 2}, {5, 3, 3}, {3, 4, 4}, {4, 4, 5},
                   {5, 4, 6}, {3, 5, 7}, {4, 5, 8}, {5, 5, 9}};
    for (const auto& sp : sprites) {
        const Rgb grass = rgb(150, s.Grass(sp.x, sp.y), 0);
        for (int py = 0; py < 17; ++py) {
            for (int px = 0; px < 17; ++px) {
                const QRgb icon = a.sprites[sp.box].pixel(px, py);
                // Only fully opaque icon pixels count; anything less shows plain grass, with no
                // blending. The mask drops the alpha byte so that the value compares with an Rgb.
                const Rgb expected = qAlpha(icon) == 255 ? (icon & 0xFFFFFF) : grass;
                ASSERT_EQ(pixel(sp.x * 17 + px, sp.y * 17 + py), expected)
                    << sp.box << " " << px << "," << py;
            }
        }
    }
}

TEST_F(DrawTest, MiniBoardPaintsDots) {
    open(1);
    fillGrassAndTurtles();
    game->board()->mtrDraw();
    const int c = 5;
    EXPECT_EQ(pixel(0, 0), rgb(150, 100, 0));
    // An egg of kind 3 at (5, 4): a 2 x 2 dot with a black lower-right pixel.
    EXPECT_EQ(pixel(5 * c + 2, 4 * c + 2), rgb(255, 255, 17));
    EXPECT_EQ(pixel(5 * c + 3, 4 * c + 2), rgb(255, 255, 17));
    EXPECT_EQ(pixel(5 * c + 2, 4 * c + 3), rgb(255, 255, 17));
    EXPECT_EQ(pixel(5 * c + 3, 4 * c + 3), rgb(0, 0, 0));
    EXPECT_EQ(pixel(5 * c + 4, 4 * c + 4), rgb(150, s.Grass(5, 4), 0));
    EXPECT_EQ(pixel(3 * c + 2, 3 * c + 2), rgb(68, 17, 255));
    EXPECT_EQ(pixel(4 * c + 2, 5 * c + 2), rgb(255, 17, 17));
}

TEST_F(DrawTest, MiniPlacementMarksTheCell) {
    open(1);
    clickKind(1);
    press(7, 8);
    const int c = 5;
    // On white: XOR with RGB(255, 0, 17) gives RGB(0, 255, 238), black at (x*c+4, y*c+4).
    EXPECT_EQ(pixel(7 * c + 2, 8 * c + 2), rgb(0, 255, 238));
    // The mark spans offsets 2 to 5, one more than the cell has, so it reaches the first pixel of
    // the diagonal neighbour: 7 * 5 + 5 = 40 = 8 * 5.
    EXPECT_EQ(pixel(7 * c + 5, 8 * c + 5), rgb(0, 255, 238));
    EXPECT_EQ(pixel(7 * c + 4, 8 * c + 4), rgb(0, 0, 0));
    EXPECT_EQ(pixel(7 * c + 1, 8 * c + 1), rgb(255, 255, 255));
}

class SwitchTest : public GameTest {};

TEST_F(SwitchTest, SwitchWhileRunningCarriesTheRunAndTheSpeed) {
    BoardWindow* standard = open(0);
    placeThirty();
    clickButton();
    game->tick();
    // The QPointer turns null when the window is destroyed, which lets the test see the deletion
    // without touching a dangling pointer.
    QPointer<BoardWindow> old = standard;
    standard->findChild<QAction*>(QStringLiteral("mnuSizeItem1"))->trigger();
    BoardWindow* mini = game->board();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->boardSize(), BoardSize::Mini);
    EXPECT_EQ(game->session().board(), BoardSize::Mini);
    EXPECT_EQ(game->session().cell(), 5);
    EXPECT_TRUE(mini->isVisible());
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_TRUE(game->ticking());
    EXPECT_EQ(game->session().stepInterval(), 1000);
    EXPECT_EQ(s.DayCount, 1);
    QApplication::processEvents();
    // A widget released with deleteLater() is not sure to be destroyed by processEvents() here, so
    // the deferred deletions are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "the standard board is gone";
    // Replacing the window must not count as the end of the game, unlike closing it.
    EXPECT_EQ(finished, 0);

    game->session().setStepInterval(600);
    mini->findChild<QAction*>(QStringLiteral("mnuSizeItem0"))->trigger();
    // The interval is converted between the boards, not copied: 600 on the mini board becomes 300
    // on the standard one.
    EXPECT_EQ(game->session().stepInterval(), 300);
    EXPECT_EQ(game->session().cell(), 17);
}

TEST_F(SwitchTest, OtherBoardTakesOverAPausedRunButNotAFinishedPlacement) {
    BoardWindow* standard = open(0);
    placeThirty();
    clickButton();
    game->tick();
    clickButton();
    ASSERT_EQ(run(), RunState::Paused);
    const Grid before = s.World;
    // The switch takes over a run that has started and sets it going again, without adding a day
    // or changing a cell.
    standard->findChild<QAction*>(QStringLiteral("mnuSizeItem1"))->trigger();
    BoardWindow* mini = game->board();
    EXPECT_EQ(run(), RunState::Running) << "the pause is not kept";
    EXPECT_TRUE(game->ticking());
    EXPECT_EQ(s.DayCount, 1);
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) ASSERT_EQ(s.World(x, y), before(x, y));

    mini->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
    placeThirty();
    ASSERT_EQ(run(), RunState::Placed);
    mini->findChild<QAction*>(QStringLiteral("mnuSizeItem0"))->trigger();
    EXPECT_EQ(run(), RunState::Placing) << "a placement not started is lost";
    EXPECT_FALSE(game->ticking());
    EXPECT_EQ(s.World(2, 2), 0);
}

TEST_F(SwitchTest, SwitchWhilePlacingStartsEmpty) {
    BoardWindow* standard = open(0);
    clickKind(2);
    press(3, 3);
    standard->findChild<QAction*>(QStringLiteral("mnuSizeItem1"))->trigger();
    // Population keeps the 1 of the old placement although the field is now empty; only a new
    // census would recount it.
    EXPECT_EQ(s.Population, 1) << "the census is not retaken";
    EXPECT_EQ(s.World(3, 3), 0);
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(run(), RunState::Placing);
    EXPECT_FALSE(game->ticking());
}

TEST_F(SwitchTest, ChoosingTheSizeInUsePausesTheRun) {
    BoardWindow* b = open(0);
    placeThirty();
    clickButton();
    b->findChild<QAction*>(QStringLiteral("mnuSizeItem0"))->trigger();
    EXPECT_EQ(game->board(), b);
    EXPECT_FALSE(game->ticking());
    // Held differs from Paused: time stands still, but the field stays disabled and the button
    // still says Stop. Two clicks are needed to go on, the first to Paused and the second to
    // Running.
    EXPECT_EQ(run(), RunState::Held);
    EXPECT_EQ(button()->text(), QStringLiteral("Stop")) << "the button still stops";
    EXPECT_FALSE(matrix()->isEnabled());
    // Triggering a checkable action that stands alone toggles it, so choosing the current size
    // could otherwise take its mark away.
    EXPECT_TRUE(b->findChild<QAction*>(QStringLiteral("mnuSizeItem0"))->isChecked())
        << "the mark stays";
    clickButton();
    EXPECT_EQ(run(), RunState::Paused);
    EXPECT_FALSE(game->ticking());
    clickButton();
    EXPECT_TRUE(game->ticking());
}

TEST_F(SwitchTest, NewGameReturnsToPlacement) {
    BoardWindow* b = open(0);
    placeThirty();
    clickButton();
    for (int i = 0; i < 4; ++i) game->tick();
    b->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(s.Population, 0);
    EXPECT_EQ(run(), RunState::Placing);
    EXPECT_FALSE(game->ticking());
    // New game refreshes the labels at once, while stopping with no turtle left keeps the old ones
    // until the next placement.
    EXPECT_EQ(b->controls().totalCount->text(), QStringLiteral("0"));
    EXPECT_EQ(b->controls().dayCount->text(), QStringLiteral("0"));
    EXPECT_EQ(pixel(3, 3), rgb(255, 255, 255));
    // A second outline over the first would give 85 XOR 170 = 255, which is white, and the frame
    // would vanish.
    EXPECT_EQ(pixel(-1, -1), rgb(85, 85, 85)) << "the frame is drawn once, not XORed away";
}

TEST_F(SwitchTest, ClosingTheBoardEndsTheGame) {
    BoardWindow* b = open(0);
    b->findChild<QAction*>(QStringLiteral("mnuFileItem2"))->trigger();
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace poko::test
