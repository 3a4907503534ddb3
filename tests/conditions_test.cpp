// The condition window driven through its controls: what it shows, what "OK", the close box
// and "初期設定" do to the conditions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionSlider>
#include <QTest>
#include <array>
#include <memory>
#include <tuple>

#include "dialogs/conditionwindow.h"
#include "sim/world.h"
#include "tests/recording_services.h"
#include "ui/assets.h"
#include "ui/spritebox.h"

namespace poko {
namespace {

// These are the stems of the controls' object names, in the order in which a Percents lists its
// values. A bar is named by stem and column and its label has "Label" before that, so row 1 in
// column 2 is "gr2" with "Labelgr2". Reordering this array without the tables of percents would
// compare the wrong controls.
const char* const kRows[4] = {"at", "gr", "mv", "bir"};
using Percents = std::array<int, 4>;  // at, gr, mv, bir of one column

// Everything the window may change in the world.
auto conditionsOf(const WorldState& s) {
    // Gathering all six members in one tuple lets a test that expects no change, or a full reset,
    // check everything with a single comparison.
    return std::make_tuple(s.prmAt, s.prmGr, s.prmMv, s.prmBir, s.MutationOn, s.MeteorOn);
}

// The fixture owns the world and the window and stands in for the session: what the window hands
// to its callback is written straight into s. A test changes controls, then compares s with what
// it expects. Columns count from 0 and kinds in the world from 1, so column i belongs to index i +
// 1.
class ConditionWindowTest : public ::testing::Test {
  protected:
    ConditionWindowTest() {
        // The world needs its defaults before load() below, which copies the world's conditions
        // into the bars and boxes.
        condDefault(s);
        // The session puts them in force between two days; here they are in force at once.
        w = std::make_unique<ConditionWindow>(
            s, [this](const Conditions& c) { c.applyTo(s); }, Assets::get(), services);
        // The signal is counted from before the window is first shown, so a test can tell one
        // closing from two, or from none.
        QObject::connect(w.get(), &ConditionWindow::closed, [this] { ++closed; });
        // Showing the window does not read the world, so load() has to come first here and before
        // each reopening that should show the current conditions.
        w->load();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    ~ConditionWindowTest() override {
        // The window goes first, while the world, the services and the counter that its callbacks
        // use still exist. Events left in the queue are then handled before the next test builds
        // its own window.
        w.reset();
        QApplication::processEvents();
    }

    template <typename T>
    T* child(const QString& name) {
        // A wrong name is reported with the name itself, since a bare null pointer would not tell
        // which control is missing. ASSERT cannot be used here because the function returns a
        // value.
        T* found = w->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QScrollBar* bar(int row, int column) {
        return child<QScrollBar>(QLatin1String(kRows[row]) + QString::number(column));
    }
    QLabel* valueLabel(int row, int column) {
        return child<QLabel>(QStringLiteral("Label") + QLatin1String(kRows[row]) +
                             QString::number(column));
    }
    QCheckBox* chkPoko() { return child<QCheckBox>(QStringLiteral("chkPoko")); }
    QCheckBox* chkMeteo() { return child<QCheckBox>(QStringLiteral("chkMeteo")); }
    void click(const char* name) {
        // Push buttons and check boxes are both QAbstractButton, so the same helper presses
        // "Command1" and toggles "chkPoko". It sends a real mouse click, so a disabled control
        // would not react.
        QTest::mouseClick(child<QAbstractButton>(QLatin1String(name)), Qt::LeftButton);
    }
    void setBars(int column, Percents values) {
        for (int r = 0; r < 4; ++r) bar(r, column)->setValue(values[r]);
    }
    Percents barValues(int column) {
        Percents p{};
        for (int r = 0; r < 4; ++r) p[r] = bar(r, column)->value();
        return p;
    }
    // This reads the labels and barValues() reads the bars. Tests check both, because a bar can be
    // right while the number beside it is stale.
    Percents shownValues(int column) {
        Percents p{};
        for (int r = 0; r < 4; ++r) {
            bool number = false;
            p[r] = valueLabel(r, column)->text().toInt(&number);
            EXPECT_TRUE(number) << valueLabel(r, column)->text().toStdString();
        }
        return p;
    }
    // Asks "初期設定" with the given answer; returns the question's text.
    QString chooseDefaults(bool answer) {
        // Earlier questions are dropped so that the count below is about this click alone: exactly
        // one question must be asked.
        services.questions.clear();
        services.answer = [answer](const QString&) { return answer; };
        click("Command2");
        EXPECT_EQ(services.questions.size(), 1);
        // value(0) gives an empty string when nothing was asked, so the caller's comparison fails
        // instead of the test crashing.
        return services.questions.value(0);
    }

    WorldState s;
    test::RecordingServices services;
    std::unique_ptr<ConditionWindow> w;
    int closed = 0;
};

// Each inner list is one column in the order at, gr, mv, bir. The first column thus starts with at
// 60, gr 50, mv 100 and bir 70.
const Percents kDefaults[3] = {{60, 50, 100, 70}, {100, 30, 50, 30}, {50, 100, 40, 60}};
// Distinct in every cell, with both ends of the range, so a swapped row or column shows.
const Percents kMoved[3] = {{0, 100, 33, 7}, {100, 0, 57, 29}, {12, 88, 45, 100}};

TEST_F(ConditionWindowTest, OpensWithTheDefaultConditions) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(barValues(i), kDefaults[i]) << "column " << i;
        EXPECT_EQ(shownValues(i), kDefaults[i]) << "column " << i;
    }
    EXPECT_TRUE(chkPoko()->isChecked());
    EXPECT_TRUE(chkMeteo()->isChecked());
}

// The halves are exact in binary, so they test the rounding rule itself: 0.125 is 12.5 percent and
// goes down to the even 12, while 0.375 is 37.5 percent and goes up to the even 38.
TEST_F(ConditionWindowTest, LoadRoundsConditionsToTheNearestPercentHalvesToEven) {
    struct Case {
        float condition;
        int percent;
    };
    // 0.29f and 0.57f lie just below their percent in binary: truncation would lose one.
    for (Case c : {Case{0.29f, 29}, Case{0.57f, 57}, Case{0.125f, 12}, Case{0.375f, 38},
                   Case{0.0f, 0}, Case{1.0f, 100}}) {
        // Index 2 is the second kind, shown in column 1. The same value in all four rows lets one
        // expected list serve the bars and the labels.
        s.prmAt[2] = s.prmGr[2] = s.prmMv[2] = s.prmBir[2] = c.condition;
        // The two switches get opposite values, so boxes loaded from each other's switch would
        // fail the test.
        s.MutationOn = 0;
        s.MeteorOn = 1;
        w->load();
        const Percents expected{c.percent, c.percent, c.percent, c.percent};
        EXPECT_EQ(barValues(1), expected) << c.condition;
        EXPECT_EQ(shownValues(1), expected) << c.condition;
        EXPECT_EQ(barValues(0), kDefaults[0]) << "other kinds keep theirs";
        EXPECT_FALSE(chkPoko()->isChecked());
        EXPECT_TRUE(chkMeteo()->isChecked());
    }
}

TEST_F(ConditionWindowTest, MovingABarShowsItAtOnceButChangesNothingBeforeOk) {
    const auto before = conditionsOf(s);
    for (int i = 0; i < 3; ++i) {
        for (int r = 0; r < 4; ++r) {
            bar(r, i)->setValue(kMoved[i][r]);
            EXPECT_EQ(valueLabel(r, i)->text(), QString::number(kMoved[i][r])) << kRows[r] << i;
        }
    }
    click("chkPoko");
    EXPECT_FALSE(chkPoko()->isChecked());
    // The bars and one box have moved by now, yet the world must be untouched, because the moves
    // wait in the controls for "OK".
    EXPECT_EQ(conditionsOf(s), before);

    // Bringing the window back does not load it again: the moves stay on screen.
    w->hide();
    w->show();
    w->raise();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shownValues(i), kMoved[i]);
    EXPECT_EQ(conditionsOf(s), before);
    EXPECT_EQ(closed, 0);
}

TEST_F(ConditionWindowTest, ArrowsStepByFiveAndTheTroughByThirtyWithinZeroToHundred) {
    struct Case {
        int start;
        QStyle::SubControl part;
        int expected;
    };
    QScrollBar* b = bar(2, 1);
    // The first four cases give the plain steps of 5 and 30 from the middle. The last four would
    // pass an end and must stop there: 98 + 5 gives 100, 3 - 5 gives 0, 90 + 30 gives 100 and 20 -
    // 30 gives 0.
    for (Case c :
         {Case{50, QStyle::SC_ScrollBarAddLine, 55}, Case{50, QStyle::SC_ScrollBarSubLine, 45},
          Case{50, QStyle::SC_ScrollBarAddPage, 80}, Case{50, QStyle::SC_ScrollBarSubPage, 20},
          Case{98, QStyle::SC_ScrollBarAddLine, 100}, Case{3, QStyle::SC_ScrollBarSubLine, 0},
          Case{90, QStyle::SC_ScrollBarAddPage, 100}, Case{20, QStyle::SC_ScrollBarSubPage, 0}}) {
        b->setValue(c.start);
        // The style needs the bar's range, value and steps to work out where its parts lie. The
        // trough on either side of the slider changes size with the value, so the option is filled
        // afresh for each case.
        QStyleOptionSlider option;
        option.initFrom(b);
        option.orientation = b->orientation();
        option.minimum = b->minimum();
        option.maximum = b->maximum();
        option.sliderPosition = option.sliderValue = b->value();
        option.singleStep = b->singleStep();
        option.pageStep = b->pageStep();
        option.upsideDown = b->invertedAppearance();
        const QRect area = b->style()->subControlRect(QStyle::CC_ScrollBar, &option, c.part, b);
        // An empty part has no usable centre, and a click there could land on another part and
        // give a misleading result.
        ASSERT_FALSE(area.isEmpty()) << c.part;
        QTest::mouseClick(b, Qt::LeftButton, {}, area.center());
        EXPECT_EQ(b->value(), c.expected) << c.start << " part " << c.part;
        EXPECT_EQ(valueLabel(2, 1)->text(), QString::number(c.expected));
    }
    // The world still holds the default 50 percent for this bar, since nothing was confirmed.
    EXPECT_EQ(s.prmMv[2], 0.5f);
}

TEST_F(ConditionWindowTest, TabReachesEveryBarAndTheArrowKeysMoveTheFocusedOne) {
    w->activateWindow();
    // Key focus belongs to the active window; without waiting for it, focusWidget() could stay
    // null and no bar would be reached.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QSet<QWidget*> reached;
    // Forty presses leave ample room for twelve bars and the other controls. The set records which
    // widgets were visited, so the tab order itself is not tested.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(),
                        Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(reached.contains(bar(row, column))) << row << " " << column;

    QScrollBar* b = bar(1, 2);
    b->setValue(50);
    b->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), b);
    // A key moves by the same step as an arrow button: one Right takes 50 to 55, and two Lefts
    // bring it to 45.
    QTest::keyClick(b, Qt::Key_Right);
    EXPECT_EQ(b->value(), 55);
    EXPECT_EQ(valueLabel(1, 2)->text(), QStringLiteral("55"));
    QTest::keyClick(b, Qt::Key_Left);
    QTest::keyClick(b, Qt::Key_Left);
    EXPECT_EQ(b->value(), 45);
}

