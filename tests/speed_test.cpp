// The speed window against the paces of two boards: the bar sets the interval of the board in
// use at once, and opening the window reads it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <memory>

#include "dialogs/speedwindow.h"

namespace poko {
namespace {

// A board's pace over a real timer, so that a running timer is seen to keep running.
class TimerPace : public StepPace {
  public:
    // The interval lives in the timer alone, so a change made through the timer or through the
    // pace is seen by both. The timer is not started here.
    TimerPace(int intervalMs, int unitMs) : unit_(unitMs) { timer.setInterval(intervalMs); }
    int stepInterval() const override { return timer.interval(); }
    // QTimer keeps an active timer active when its interval changes and starts the wait anew; a
    // stopped one stays stopped.
    void setStepInterval(int ms) override { timer.setInterval(ms); }
    // Milliseconds for one notch of the bar: with a unit of 200, value 3 stands for 600 ms.
    int speedUnit() const override { return unit_; }
    QTimer timer;

  private:
    int unit_;
};

enum Board { kStandard, kMini, kNone };

class SpeedWindowTest : public ::testing::Test {
  protected:
    ~SpeedWindowTest() override {
        // The window goes first, while the paces and the counter that its callbacks use still
        // exist.
        w.reset();
        QApplication::processEvents();
    }

    // A fresh window, as the menu item creates it: built, loaded, shown.
    void open() {
        // The window gets a function, not a pace, and the function reads inUse when it is called.
        // A test can therefore switch boards while the window is open.
        w = std::make_unique<SpeedWindow>([this]() -> StepPace* {
            switch (inUse) {
                case kStandard:
                    return &standardPace;
                case kMini:
                    return &miniPace;
                case kNone:
                    return nullptr;
            }
            return nullptr;
        });
        QObject::connect(w.get(), &SpeedWindow::closed, [this] { ++closed; });
        // load() puts the board's interval on the bar, so it comes before the window is shown.
        w->load();
        w->show();
        // The tests send mouse events to places computed from the bar's geometry, so the window
        // has to be on screen first. ASSERT needs a function that returns void, which is why bar()
        // below makes do with EXPECT.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    QScrollBar* bar() {
        auto* b = w->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        EXPECT_NE(b, nullptr);
        return b;
    }
    // Where a part of the bar is on screen.
    QRect partOfBar(QStyle::SubControl part) {
        QScrollBar* b = bar();
        // The option is filled by hand because QScrollBar's initStyleOption is protected. Range,
        // value and page step decide where the style puts the thumb. The rectangle is in the bar's
        // own coordinates, as QTest's mouse calls expect.
        QStyleOptionSlider option;
        option.initFrom(b);
        option.orientation = b->orientation();
        option.minimum = b->minimum();
        option.maximum = b->maximum();
        option.sliderPosition = option.sliderValue = b->value();
        option.singleStep = b->singleStep();
        option.pageStep = b->pageStep();
        return b->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, b);
    }

