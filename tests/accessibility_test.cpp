// What a screen reader reads of the windows: every control's role and name in the window's
// language, the counters' numbers, the kinds as radio buttons, and the game's events.
#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <functional>
#include <string>

#include "tests/gui_fixture.h"
#include "ui/language.h"

namespace poko::test {
namespace {

// Drives the real windows through the game test fixture and compares what Qt's accessibility layer
// reports with expected wording. The first group of tests runs in both Japanese and English: the
// language is set before a test opens a window, and put back to Japanese afterwards. A table of
// windows, controls, roles and names is checked against one prepared board, and later tests read
// announcements from the board's accessible description after a start, a pause, a strike or a
// change in the counts. The second group sends Enter and Escape to the windows and follows
// visibility and keyboard focus, so it has to make a window active first.
struct Spoken {
    const char* window;  // object name of the window
    const char* object;  // of the control; "" for the window itself
    QAccessible::Role role;
    const char* japanese;  // its name; nullptr: the window's title
    const char* english;
};

// Two Blue turtles and one Red placed on the standard board.
const Spoken kSpoken[] = {
    {"Form1", "SumPokoN", QAccessible::StaticText, "合計 3 匹", "Total 3"},
    {"Form1", "SumPoko1", QAccessible::StaticText, "Blue 2 匹", "Blue 2"},
    {"Form1", "SumPoko2", QAccessible::StaticText, "Red 1 匹", "Red 1"},
    {"Form1", "SumPoko3", QAccessible::StaticText, "Yellow 0 匹", "Yellow 0"},
    {"Form1", "lblAgelabel", QAccessible::StaticText, "0 日目", "Day 0"},
    {"Form1", "picpoko1", QAccessible::RadioButton, "Blue", "Blue"},
    {"Form1", "picpoko2", QAccessible::RadioButton, "Red", "Red"},
    {"Form1", "picpoko3", QAccessible::RadioButton, "Yellow", "Yellow"},
    {"Form1", "Matrix", QAccessible::Graphic, "フィールド", "Field"},
    {"Form1", "Command1", QAccessible::Button, "再配置", "Clear"},
    {"Form2", "", QAccessible::Dialog, nullptr, nullptr},
    {"Form2", "at0", QAccessible::ScrollBar, "Blue: 攻撃性", "Blue: Aggression"},
    {"Form2", "gr1", QAccessible::ScrollBar, "Red: 集団性", "Red: Grouping"},
    {"Form3", "", QAccessible::Dialog, nullptr, nullptr},
    {"Form3", "HScroll1", QAccessible::ScrollBar, "速度", "Speed"},
    {"FormTimeline", "", QAccessible::Dialog, nullptr, nullptr},
    {"FormTimeline", "HScrollDay", QAccessible::ScrollBar, "タイムライン", "Timeline"},
    {"FormTimeline", "cmdPlayOn", QAccessible::Button, "ここから続ける", "Play on from here"},
    {"frmPokoVersion", "", QAccessible::Dialog, nullptr, nullptr},
    {"frmHelp", "", QAccessible::Dialog, nullptr, nullptr},
    {"Form4", "", QAccessible::Dialog, nullptr, nullptr},
};

class AccessibilityTest : public GameTest, public ::testing::WithParamInterface<Language> {
  protected:
    // Runs after the base fixture is built and before the test body, so each window a test opens
    // is already in the parameter's language.
    AccessibilityTest() { EXPECT_EQ(useLanguage(GetParam()), QString()); }
    // The language outlives a single test, so it is put back to Japanese here for whichever test
    // runs next in the process.
    ~AccessibilityTest() override { EXPECT_EQ(useLanguage(Language::Japanese), QString()); }
    bool japanese() const { return GetParam() == Language::Japanese; }
    // Qt keeps the returned interface in its own cache, so callers must not delete it. A null is
    // only recorded as a failure and still returned, which is why the loops over many widgets
    // assert it again before using it.
    static QAccessibleInterface* spoken(QWidget* w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        EXPECT_NE(a, nullptr);
        return a;
    }
    // The event goes straight to w, whether or not w has the focus. The cast picks the Qt::Key
    // overload of keyClick rather than the one for a character.
    void key(QWidget* w, int k) { QTest::keyClick(w, static_cast<Qt::Key>(k)); }
};

TEST_P(AccessibilityTest, EveryControlHasItsRoleAndNameInTheLanguage) {
    QMap<QString, QWidget*> windows;
    windows[QStringLiteral("Form1")] = open(0);
    // Two presses with kind 1 and one with kind 2 give the counts the table expects: Blue 2, Red
    // 1, Yellow 0, total 3. A change here must be carried into kSpoken and into the description
    // text below.
    clickKind(1);
    press(2, 2);
    press(4, 4);
    clickKind(2);
    press(6, 6);
    game->openConditions();
    game->openSpeed();
    game->openTimeline();
    game->openAbout();
    game->openGraph();
    game->showHelp(HelpWindow::kBoardContext);
    for (QWidget* w :
         {static_cast<QWidget*>(game->conditions()), static_cast<QWidget*>(game->speed()),
          static_cast<QWidget*>(game->timeline()), static_cast<QWidget*>(game->about()),
          static_cast<QWidget*>(game->graph()), static_cast<QWidget*>(game->help())})
        windows[w->objectName()] = w;
    for (const Spoken& s : kSpoken) {
        SCOPED_TRACE(std::string(s.window) + " " + s.object);
        // A window name missing from the map gives a null pointer, and the assertion then ends the
        // test with the row named in the trace.
        QWidget* window = windows.value(QLatin1String(s.window));
        ASSERT_NE(window, nullptr);
        QWidget* w = *s.object ? window->findChild<QWidget*>(QLatin1String(s.object)) : window;
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* a = spoken(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), s.role);
        // The Japanese field alone decides whether the title is used, so a row leaves both names
        // null or fills both.
        const QString expected = s.japanese ? QString::fromUtf8(japanese() ? s.japanese : s.english)
                                            : window->windowTitle();
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), expected.toStdString());
    }
    // The field tells the day and every count.
    const QString day = japanese()
                            ? QStringLiteral("0 日目、合計 3 匹、Blue 2 匹、Red 1 匹、Yellow 0 匹")
                            : QStringLiteral("Day 0, Total 3, Blue 2, Red 1, Yellow 0");
    EXPECT_EQ(spoken(matrix())->text(QAccessible::Description).toStdString(), day.toStdString());
    // Every bar of the conditions, the speed and the timeline has a name of its own.
    QSet<QString> names;
    int bars = 0;
    for (QWidget* w :
         {windows.value(QStringLiteral("Form2")), windows.value(QStringLiteral("Form3")),
          windows.value(QStringLiteral("FormTimeline"))})
        for (QScrollBar* bar : w->findChildren<QScrollBar*>()) {
            ++bars;
            names.insert(spoken(bar)->text(QAccessible::Name));
        }
    // The fixed count keeps the name checks from passing on an empty search. Adding or removing a
    // scroll bar in one of these three windows means changing it.
    EXPECT_EQ(bars, 14);
    // The set drops duplicates, so its size equals the number of bars only if no two share a name.
    // A single nameless bar would still count as distinct, hence the separate check for an empty
    // name.
    EXPECT_EQ(names.size(), bars);
    EXPECT_FALSE(names.contains(QString()));
}

