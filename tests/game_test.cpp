// The program as a whole: start-up, the about box, help, and the windows the menus open.
#include <QAction>
#include <QLabel>
#include <QScrollBar>

#include "tests/gui_fixture.h"

namespace poko::test {
namespace {

// These tests drive the whole program through its real widgets: they click buttons and trigger
// menu actions by object name, then read the result back from the game, its session and the open
// windows. Most begin with a start screen or a board, and the steps after that depend on the state
// left by the earlier ones. Deletion of windows is partly deferred, so the tests send those events
// themselves before they look for what should be gone. The run is advanced by calling tick()
// directly, so the number of days is exact.
class StartupTest : public GameTest {};

TEST_F(StartupTest, StartScreenOpensTheStandardBoard) {
    StartWindow* start = game->showStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
    EXPECT_EQ(start->windowTitle(), QStringLiteral("ぽこぽこどん太"));
    EXPECT_EQ(game->board(), nullptr);
    QPointer<StartWindow> gone = start;
    QTest::mouseClick(start->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QApplication::processEvents();
    // processEvents() does not carry out deferred deletions here, so they are sent explicitly.
    // Without this the QPointer could still hold a start screen that is merely waiting to be
    // deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "the start screen is gone for good";
    ASSERT_NE(game->board(), nullptr);
    EXPECT_EQ(game->board()->boardSize(), BoardSize::Standard);
    EXPECT_TRUE(game->board()->isVisible());
    EXPECT_EQ(run(), RunState::Placing);
    EXPECT_EQ(game->session().cell(), 17);
    EXPECT_EQ(finished, 0);
}

TEST_F(StartupTest, ClosingTheStartScreenEndsTheProgram) {
    StartWindow* start = game->showStart();
    start->close();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(game->board(), nullptr);
}

TEST_F(StartupTest, TitlePictureHasItsSizeAndTheTurtles) {
    const QImage title = StartWindow::titlePicture(QStringLiteral("ぽこぽこどん太"));
    EXPECT_EQ(title.size(), QSize(357, 234));
    // The three adults stand on the grass, drawn three times their size.
    const QImage& blue = Assets::get().sprites[1];
    // Each sprite pixel becomes a 3 by 3 block from (52, 162) on, and the extra 1 samples the
    // middle of the block. Sprite pixel (2, 1) is therefore looked up at (59, 166). Pixels that
    // are not fully opaque are skipped, as the background shows there.
    int matching = 0, opaque = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 16; ++x) {
            if (qAlpha(blue.pixel(x, y)) != 255) continue;
            ++opaque;
            matching += title.pixel(52 + 3 * x + 1, 162 + 3 * y + 1) == blue.pixel(x, y);
        }
    // Without a lower bound, a fully transparent sprite would pass the next check as 0 == 0.
    EXPECT_GT(opaque, 100) << "the sprite has a drawing";
    EXPECT_EQ(matching, opaque);
}

TEST_F(StartupTest, HelpOpensAtEachContext) {
    StartWindow* start = game->showStart();
    QTest::mouseClick(start->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    ASSERT_NE(game->help(), nullptr);
    EXPECT_EQ(game->help()->context(), 1001);
    EXPECT_TRUE(game->help()->isVisible());
    start->close();
    BoardWindow* b = open(0);
    HelpWindow* help = game->help();
    b->findChild<QAction*>(QStringLiteral("mnuHelpItem0"))->trigger();
    EXPECT_EQ(game->help(), help) << "one help window, brought to the new topic";
    EXPECT_EQ(help->context(), 1000);
}

class WindowsTest : public GameTest {};

TEST_F(WindowsTest, AboutBoxDisablesTheBoardUntilClosed) {
    for (bool byOk : {true, false}) {
        // The second round reuses the board of the first, so it also shows that the about box can
        // be opened again after OK.
        BoardWindow* b = game->board() ? game->board() : open(0);
        b->findChild<QAction*>(QStringLiteral("mnuHelpItem2"))->trigger();
        AboutWindow* about = game->about();
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(about->isVisible());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("ぽこぽこどん太    Version 1.02"));
        if (byOk) {
            QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        } else {
            about->close();
        }
        EXPECT_TRUE(b->isEnabled()) << (byOk ? "OK" : "close box");
    }
}

TEST_F(WindowsTest, MenusOpenEachWindowOnceAndNewGameClosesThem) {
    BoardWindow* b = open(0);
    const char* items[] = {"mnuGragh", "mnuTimeline", "mnuSetupItem0", "mnuSetupItem1"};
    for (const char* item : items) b->findChild<QAction*>(QLatin1String(item))->trigger();
    ASSERT_NE(game->graph(), nullptr);
    ASSERT_NE(game->timeline(), nullptr);
    ASSERT_NE(game->conditions(), nullptr);
    ASSERT_NE(game->speed(), nullptr);
    EXPECT_TRUE(game->session().trend().fed());

    // Choosing again only brings the window to the front: a moved but unconfirmed bar stays.
    QScrollBar* bar = game->conditions()->findChild<QScrollBar*>(QStringLiteral("at0"));
    ASSERT_NE(bar, nullptr);
    // This leaves 13 on the bar without confirming it. The value has two uses: it must survive
    // choosing the menu item again, and its counterpart 0.13 must not have reached the parameters
    // at the end.
    bar->setValue(13);
    ConditionWindow* before = game->conditions();
    b->findChild<QAction*>(QStringLiteral("mnuSetupItem0"))->trigger();
    EXPECT_EQ(game->conditions(), before);
    EXPECT_EQ(bar->value(), 13);

    b->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
    // Windows may still be waiting for deletion after New game, so the deferred deletions are run
    // before the accessors are expected to return null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(game->graph(), nullptr);
    EXPECT_EQ(game->timeline(), nullptr);
    EXPECT_EQ(game->conditions(), nullptr);
    EXPECT_EQ(game->speed(), nullptr);
    EXPECT_FALSE(game->session().trend().fed());
    EXPECT_NE(s.prmAt[1], 0.13f) << "closing by New game applies nothing";
}

TEST_F(WindowsTest, GraphIsFedWhileOpenAndNotAfterARePlace) {
    BoardWindow* b = open(0);
    placeThirty();
    b->findChild<QAction*>(QStringLiteral("mnuGragh"))->trigger();
    GraphWindow* graph = game->graph();
    ASSERT_NE(graph, nullptr);
    clickButton();
    for (int i = 0; i < 3; ++i) game->tick();
    EXPECT_EQ(game->session().trend().drawnTo(), 3);
    // Held by value, because the plot's own image can change during the rest of the test.
    const QImage drawn = graph->plot()->image();
    // Every turtle gone, Stop re-places: the graph stays open but is no longer fed.
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) s.World(x, y) = 0;
    // The emptied field has to go through one more day before the button is clicked; that click
    // then returns the run to Placing.
    game->tick();
    clickButton();
    EXPECT_EQ(run(), RunState::Placing);
    EXPECT_FALSE(game->session().trend().fed());
    EXPECT_EQ(game->graph(), graph);
    EXPECT_TRUE(graph->isVisible());
    // The baseline is taken after the re-place, so whatever the re-place itself does to the
    // picture does not count. Only drawing during the second run could make the later comparison
    // fail.
    const QImage afterReplace = graph->plot()->image();
    placeThirty();
    clickButton();
    for (int i = 0; i < 3; ++i) game->tick();
    EXPECT_EQ(graph->plot()->image(), afterReplace);
    // An all-black image of the same size and format shows that the graph did draw while it was
    // fed. Otherwise a graph that never drew would also pass the comparison above.
    QImage blank(drawn.size(), drawn.format());
    blank.fill(Qt::black);
    EXPECT_NE(drawn, blank) << "three days were drawn before the re-place";
}

TEST_F(WindowsTest, SpeedActsOnTheBoardInUse) {
    BoardWindow* b = open(0);
    placeThirty();
    clickButton();
    b->findChild<QAction*>(QStringLiteral("mnuSetupItem1"))->trigger();
    auto* bar = game->speed()->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 5);
    // Moving the speed bar acts at once, with no confirmation and without stopping the ticking.
    // The interval is not proportional to the position: 1 gives 100 and 3 gives 600.
    bar->setValue(1);
    EXPECT_EQ(game->session().stepInterval(), 100);
    EXPECT_TRUE(game->ticking());
    bar->setValue(3);
    game->speed()->close();
    b->findChild<QAction*>(QStringLiteral("mnuSizeItem1"))->trigger();
    // The board is fetched again because choosing a size replaces the one behind b. The speed set
    // on the old board must carry over to both the new session interval and a newly opened speed
    // window.
    BoardWindow* mini = game->board();
    EXPECT_EQ(game->session().stepInterval(), 600);
    mini->findChild<QAction*>(QStringLiteral("mnuSetupItem10_1"))->trigger();
    EXPECT_EQ(game->speed()->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->value(), 3);
}

}  // namespace
}  // namespace poko::test
