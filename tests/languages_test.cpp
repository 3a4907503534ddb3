// Every window in both languages: the captions each one shows, and no text cut off by its box.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>

#include "play/headless.h"
#include "sim/version.h"
#include "tests/gui_fixture.h"
#include "ui/language.h"

namespace poko::test {
namespace {

// One expected text, found by object names: first the window, then the control inside it. The
// test's language parameter picks which of the last two fields is compared.
struct Caption {
    const char* window;  // object name of the window
    const char* object;  // of the control; "" for the window's title
    const char* japanese;
    const char* english;
};

// Menu and button texts are written with their & marks, because the text is compared as the
// control stores it, not as it is drawn. The Form10 rows are met only after the switch to the mini
// board.
const Caption kCaptions[] = {
    {"Form1", "", "ぽこぽこどん太", "Pokopoko Donta"},
    {"Form1", "mnuFile0", "ﾌｧｲﾙ(&F)", "&File"},
    {"Form1", "mnuFileItem0", "始めから(&N)", "&New Game"},
    {"Form1", "mnuSizeItem1", "縮小(&R)", "&Mini"},
    {"Form1", "mnuHelpItem2", "ﾊﾞｰｼﾞｮﾝ情報(&A)", "&About"},
    {"Form1", "mnuTimeline", "タイムライン(&T)", "&Timeline"},
    {"Form1", "Label1", "カメの数", "Turtles"},
    {"Form1", "lblType2", "Yellow", "Yellow"},
    {"Form1", "Command1", "再配置", "Clear"},
    {"Form1", "lblMes",
     "上の３種の亀の中から1つをｸﾘｯｸして亀の種類を選び、合計  30匹を 配置してください。",
     "Choose a kind above, then click the field to place 30 turtles."},
    {"Form10", "", "ぽこぽこどん太  mini", "Pokopoko Donta  mini"},
    {"Form10", "Label2", "合計", "Total"},
    {"Form10", "Label5", "経過", "Day"},
    {"frmStart", "", "ぽこぽこどん太", "Pokopoko Donta"},
    {"frmStart", "Command1", "Start", "Start"},
    {"frmStart", "Command2", "ｹﾞｰﾑ紹介", "Guide"},
    {"frmPokoVersion", "", "バージョン情報", "About"},
    {"frmPokoVersion", "Label1", "ぽこぽこどん太    Version 1.02",
     "Pokopoko Donta    Version 1.02"},
    {"frmPokoVersion", "Label2", "© 2026 ぽこぽこ工房", "© 2026 Pokopoko Studio"},
    {"Form2", "", "ぽこぽこどん太", "Pokopoko Donta"},
    {"Form2", "Label1", "設定条件変更", "Conditions"},
    {"Form2", "Command2", "初期設定", "Defaults"},
    {"Form2", "Label71", "Blue", "Blue"},
    {"Form2", "Label91", "Yellow", "Yellow"},
    {"Form2", "Captionat0", "攻撃性", "Aggression"},
    {"Form2", "Captiongr1", "集団性", "Grouping"},
    {"Form2", "Captionmv2", "活動性", "Activity"},
    {"Form2", "Captionbir0", "産卵率", "Egg rate"},
    {"Form2", "chkPoko", "カメの突然変異", "Mutation"},
    {"Form2", "chkMeteo", "隕石の落下", "Meteor strikes"},
    {"Form3", "", "速度の指定", "Speed"},
    {"Form3", "Label3", "１～１０ の速度の                           指定をしてください。",
     "Choose a speed\nfrom 1 to 10."},
    {"Form3", "Label10", "早い", "Fast"},
    {"Form3", "Label11", "遅い", "Slow"},
    {"FormTimeline", "", "タイムライン", "Timeline"},
    {"FormTimeline", "cmdPlayOn", "ここから続ける", "Play on from here"},
    {"FormTimeline", "lblHint", "亀の生活が始まると、過ぎた日をふり返れます。",
     "Once the turtles' life has begun, you can look back on the days gone by."},
    {"Form4", "", "Gragh", "Graph"},
    {"Form4", "Label1", "ぽこぽこ推移グラフ", "Pokopoko Trends"},
    {"Form4", "Label7_1", "食物料", "Food"},
    {"Form4", "Label7_0", "合計数", "Total"},
    {"Form4", "lblScale_0", "経過日数", "Elapsed days"},
    {"frmHelp", "", "ぽこぽこどん太 ヘルプ", "Pokopoko Donta Help"},
    {"frmHelp", "cmdClose", "閉じる", "Close"},
};

// Takes a QObject because menu entries are actions, not widgets. Check boxes and push buttons both
// come through QAbstractButton. Other objects give an empty string, which clipped() takes as
// nothing to measure.
QString textOf(const QObject* w) {
    if (const auto* action = qobject_cast<const QAction*>(w)) return action->text();
    if (const auto* menu = qobject_cast<const QMenu*>(w)) return menu->title();
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return {};
}

// What of a control's text does not fit its box, or "" when all of it shows.
std::string clipped(const QWidget* w) {
    const QString text = textOf(w);
    // Hidden controls are passed over, so a window has to be open while it is checked: in a closed
    // one everything would pass unmeasured.
    if (text.isEmpty() || !w->isVisible()) return {};
    const QFontMetrics metrics(w->font());
    const std::string what = w->objectName().toStdString() + " \"" + text.toStdString() + "\"";
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QRect box = label->contentsRect();
        if (label->wordWrap()) {
            // A wrapping label breaks its lines to fit the width, so the height is what can run
            // out.
            const int needed = label->heightForWidth(box.width());
            return needed > box.height() ? what + " needs " + std::to_string(needed) + " px high"
                                         : std::string();
        }
        // Without word wrap only the newlines break the text, so each line has to fit the width by
        // itself. For two lines the height test below asks for one line spacing plus one ascent.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (metrics.horizontalAdvance(line) > box.width())
                return what + " is wider than " + std::to_string(box.width()) + " px";
        // The design's boxes are as high as the font's line, leaving no room for the
        // descent below the lowest glyphs; the letters themselves must show.
        if ((lines.size() - 1) * metrics.lineSpacing() + metrics.ascent() > box.height())
            return what + " is taller than " + std::to_string(box.height()) + " px";
        return {};
    }
    // Buttons draw their text inside a frame; a check box beside its indicator.
    int room = w->width() - 6;
    // Replaces the frame allowance: a check box 120 px wide with a 13 px indicator and 6 px of
    // spacing leaves 101 px for its text.
    if (qobject_cast<const QCheckBox*>(w))
        room = w->width() - w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) -
               w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    // The & marks the shortcut letter and is not drawn, so "&File" is measured as "File".
    const int needed = metrics.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
    return needed > room
               ? what + " needs " + std::to_string(needed) + " of " + std::to_string(room) + " px"
               : std::string();
}