TEST_P(AccessibilityTest, NoControlOfTheBoardsIsNameless) {
    // The order matters: round 0 opens the board, and round 1 switches that open board to the mini
    // size. board() is asked again after each change instead of being kept in a variable.
    for (int mode : {0, 1}) {
        if (mode == 1)
            game->chooseSize(board(), BoardSize::Mini);
        else
            open(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(board()));
        SCOPED_TRACE(board()->objectName().toStdString());
        for (QWidget* w : board()->centralWidget()->findChildren<QWidget*>()) {
            SCOPED_TRACE(w->objectName().toStdString());
            QAccessibleInterface* a = spoken(w);
            ASSERT_NE(a, nullptr);
            // Client is the role Qt's standard widget interface falls back on when none was given,
            // so meeting it means nobody chose a role for this control.
            EXPECT_NE(a->role(), QAccessible::Client);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
        }
    }
}

TEST_P(AccessibilityTest, KindsAreRadioButtonsTheKeysChoose) {
    open(0);
    const BoardControls& c = board()->controls();
    // Collects every checked kind instead of stopping at the first. Comparing with a one-element
    // vector thus proves both that the right button is on and that the other two are off.
    auto checked = [&] {
        std::vector<int> on;
        for (int k = 1; k <= 3; ++k)
            if (spoken(c.kindPictures[k])->state().checked) on.push_back(k);
        return on;
    };
    EXPECT_EQ(checked(), std::vector<int>{1});
    // StrongFocus accepts the keyboard by Tab as well as by click.
    EXPECT_EQ(c.kindPictures[1]->focusPolicy(), Qt::StrongFocus);
    key(c.kindPictures[1], Qt::Key_Right);
    EXPECT_EQ(game->session().selectedKind(), 2);
    EXPECT_EQ(checked(), std::vector<int>{2});
    // Red is selected at this point, but the key goes to Blue's picture. The step counts from the
    // picture that receives the key: from 1 leftwards round to 3, where counting from the selected
    // 2 would give 1.
    key(c.kindPictures[1], Qt::Key_Left);  // from Blue, round to Yellow
    EXPECT_EQ(checked(), std::vector<int>{3});
    // Space, and Return below, choose the picture that receives them, whichever kind was selected
    // before.
    key(c.kindPictures[2], Qt::Key_Space);
    EXPECT_EQ(checked(), std::vector<int>{2});
    key(c.kindPictures[1], Qt::Key_Return);
    EXPECT_EQ(checked(), std::vector<int>{1});
    // Chosen on the field by number, or by the mouse, the radio buttons follow.
    key(matrix(), Qt::Key_3);
    EXPECT_EQ(checked(), std::vector<int>{3});
    clickKind(2);
    EXPECT_EQ(checked(), std::vector<int>{2});
}