    // Both boards start at notch 5: 500 / 100 and 1000 / 200.
    TimerPace standardPace{500, 100};
    TimerPace miniPace{1000, 200};
    QTimer& standard = standardPace.timer;
    QTimer& mini = miniPace.timer;
    Board inUse = kStandard;
    std::unique_ptr<SpeedWindow> w;
    int closed = 0;
};

TEST_F(SpeedWindowTest, EveryValueSetsTheTimerOfTheBoardInUse) {
    struct Case {
        Board board;
        int value;
        int standardMs;
        int miniMs;
    };
    open();
    ASSERT_EQ(bar()->value(), 5);
    // The cases share one window and build on each other: a board that is not in use must keep
    // what an earlier case gave it. Neighbouring values differ, starting from this 5, because a
    // scroll bar reports no change when set to the value it has.
    for (Case c :
         {Case{kStandard, 1, 100, 1000}, Case{kStandard, 10, 1000, 1000},
          Case{kStandard, 5, 500, 1000}, Case{kMini, 3, 500, 600}, Case{kMini, 10, 500, 2000},
          Case{kMini, 1, 500, 200}, Case{kStandard, 7, 700, 200}}) {
        // The open window is not told of the switch; the next change of the bar has to find the
        // new board by itself.
        inUse = c.board;
        bar()->setValue(c.value);
        EXPECT_EQ(standard.interval(), c.standardMs) << c.board << " at " << c.value;
        EXPECT_EQ(mini.interval(), c.miniMs) << c.board << " at " << c.value;
    }
}

TEST_F(SpeedWindowTest, DraggingToOneWhileRunningStepsEveryHundredMillisecondsAtOnce) {
    standard.start();
    open();
    ASSERT_EQ(bar()->value(), 5);
    const QPoint thumb = partOfBar(QStyle::SC_ScrollBarSlider).center();
    // The thumb's centre can't get as far as the groove's left edge, so the drag pushes against
    // the end and the bar must stop at its minimum, 1.
    const QPoint leftEnd = partOfBar(QStyle::SC_ScrollBarGroove).topLeft() + QPoint(0, thumb.y());
    QTest::mousePress(bar(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(bar(), (thumb + leftEnd) / 2);
    QTest::mouseMove(bar(), leftEnd);
    QTest::mouseRelease(bar(), Qt::LeftButton, {}, leftEnd);
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(standard.interval(), 100);
    EXPECT_TRUE(standard.isActive()) << "the run goes on at the new pace";
    EXPECT_EQ(mini.interval(), 1000);

    // The arrow steps by one.
    QTest::mouseClick(bar(), Qt::LeftButton, {}, partOfBar(QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(bar()->value(), 2);
    EXPECT_EQ(standard.interval(), 200);
    EXPECT_TRUE(standard.isActive());
}

TEST_F(SpeedWindowTest, OpeningReadsTheIntervalOfTheBoardInUse) {
    struct Case {
        Board board;
        int standardMs;
        int miniMs;
        int value;
    };
    for (Case c :
         {Case{kStandard, 500, 1000, 5}, Case{kStandard, 300, 1000, 3},
          Case{kStandard, 1000, 200, 10}, Case{kStandard, 100, 2000, 1}, Case{kMini, 300, 600, 3},
          Case{kMini, 500, 2000, 10}, Case{kMini, 1000, 200, 1}}) {
        inUse = c.board;
        // Both intervals are set before opening, since loading reads them. With 1000 and 200 the
        // standard board gives 1000 / 100 = 10, while the mini board would give 1, so reading the
        // wrong one shows.
        standard.setInterval(c.standardMs);
        mini.setInterval(c.miniMs);
        open();
        EXPECT_EQ(bar()->value(), c.value) << c.board << ": " << c.standardMs << "/" << c.miniMs;
        EXPECT_EQ(standard.interval(), c.standardMs) << "reading changes no interval";
        EXPECT_EQ(mini.interval(), c.miniMs);
    }
}

TEST_F(SpeedWindowTest, WithoutItsBoardTheBarStaysAtFiveAndTouchesNoTimer) {
    inUse = kNone;
    // An interval of 300 would read as 3, so the 5 below shows that the standard timer was not
    // consulted.
    standard.setInterval(300);
    open();
    EXPECT_EQ(bar()->value(), 5);
    bar()->setValue(2);
    EXPECT_EQ(standard.interval(), 300);
    EXPECT_EQ(mini.interval(), 1000);
}

TEST_F(SpeedWindowTest, OkAndTheCloseBoxOnlyClose) {
    for (bool viaOk : {true, false}) {
        // The fixture's counter and timer outlive the window, so both are put back for the second
        // pass. Left at 200 ms, the bar would open at 2 and setValue(2) would change nothing.
        closed = 0;
        standard.setInterval(500);
        standard.start();
        open();
        bar()->setValue(2);
        if (viaOk) {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        } else {
            EXPECT_TRUE(w->close());
        }
        EXPECT_FALSE(w->isVisible()) << viaOk;
        EXPECT_EQ(closed, 1) << viaOk;
        EXPECT_EQ(standard.interval(), 200) << "the speed set stays";
        EXPECT_TRUE(standard.isActive());
    }
}

TEST_F(SpeedWindowTest, TabReachesTheBarAndTheArrowKeysMoveIt) {
    open();
    // Keyboard focus needs an active window; being shown is not enough.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    bool reached = false;
    // The limit of six makes a bar that Tab can't reach fail the test instead of looping for ever.
    for (int i = 0; i < 6 && !reached; ++i) {
        // While no widget has the focus, the key goes to the window itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(),
                        Qt::Key_Tab);
        reached = QApplication::focusWidget() == bar();
    }
    ASSERT_TRUE(reached);
    QTest::keyClick(bar(), Qt::Key_Right);
    EXPECT_EQ(bar()->value(), 6);
    QTest::keyClick(bar(), Qt::Key_Left);
    QTest::keyClick(bar(), Qt::Key_Left);
    EXPECT_EQ(bar()->value(), 4);
}

TEST_F(SpeedWindowTest, ControlsCarryTheirTextsAndFitTheWindow) {
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("速度の指定"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    struct Text {
        const char* name;
        const char* text;
    };
    for (Text t : {Text{"Label10", "早い"}, Text{"Label11", "遅い"}, Text{"Label20", "1"},
                   Text{"Label21", "10"}}) {
        auto* l = w->findChild<QLabel*>(QLatin1String(t.name));
        ASSERT_NE(l, nullptr) << t.name;
        EXPECT_EQ(l->text(), QString::fromUtf8(t.text));
        // The text's drawn width is measured in the label's own font, so a label too narrow for it
        // fails here.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << t.name;
    }
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));

    // The run of blanks breaks the sentence into two lines, and both fit the box.
    auto* prompt = w->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(),
              QStringLiteral("１～１０ の速度の                           指定をしてください。"));
    // The whole-number division gives the count of lines; a remainder smaller than a line is
    // dropped.
    const int lines = prompt->heightForWidth(prompt->width()) / prompt->fontMetrics().lineSpacing();
    EXPECT_EQ(lines, 2);
    EXPECT_LE(prompt->heightForWidth(prompt->width()), prompt->height());

    // geometry() is relative to a widget's parent, so it can be compared with the window's
    // rectangle for controls placed directly on the window.
    for (QWidget* c : w->findChildren<QWidget*>())
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
}

}  // namespace
}  // namespace poko