TEST_F(ConditionWindowTest, OkAppliesEveryBarAndBothBoxesAndCloses) {
    for (int i = 0; i < 3; ++i) setBars(i, kMoved[i]);
    click("chkPoko");
    click("chkMeteo");
    click("Command1");
    for (int i = 0; i < 3; ++i) {
        const int kind = i + 1;
        // The expected value goes through the same conversion from percent, so the floats can be
        // compared exactly, without a tolerance.
        EXPECT_EQ(s.prmAt[kind], conditionFromPercent(kMoved[i][0])) << kind;
        EXPECT_EQ(s.prmGr[kind], conditionFromPercent(kMoved[i][1])) << kind;
        EXPECT_EQ(s.prmMv[kind], conditionFromPercent(kMoved[i][2])) << kind;
        EXPECT_EQ(s.prmBir[kind], conditionFromPercent(kMoved[i][3])) << kind;
    }
    // Index 0 is none of the three kinds on show, so applying the columns must leave it at zero.
    EXPECT_EQ(s.prmAt[0], 0.0f);
    EXPECT_EQ(s.MutationOn, 0);
    EXPECT_EQ(s.MeteorOn, 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closed, 1);

    // Opened again it shows what was applied; ticking one box turns that switch on only.
    w->load();
    w->show();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(barValues(i), kMoved[i]);
    EXPECT_FALSE(chkPoko()->isChecked());
    // Both switches are off here, so one click turns the meteors on, and the mutation switch must
    // stay off when "OK" writes both back.
    click("chkMeteo");
    click("Command1");
    EXPECT_EQ(s.MutationOn, 0);
    EXPECT_EQ(s.MeteorOn, 1);
    EXPECT_EQ(closed, 2);
}