TEST_P(AccessibilityTest, CursorCellIsReadInTheInspectorsWords) {
    open(0);
    matrix()->setFocus(Qt::TabFocusReason);
    key(matrix(), Qt::Key_Space);  // a Blue turtle on the cursor's cell
    // The cursor's position is read from the game, so the test depends on no particular starting
    // cell.
    const FieldPoint at = game->face().cursor();
    const QString description = spoken(matrix())->text(QAccessible::Description);
    const QString cell = QStringLiteral("(%1, %2)").arg(at.x).arg(at.y);
    // Only the cell and the kind are looked for, so the rest of the sentence can change without
    // touching this test.
    EXPECT_TRUE(description.contains(cell)) << description.toStdString();
    EXPECT_TRUE(
        description.contains(japanese() ? QStringLiteral("Blueの") : QStringLiteral("Blue")))
        << description.toStdString();
}

TEST_P(AccessibilityTest, StartPauseAndStrikeAreAnnounced) {
    open(0);
    placeThirty();
    clickButton();
    EXPECT_EQ(run(), RunState::Running);
    // The next announcement replaces this text, so each one has to be checked before the following
    // action.
    EXPECT_EQ(board()->accessibleDescription(),
              japanese() ? QStringLiteral("スタートしました") : QStringLiteral("Started"));
    clickButton();
    EXPECT_EQ(run(), RunState::Paused);
    EXPECT_EQ(board()->accessibleDescription(),
              japanese() ? QStringLiteral("一時停止しました") : QStringLiteral("Paused"));
    // Leaves the pause again, so that the strike begins from a game under way.
    clickButton();
    game->session().meteoStart(s);
    EXPECT_EQ(run(), RunState::Striking);
    EXPECT_EQ(board()->accessibleDescription(), japanese() ? QStringLiteral("隕石が落ちてきます")
                                                           : QStringLiteral("A meteor is falling"));
}

