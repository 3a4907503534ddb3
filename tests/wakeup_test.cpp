// A running board costs the machine one wake-up a day, the day's own: whatever the day draws
// and counts is shown within it, and a new number on a counter lays nothing out again.
#include <sys/resource.h>

#include "tests/gui_fixture.h"

namespace poko::test {
namespace {

// How often this thread has slept waiting for something: Linux counts every such sleep.
long sleepsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Counts the events of one type that reach any object while it lives.
class EventCounter : public QObject {
  public:
    explicit EventCounter(QEvent::Type type) : type_(type) { qApp->installEventFilter(this); }
    ~EventCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

  private:
    QEvent::Type type_;
};

class WakeupTest : public GameTest, public ::testing::WithParamInterface<int> {
  protected:
    // Runs the event loop as the program's own does, until `n` more days have passed.
    void waitDays(int n) {
        const int until = s.DayCount + n;
        QElapsedTimer clock;
        clock.start();
        while (s.DayCount < until && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_GE(s.DayCount, until) << "the days did not come";
    }
};

TEST_P(WakeupTest, ARunningBoardWakesOnceADayAndLaysNothingOut) {
    open(GetParam());
    s.MeteorOn = 0;  // a strike keeps a schedule of its own
    placeThirty();
    clickButton();
    ASSERT_EQ(run(), RunState::Running);
    game->session().setStepInterval(20);
    waitDays(3);  // the first days repaint the whole field and every counter

    EventCounter layouts(QEvent::LayoutRequest);
    EventCounter counted(QEvent::Paint);
    const long before = sleepsSoFar();
    const int first = s.DayCount;
    waitDays(40);
    const long sleeps = sleepsSoFar() - before;
    const int days = s.DayCount - first;

    // One sleep before each day; a day that came late may even have needed none.
    EXPECT_LE(sleeps, days + 1) << days << " days";
    EXPECT_EQ(layouts.count, 0);
    // The days were shown: the counters and the field were painted within them.
    EXPECT_GE(counted.count, days);
    EXPECT_EQ(board()->controls().dayCount->text(), QString::number(s.DayCount));
}

INSTANTIATE_TEST_SUITE_P(BothBoards, WakeupTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Mini" : "Standard"; });

}  // namespace
}  // namespace poko::test