TEST_F(ConditionWindowTest, TheCloseBoxAppliesNothing) {
    const auto before = conditionsOf(s);
    for (int i = 0; i < 3; ++i) setBars(i, kMoved[i]);
    click("chkPoko");
    click("chkMeteo");
    // The close box takes the same way as close().
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(conditionsOf(s), before);
    EXPECT_EQ(closed, 1);
}

TEST_F(ConditionWindowTest, DefaultsAnsweredOkAreInForceAtOnceEvenIfTheWindowIsThenClosed) {
    // Apply something else first, then move the bars once more without confirming.
    for (int i = 0; i < 3; ++i) setBars(i, kMoved[i]);
    // Switching mutation off and confirming makes the world differ from the defaults in bars and
    // box alike, so the reset below has something to undo.
    click("chkPoko");
    click("Command1");
    w->load();
    w->show();
    setBars(0, {1, 2, 3, 4});
    click("chkMeteo");

    EXPECT_EQ(chooseDefaults(true), QStringLiteral("初期設定に戻しますか。"));
    WorldState defaults;
    condDefault(defaults);
    EXPECT_EQ(conditionsOf(s), conditionsOf(defaults)) << "before any OK";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(barValues(i), kDefaults[i]);
        EXPECT_EQ(shownValues(i), kDefaults[i]);
    }
    EXPECT_TRUE(chkPoko()->isChecked());
    EXPECT_TRUE(chkMeteo()->isChecked());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(closed, 1);

    w->close();
    EXPECT_EQ(conditionsOf(s), conditionsOf(defaults));
    EXPECT_EQ(closed, 2);
}