TEST_P(AccessibilityTest, AKindDyingOutIsAnnouncedWithTheCounts) {
    open(0);
    placeThirty();
    // Shows the board a census with Yellow still alive. The announcement is about a change, so the
    // second call needs this earlier count to differ from.
    board()->showCounts();
    ASSERT_GT(s.KindCount[3], 0);
    // Only the count is altered and the cells keep their turtles, so no census may run between
    // here and showCounts.
    s.KindCount[3] = 0;  // the census of a day on which the last Yellow died
    board()->showCounts();
    EXPECT_EQ(board()->accessibleDescription(), japanese() ? QStringLiteral("Yellow が絶滅しました")
                                                           : QStringLiteral("Yellow died out"));
    EXPECT_EQ(board()->controls().kindCounts[3]->accessibleName(),
              japanese() ? QStringLiteral("Yellow 0 匹") : QStringLiteral("Yellow 0"));
}

TEST_P(AccessibilityTest, ANewGameAnnouncesNoKindDyingOut) {
    open(0);
    placeThirty();
    clickButton();
    // Lets at least one day pass, so the reset is made from a game that has really run.
    ASSERT_TRUE(spinUntil([&] { return s.DayCount >= 1; }));
    // 始めから empties the field: the turtles are gone, but none of them died out.
    board()->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
    ASSERT_EQ(run(), RunState::Placing);
    // Confirms that the field was emptied; otherwise the missing announcement below would prove
    // nothing.
    ASSERT_EQ(s.Population, 0);
    const QString said = board()->accessibleDescription();
    EXPECT_FALSE(said.contains(japanese() ? QStringLiteral("絶滅") : QStringLiteral("died out")))
        << said.toStdString();
}

// Another world opened is no news: a kind it lacks did not die out just now. (A day of the past
// gone to is shown the same way.)
TEST_P(AccessibilityTest, AnotherWorldAnnouncesNoKindDyingOut) {
    open(0);
    placeThirty();
    clickButton();
    ASSERT_TRUE(spinUntil([&] { return s.DayCount >= 3; }));
    clickButton();  // Stop
    // The world must stand still while it is copied and edited.
    ASSERT_EQ(run(), RunState::Paused);
    // Red has to be alive on the board now, so that opening the edited world really takes its
    // count from above 0 to 0.
    ASSERT_GT(s.KindCount[2], 0);
    const QString diedOut = japanese() ? QStringLiteral("絶滅") : QStringLiteral("died out");
    // The same world without its red turtles.
    SavedWorld noRed = *game->session().saved();
    // Covers the margins as well as the area. kindOf looks at the low nibble alone, so Red's egg
    // 0x25, young 0x45 and adult 0x65 all give 5, which is kind 2, and are removed along with
    // their stage timers.
    for (int x = kGridMinX; x <= kGridMaxX; ++x)
        for (int y = kGridMinY; y <= kGridMaxY; ++y)
            if (cell::kindOf(noRed.world.World(x, y)) == 2)
                noRed.world.World(x, y) = noRed.world.StageTimer(x, y) = 0;
    // Must come before KindCount[2] is cleared, since it subtracts that count.
    noRed.world.Population =
        static_cast<std::int16_t>(noRed.world.Population - noRed.world.KindCount[2]);
    noRed.world.KindCount[2] = 0;
    // History columns count days from GraphOrigin: day 3 with origin 0 is column 3.
    const auto column = static_cast<std::size_t>(noRed.world.DayCount - noRed.world.GraphOrigin);
    // Taken after the counts are corrected, so the column for the current day agrees with the
    // edited world.
    const std::array<int, kSeries> census = historyValues(noRed.world);
    for (std::size_t k = 0; k < census.size(); ++k)
        noRed.world.History[k][column] = static_cast<std::int16_t>(census[k]);
    // The directory and the file in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nored.poko"));
    ASSERT_TRUE(writeWorldFile(file.toStdString(), noRed).ok());
    ASSERT_EQ(game->openWorldFile(file).toStdString(), "");
    EXPECT_FALSE(board()->accessibleDescription().contains(diedOut))
        << board()->accessibleDescription().toStdString();
}