class LanguagesTest : public GameTest, public ::testing::WithParamInterface<Language> {
  protected:
    // The translation holds for the whole process, so the destructor puts Japanese back for the
    // tests that follow. Both use EXPECT_EQ because gtest's ASSERT macros return from the
    // function, which a constructor or destructor does not allow.
    LanguagesTest() { EXPECT_EQ(useLanguage(GetParam()), QString()); }
    ~LanguagesTest() override { EXPECT_EQ(useLanguage(Language::Japanese), QString()); }

    // Every window the player can open, each with its own object name.
    QList<QWidget*> openEverything() {
        QList<QWidget*> windows;
        StartWindow* start = game->showStart();
        windows << start;
        windows << open(0);
        game->openAbout();
        game->openConditions();
        game->openSpeed();
        game->openTimeline();
        game->openGraph();
        game->showHelp(HelpWindow::kBoardContext);
        windows << game->about() << game->conditions() << game->speed() << game->timeline()
                << game->graph() << game->help();
        // The null test comes first, since the wait needs a widget. EXPECT and not ASSERT, because
        // this function returns a value.
        for (QWidget* w : windows) EXPECT_TRUE(w && QTest::qWaitForWindowExposed(w));
        return windows;
    }
};

// Each pass goes through the whole table and skips the rows whose window is not in byName: the
// first pass meets the standard board, the start window and the dialogs, the second only Form10.
TEST_P(LanguagesTest, EveryWindowShowsItsCaptionsInTheLanguage) {
    QMap<QString, QWidget*> byName;
    for (QWidget* w : openEverything()) byName[w->objectName()] = w;
    std::size_t checked = 0;
    // The mini board comes second: choosing it closes the standard board and the dialogs.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            game->chooseSize(board(), BoardSize::Mini);
            // Replacing the whole map drops the pointers to the windows just closed and keeps the
            // rows of the first pass from being counted twice.
            byName = {{QStringLiteral("Form10"), board()}};
            ASSERT_TRUE(QTest::qWaitForWindowExposed(board()));
        }
        for (const Caption& c : kCaptions) {
            QWidget* window = byName.value(QLatin1String(c.window));
            if (!window) continue;
            SCOPED_TRACE(std::string(c.window) + " " + c.object);
            ++checked;
            QString expected =
                QString::fromUtf8(GetParam() == Language::Japanese ? c.japanese : c.english);
            if (expected.contains(QLatin1String("%1"))) expected = expected.arg(kVersion);
            if (*c.object == 0) {
                EXPECT_EQ(window->windowTitle().toStdString(), expected.toStdString());
                continue;
            }
            // Searches all levels below the window, and by QObject, so that menu actions are found
            // as well as labels and buttons.
            const QObject* control = window->findChild<QObject*>(QLatin1String(c.object));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(textOf(control).toStdString(), expected.toStdString());
        }
    }
    // A row with a misspelt window name is skipped silently in the loop; only this count reveals
    // it.
    EXPECT_EQ(checked, std::size(kCaptions));
}