TEST_F(ConditionWindowTest, DefaultsAnsweredCancelChangeNothing) {
    for (int i = 0; i < 3; ++i) setBars(i, kMoved[i]);
    click("Command1");
    w->load();
    w->show();
    // The snapshot is taken after "OK", so it holds kMoved and not the defaults. A cancelled
    // question that reset the world anyway would therefore be noticed.
    const auto applied = conditionsOf(s);
    setBars(2, {1, 2, 3, 4});
    click("chkPoko");

    EXPECT_EQ(chooseDefaults(false), QStringLiteral("初期設定に戻しますか。"));
    EXPECT_EQ(conditionsOf(s), applied);
    EXPECT_EQ(barValues(0), kMoved[0]);
    EXPECT_EQ(barValues(2), (Percents{1, 2, 3, 4})) << "unconfirmed moves stay";
    EXPECT_FALSE(chkPoko()->isChecked());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ConditionWindowTest, ControlsCarryTheirTextsAndFitTheWindow) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ぽこぽこどん太"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    struct Text {
        const char* name;
        const char* text;
    };
    for (Text t : {Text{"Label1", "設定条件変更"}, Text{"Label71", "Blue"}, Text{"Label81", "Red"},
                   Text{"Label91", "Yellow"}}) {
        QLabel* l = child<QLabel>(QLatin1String(t.name));
        EXPECT_EQ(l->text(), QString::fromUtf8(t.text));
        // The drawn width of the text is measured in the label's own font, so a caption that would
        // be cut off fails.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << t.name;
    }
    for (Text t : {Text{"Command1", "OK"}, Text{"Command2", "初期設定"},
                   Text{"chkPoko", "カメの突然変異"}, Text{"chkMeteo", "隕石の落下"}}) {
        QAbstractButton* b = child<QAbstractButton>(QLatin1String(t.name));
        EXPECT_EQ(b->text(), QString::fromUtf8(t.text));
        EXPECT_LE(b->sizeHint().width(), b->width()) << t.name;
    }
    for (QWidget* c : w->findChildren<QWidget*>())
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();

    // The pictures are the adults of the three kinds, and they are not buttons here.
    for (int k = 1; k <= 3; ++k) {
        SpriteBox* box = child<SpriteBox>(QStringLiteral("picPoko%1").arg(k));
        // The sprite is brought to the picture's format first, because images with the same pixels
        // but different formats need not compare equal.
        EXPECT_EQ(box->icon(), Assets::get().sprites[k].convertToFormat(QImage::Format_ARGB32));
        EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(ConditionWindowTest, PanelsAndLabelsShowTheColoursOfTheirKinds) {
    const QImage shot = w->grab().toImage();
    // pixel() returns alpha in the top byte. Masking it off leaves the three colour bytes to
    // compare.
    auto at = [&shot](QPoint p) { return static_cast<Rgb>(shot.pixel(p) & 0xFFFFFF); };
    const Rgb kinds[3] = {rgb(0, 255, 255), rgb(255, 128, 128), rgb(255, 255, 128)};
    const int panelLefts[3] = {120, 2760, 5370};
    for (int i = 0; i < 3; ++i) {
        // Inside the rounded panel, between two rows, clear of every control.
        EXPECT_EQ(at(twipsRect(panelLefts[i] + 60, 2010, 0, 0).topLeft()), kinds[i]) << i;
        for (int r = 0; r < 4; ++r) {
            const QRect box = valueLabel(r, i)->geometry();
            // This point lies one pixel inside the label's top right corner, away from the digits,
            // so it shows the label's background, which must match the panel around it.
            EXPECT_EQ(at(box.topRight() + QPoint(-1, 1)), kinds[i]) << kRows[r] << i;
        }
    }
    EXPECT_EQ(at({3, 3}), rgb(192, 255, 192)) << "the window";
    const QRect poko = chkPoko()->geometry();
    EXPECT_EQ(at(poko.topRight() + QPoint(-1, 1)), rgb(0, 192, 192)) << "the check box";
    // Six pixels right of and below the corner is outside the check box, so this reads the panel
    // and the line before reads the box.
    EXPECT_EQ(at(poko.topRight() + QPoint(6, 6)), rgb(0, 192, 192)) << "its panel";
}

}  // namespace
}  // namespace poko