class KeyboardTest : public GameTest {
  protected:
    // activateWindow only asks the window system, so the wait handles events until the window is
    // active or the time runs out. Callers assert the result, because focus checks mean little in
    // an inactive window.
    static bool activate(QWidget* w) {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
};

TEST_F(KeyboardTest, EnterOnTheStartScreenStarts) {
    // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them as different
    // keys.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        StartWindow* start = game->showStart();
        ASSERT_TRUE(activate(start));
        QTest::keyClick(start, key);
        QApplication::processEvents();
        ASSERT_NE(game->board(), nullptr) << "Enter opens the board";
        EXPECT_EQ(run(), RunState::Placing);
        // Closed before the next round, so that the second key cannot pass on the board the first
        // one opened.
        board()->close();
        QApplication::processEvents();
    }
}

TEST_F(KeyboardTest, EscapeClosesEveryToolWindow) {
    open(0);
    game->openConditions();
    game->openSpeed();
    game->openTimeline();
    game->openGraph();
    for (QWidget* w :
         {static_cast<QWidget*>(game->conditions()), static_cast<QWidget*>(game->speed()),
          static_cast<QWidget*>(game->timeline()), static_cast<QWidget*>(game->graph())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_TRUE(activate(w));
        // A tool window may be deleted once it closes.
        const QPointer<QWidget> window(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QApplication::processEvents();
        // Either outcome counts as closed: the window was deleted, which clears the QPointer, or
        // it still exists but is hidden.
        EXPECT_TRUE(!window || !window->isVisible());
    }
}

// Each tool window closed with Escape gives the keyboard back to the board: to the control
// that had it, or to the field when none had.
TEST_F(KeyboardTest, EscapeGivesTheFocusBackToTheBoard) {
    open(0);
    struct Opener {
        const char* name;
        // Opens the window and only then fetches its pointer. The window of an earlier round may
        // be gone, so the pointer is taken afresh each time.
        std::function<QWidget*()> open;
    };
    const Opener openers[] = {
        {"conditions",
         [&]() -> QWidget* {
             game->openConditions();
             return game->conditions();
         }},
        {"speed",
         [&]() -> QWidget* {
             game->openSpeed();
             return game->speed();
         }},
        {"timeline",
         [&]() -> QWidget* {
             game->openTimeline();
             return game->timeline();
         }},
        {"graph",
         [&]() -> QWidget* {
             game->openGraph();
             return game->graph();
         }},
        {"about",
         [&]() -> QWidget* {
             game->openAbout();
             return game->about();
         }},
        {"help",
         [&]() -> QWidget* {
             game->showHelp(1000);
             return game->help();
         }},
    };
    // Two starting points times six windows make twelve rounds, each beginning with the board
    // active and its focus set anew.
    for (const bool buttonHadIt : {true, false}) {
        for (const Opener& o : openers) {
            SCOPED_TRACE(std::string(o.name) + (buttonHadIt ? " after the button" : ""));
            ASSERT_TRUE(activate(board()));
            if (buttonHadIt) {
                button()->setFocus(Qt::TabFocusReason);
            } else {
                board()->setFocus();  // the window itself: no control has the keyboard
            }
            QWidget* w = o.open();
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(activate(w));
            QTest::keyClick(w, Qt::Key_Escape);
            QApplication::processEvents();
            // focusWidget() reports the focus of the active window, so the board has to be active
            // again before it is asked.
            ASSERT_TRUE(QTest::qWaitForWindowActive(board()));
            // The cast gives both branches a common type, as the button and the field are
            // different widget classes.
            QWidget* expected = buttonHadIt ? static_cast<QWidget*>(button()) : matrix();
            // The message guards against null, since it is also built when no widget has the
            // focus.
            EXPECT_EQ(QApplication::focusWidget(), expected)
                << (QApplication::focusWidget()
                        ? QApplication::focusWidget()->objectName().toStdString()
                        : std::string("nothing"));
        }
    }
}

// Runs each AccessibilityTest case once per language; the KeyboardTest cases run once, in the
// language that is set.
INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibilityTest,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) {
                             // The returned text becomes part of the test's name, so it must be
                             // unique among the parameters and hold no spaces or punctuation.
                             return info.param == Language::Japanese ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace poko::test
