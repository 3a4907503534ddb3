// The timeline window over a game: what it shows as the run goes on and stops, the board and
// the graph showing the day the bar is moved to, playing on from it, its keys, and the
// condition window's changes kept in the past.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <functional>
#include <string>
#include <vector>

#include "tests/gui_fixture.h"
#include "ui/language.h"

namespace poko::test {
namespace {

class TimelineWindowTest : public GameTest {
  protected:
    // The standard board with thirty turtles placed; meteors off, so that a day is one tick.
    void placeTurtles() {
        open(0);
        s.MeteorOn = 0;
        placeThirty();
    }
    // Time runs until the world reaches `day`, as the timer would run it; `each` after every
    // tick.
    template <typename Each>
    void runTo(int day, Each each) {
        game->session().setStepInterval(1 << 20);  // only the test's ticks pass days
        while (s.DayCount < day) {
            ASSERT_TRUE(game->session().nextTick().has_value()) << "time stands still";
            game->tick();
            each();
        }
    }
    void runTo(int day) {
        runTo(day, [] {});
    }
    // Placed, started, run to `day` and stopped, the timeline open.
    void runAndStop(int day) {
        placeTurtles();
        game->openTimeline();
        clickButton();
        runTo(day);
        clickButton();
        ASSERT_EQ(run(), RunState::Paused);
    }
    TimelineWindow* window() { return game->timeline(); }
    QScrollBar* bar() { return window()->bar(); }
    QPushButton* playOn() { return window()->playOnButton(); }
    QString text(const char* label) {
        return window()->findChild<QLabel*>(QLatin1String(label))->text();
    }
    std::int64_t shown() { return game->session().shownDay(); }
    // The board's counters as the player reads them: total, the three kinds, the day.
    std::string counters() {
        const BoardControls& c = board()->controls();
        std::string all = c.totalCount->text().toStdString();
        for (int k = 1; k <= 3; ++k) all += "," + c.kindCounts[k]->text().toStdString();
        return all + "," + c.dayCount->text().toStdString();
    }
    std::vector<std::uint8_t> field() {
        std::vector<std::uint8_t> rgba;
        board()->renderer().composeRgba(rgba);
        return rgba;
    }
};

class TimelineWindowLanguageTest : public TimelineWindowTest,
                                   public ::testing::WithParamInterface<Language> {
  protected:
    TimelineWindowLanguageTest() { EXPECT_EQ(useLanguage(GetParam()), QString()); }
    ~TimelineWindowLanguageTest() override {
        EXPECT_EQ(useLanguage(Language::Japanese), QString());
    }
};

TEST_P(TimelineWindowLanguageTest, ItsTextsTellWhereTheRunStandsInTheLanguage) {
    const bool ja = GetParam() == Language::Japanese;
    struct Expected {
        const char* when;
        const char *shownDay, *lastDay, *spoken, *hint;
        bool barEnabled, playOnEnabled;
    };
    const auto check = [&](const Expected& e) {
        SCOPED_TRACE(e.when);
        EXPECT_EQ(window()->windowTitle(),
                  ja ? QStringLiteral("タイムライン") : QStringLiteral("Timeline"));
        EXPECT_EQ(playOn()->text(),
                  ja ? QStringLiteral("ここから続ける") : QStringLiteral("Play on from here"));
        EXPECT_EQ(text("lblShownDay"), QString::fromUtf8(e.shownDay));
        EXPECT_EQ(text("lblLastDay"), QString::fromUtf8(e.lastDay));
        EXPECT_EQ(text("lblHint"), QString::fromUtf8(e.hint));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(bar());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::ScrollBar);
        EXPECT_EQ(a->text(QAccessible::Name), window()->windowTitle());
        EXPECT_EQ(a->text(QAccessible::Value), QString::fromUtf8(e.spoken));
        EXPECT_EQ(bar()->isEnabled(), e.barEnabled);
        EXPECT_EQ(playOn()->isEnabled(), e.playOnEnabled);
    };
    placeTurtles();
    game->openTimeline();
    check({"before the run", "", "", "",
           ja ? "亀の生活が始まると、過ぎた日をふり返れます。"
              : "Once the turtles' life has begun, you can look back on the days gone by.",
           false, false});
    clickButton();
    runTo(30);
    const char* stopTime =
        ja ? "時間を止めると、過ぎた日に戻れます。" : "Stop time to go back to a day gone by.";
    check({"running", ja ? "30 日目" : "Day 30", ja ? "30 日目まで" : "to day 30",
           ja ? "30 日目（30 日目まで）" : "Day 30 (to day 30)", stopTime, false, false});
    clickButton();
    check({"stopped", ja ? "30 日目" : "Day 30", ja ? "30 日目まで" : "to day 30",
           ja ? "30 日目（30 日目まで）" : "Day 30 (to day 30)",
           ja ? "つまみを動かして、過ぎた日に戻れます。"
              : "Move the slider to go back to a day gone by.",
           true, false});
    for (int i = 0; i < 5; ++i) QTest::keyClick(bar(), Qt::Key_Left);
    check({"five days back", ja ? "25 日目" : "Day 25", ja ? "30 日目まで" : "to day 30",
           ja ? "25 日目（30 日目まで）" : "Day 25 (to day 30)",
           ja ? "Startで この日から続けます。この日より後の日は なくなります。"
              : "Start plays on from this day. The days after it will be dropped.",
           true, true});
    QTest::mouseClick(playOn(), Qt::LeftButton);
    check({"played on", ja ? "25 日目" : "Day 25", ja ? "25 日目まで" : "to day 25",
           ja ? "25 日目（25 日目まで）" : "Day 25 (to day 25)", stopTime, false, false});
    // The menu names it in the language too.
    const auto* item = board()->findChild<QAction*>(QStringLiteral("mnuTimeline"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), ja ? QStringLiteral("タイムライン(&T)") : QStringLiteral("&Timeline"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TimelineWindowLanguageTest,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) {
                             return info.param == Language::Japanese ? "Japanese" : "English";
                         });

TEST_F(TimelineWindowTest, TheMenuOfEitherBoardOpensItOnceAndTheBarFollowsTheRun) {
    placeTurtles();
    const auto openFromMenu = [&] {
        auto* item = board()->findChild<QAction*>(QStringLiteral("mnuTimeline"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        TimelineWindow* first = window();
        ASSERT_NE(first, nullptr);
        item->trigger();  // only brought to the front
        EXPECT_EQ(window(), first);
    };
    openFromMenu();
    EXPECT_EQ(bar()->maximum(), 0);
    EXPECT_FALSE(bar()->isEnabled());
    clickButton();
    const auto following = [&] {
        EXPECT_EQ(bar()->maximum(), s.DayCount) << "the range grows with each day";
        EXPECT_EQ(bar()->value(), s.DayCount);
        EXPECT_FALSE(bar()->isEnabled()) << "time runs";
        EXPECT_FALSE(playOn()->isEnabled());
    };
    runTo(12, following);
    // Moved while time runs, by a program or a screen reader, it goes back to the day shown.
    bar()->setValue(3);
    EXPECT_EQ(bar()->value(), 12);
    QAccessible::queryAccessibleInterface(bar())->valueInterface()->setCurrentValue(4);
    EXPECT_EQ(bar()->value(), 12);
    EXPECT_EQ(shown(), 12);
    clickButton();
    EXPECT_TRUE(bar()->isEnabled());
    EXPECT_FALSE(playOn()->isEnabled()) << "the latest day has nothing to play on from";
    bar()->setValue(5);
    // The mini board takes the run over from the day shown, and its menu shows the same past.
    game->chooseSize(board(), BoardSize::Mini);
    ASSERT_EQ(board()->boardSize(), BoardSize::Mini);
    ASSERT_EQ(run(), RunState::Running);
    openFromMenu();
    EXPECT_EQ(bar()->maximum(), 5);
    runTo(9, following);
}

// The board, the graph and the field show the day the bar is moved to exactly as they showed
// it when the run passed it.
TEST_F(TimelineWindowTest, MovingTheBarShowsThatDayOnTheBoardAndTheGraph) {
    placeTurtles();
    game->openTimeline();
    game->openGraph();
    clickButton();
    std::vector<std::string> counts{counters()};
    std::vector<std::vector<std::uint8_t>> fields{field()};
    std::vector<QString> graph{game->graph()->plot()->accessibleDescription()};
    runTo(40, [&] {
        counts.push_back(counters());
        fields.push_back(field());
        graph.push_back(game->graph()->plot()->accessibleDescription());
    });
    clickButton();
    ASSERT_EQ(counts.size(), 41u);
    for (const int day : {15, 0, 39, 40, 1}) {
        SCOPED_TRACE(day);
        bar()->setValue(day);
        EXPECT_EQ(shown(), day);
        EXPECT_EQ(run(), RunState::Paused);
        const auto i = static_cast<std::size_t>(day);
        EXPECT_EQ(counters(), counts[i]);
        // Day 0 was never drawn: the field of the placement shows no grass until a day passes.
        if (day > 0) {
            EXPECT_TRUE(field() == fields[i]) << "the field differs";
        }
        EXPECT_EQ(game->graph()->plot()->accessibleDescription(), graph[i]);
        EXPECT_EQ(bar()->value(), day);
        EXPECT_EQ(bar()->maximum(), 40) << "the later days stay until the run goes on";
    }
}

TEST_F(TimelineWindowTest, PlayingOnFromAnEarlierDayDropsTheDaysAfterIt) {
    runAndStop(40);
    bar()->setValue(25);
    ASSERT_TRUE(playOn()->isEnabled());
    QTest::mouseClick(playOn(), Qt::LeftButton);
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_EQ(game->session().past().last(), 25);
    EXPECT_EQ(bar()->maximum(), 25);
    EXPECT_FALSE(bar()->isEnabled());
    const DroppedFuture& dropped = game->session().dropped();
    EXPECT_EQ(dropped.firstDay, 25);
    EXPECT_EQ(dropped.census.size(), 16u) << "day 25 and the fifteen dropped after it";
    runTo(30);
    EXPECT_EQ(bar()->maximum(), 30);
    EXPECT_EQ(s.DayCount, 30);
}

// A branch keeps the days up to the one shown drawn, beside the dropped ones: the graph shows at
// once what it shows when opened afresh, not only the faint lines until the next day.
TEST_F(TimelineWindowTest, ABranchKeepsTheGraphOfTheDaysBeforeIt) {
    const auto plot = [&] {
        QImage picture(game->graph()->plot()->size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, game->graph()->plot()->pixelAt(x, y));
        return picture;
    };
    const auto openedAfresh = [&] {
        game->graph()->close();
        QApplication::processEvents();
        game->openGraph();
        return plot();
    };
    const struct {
        const char* name;
        std::function<void()> branch;
    } branches[] = {
        {"ここから続ける", [&] { QTest::mouseClick(playOn(), Qt::LeftButton); }},
        {"a condition changed",
         [&] {
             game->openConditions();
             game->conditions()->findChild<QScrollBar*>(QStringLiteral("at0"))->setValue(0);
             game->conditions()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
         }},
    };
    for (const auto& b : branches) {
        SCOPED_TRACE(b.name);
        if (board()) game->newGame(board());
        runAndStop(60);
        game->openGraph();
        bar()->setValue(30);
        b.branch();
        ASSERT_EQ(game->session().past().last(), 30);
        ASSERT_FALSE(game->session().dropped().empty());
        const QImage branched = plot();
        EXPECT_TRUE(branched == openedAfresh());
    }
}

TEST_F(TimelineWindowTest, KeysMoveTheBarByADayAPageOrToEitherEnd) {
    runAndStop(120);
    const struct {
        const char* name;
        Qt::Key key;
        int from, to;
    } cases[] = {
        {"left", Qt::Key_Left, 60, 59},
        {"right", Qt::Key_Right, 60, 61},
        {"page down", Qt::Key_PageDown, 60, 10},
        {"page up", Qt::Key_PageUp, 60, 110},
        {"home", Qt::Key_Home, 60, 0},
        {"end", Qt::Key_End, 60, 120},
        {"left at the first day", Qt::Key_Left, 0, 0},
        {"page up near the end", Qt::Key_PageUp, 100, 120},
        {"page down near the start", Qt::Key_PageDown, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar()->setValue(c.from);
        ASSERT_EQ(shown(), c.from);
        QTest::keyClick(bar(), c.key);
        EXPECT_EQ(shown(), c.to);
        EXPECT_EQ(s.DayCount, c.to);
    }
    // Tab goes from the bar to the button and back.
    bar()->setValue(50);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    bar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), playOn());
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar());
    // Space on the button plays on, as a click does.
    playOn()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(playOn(), Qt::Key_Space);
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_EQ(game->session().past().last(), 50);
}

// Conditions the condition window puts in force are kept in the past from the day after they
// were set: going back before them and forward again finds each day's conditions as they were.
TEST_F(TimelineWindowTest, TheConditionWindowsChangesAreKeptInThePast) {
    Conditions defaults;
    {
        auto world = std::make_unique<WorldState>();
        condDefault(*world);
        defaults = Conditions::of(*world);
    }
    defaults.meteor = 0;  // the test runs without meteors
    Conditions harmlessRed = defaults;
    harmlessRed.at[2] = 0.0f;
    Conditions lazy = defaults;
    for (int k = 1; k <= 3; ++k) lazy.mv[k] = 0.25f;
    struct Case {
        const char* name;
        Conditions before;  // in force from the start
        int changedOn;      // the day shown when the window's change is made
        bool defaultsButton;  // 初期設定 then meteors off and OK, else Red's first bar to 0 and OK
        Conditions after;
    };
    const Case cases[] = {
        {"OK on the latest day", defaults, 30, false, harmlessRed},
        {"OK on an earlier day", defaults, 20, false, harmlessRed},
        {"defaults on the latest day", lazy, 30, true, defaults},
        {"defaults on an earlier day", lazy, 12, true, defaults},
    };
    services.answer = [](const QString&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (board()) game->newGame(board());
        placeTurtles();
        game->session().setConditions(c.before);
        game->openTimeline();
        clickButton();
        runTo(30);
        clickButton();
        bar()->setValue(c.changedOn);
        game->openConditions();
        ConditionWindow* conditions = game->conditions();
        ASSERT_NE(conditions, nullptr);
        if (c.defaultsButton) {
            conditions->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            // The defaults are in force at once; meteors are then turned off again.
            conditions->findChild<QCheckBox*>(QStringLiteral("chkMeteo"))->setChecked(false);
        } else {
            conditions->findChild<QScrollBar*>(QStringLiteral("at1"))->setValue(0);
        }
        conditions->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(Conditions::of(s), c.after);
        EXPECT_EQ(game->session().past().last(), c.changedOn)
            << "a change on an earlier day drops the days after it";
        EXPECT_FALSE(playOn()->isEnabled());
        clickButton();
        runTo(c.changedOn + 10);
        clickButton();
        for (int day = 0; day <= c.changedOn + 10; ++day) {
            bar()->setValue(day);
            ASSERT_EQ(shown(), day);
            EXPECT_EQ(Conditions::of(s), day <= c.changedOn ? c.before : c.after) << "day " << day;
        }
    }
}

}  // namespace
}  // namespace poko::test