TEST_P(LanguagesTest, NoTextIsCutOffByItsBox) {
    // Visits child widgets at every depth. Those without text come back empty from clipped() and
    // pass.
    const auto check = [](const QWidget* window) {
        SCOPED_TRACE(window->objectName().toStdString());
        for (const QWidget* control : window->findChildren<QWidget*>())
            EXPECT_EQ(clipped(control), "");
    };
    // These windows have to be checked before the change of size closes them.
    for (QWidget* window : openEverything()) check(window);
    game->chooseSize(board(), BoardSize::Mini);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board()));
    check(board());
}

// The timeline's texts at their longest: days of five digits, the hint of an earlier day.
TEST_P(LanguagesTest, TheTimelinesTextsFitAtTheirLongest) {
    open(0);
    placeThirty();
    // The placed world as a run's file holds it ten days before the count goes round.
    SavedWorld late = *game->session().saved();
    late.placing = false;
    late.world.MeteorOn = 0;
    late.world.DayCount = kLastDay - 10;
    // The division rounds down to a multiple of 50, which puts the current day 200 to 249 columns
    // after the origin. If kLastDay were 1000, the origin would be 750 and day 990 would be column
    // 240.
    late.world.GraphOrigin = (kLastDay - 210) / 50 * 50;  // as the census moves it
    HeadlessHost host;
    // Has to follow the two assignments above, because DayCount minus GraphOrigin selects the
    // column.
    mtrCensus(late.world, host);  // the day's column of the History
    QTemporaryDir dir;
    // The folder is deleted when dir goes out of scope, so dir has to live until the file has been
    // opened.
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("late.poko"));
    ASSERT_EQ(WorldFiles::write(file, late), QString());
    ASSERT_EQ(game->openWorldFile(file), QString());
    game->openTimeline();
    clickButton();
    // The loop below calls tick() itself until the count has gone from kLastDay - 10 to kLastDay -
    // 1, one short of where it goes round.
    game->session().setStepInterval(1 << 20);
    while (s.DayCount < kLastDay - 1) game->tick();
    clickButton();
    // One step back from the newest day, kLastDay - 1, shows kLastDay - 2. The two assertions that
    // follow make sure an earlier day really is on show before the boxes are measured; otherwise
    // shorter texts could pass in its place.
    QTest::keyClick(game->timeline()->bar(), Qt::Key_Left);
    ASSERT_TRUE(game->timeline()->playOnButton()->isEnabled());
    ASSERT_TRUE(game->timeline()
                    ->findChild<QLabel*>(QStringLiteral("lblShownDay"))
                    ->text()
                    .contains(QString::number(kLastDay - 2)));
    for (const QWidget* control : game->timeline()->findChildren<QWidget*>())
        EXPECT_EQ(clipped(control), "");
}

// What the windows ask and tell the player in message boxes.
TEST_P(LanguagesTest, MessagesSpeakTheLanguage) {
    const bool japanese = GetParam() == Language::Japanese;
    open(0);
    game->openConditions();
    QTest::mouseClick(game->conditions()->findChild<QPushButton*>(QStringLiteral("Command2")),
                      Qt::LeftButton);
    // Comparing the whole list also shows that the click asked exactly one question.
    EXPECT_EQ(services.questions,
              QStringList(japanese ? QStringLiteral("初期設定に戻しますか。")
                                   : QStringLiteral("Go back to the default settings?")));

    // Built directly and not through the game, so that it can be given a document that cannot be
    // opened. showTopic() then has to return false and leave one message.
    HelpWindow help(services, QStringLiteral(":/help/missing.html"));
    EXPECT_FALSE(help.showTopic(HelpWindow::kBoardContext));
    // Asserted, because the next line indexes the list. Only the start of the message is compared
    // there, so more text may follow it.
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].startsWith(
        japanese ? QStringLiteral("ヘルプの文書を開けませんでした。")
                 : QStringLiteral("Cannot open the help document.")))
        << services.messages[0].toStdString();
}

// Runs each test once per language. The names replace the plain numbers gtest would append, and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguagesTest,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) {
                             return std::string(info.param == Language::Japanese ? "Japanese"
                                                                                 : "English");
                         });

}  // namespace
}  // namespace poko::test
