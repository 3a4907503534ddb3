// The trend graph fed by the real census: what is drawn where and in which colour, the scroll,
// the restart after the day count wraps, clipping and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "graph/graphwindow.h"
#include "play/session.h"
#include "render/graphrenderer.h"
#include "sim/palette.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/language.h"

namespace poko::test {
namespace {

// A future the run dropped shows faint and thin where its days fall in the window, under the
// run's own lines, and nowhere without one.
TEST(GraphRendererTest, ADroppedFutureIsDrawnFaintUnderTheRunsOwnLines) {
    WorldState s;
    s.GraphOrigin = 400;
    s.DayCount = 500;
    auto own = [](int series) { return 20 + 50 * series; };
    auto other = [](int series) { return 40 + 50 * series; };
    for (int series = 0; series < kSeries; ++series)
        for (int column = 0; column <= 100; ++column)
            s.History[static_cast<std::size_t>(series)][static_cast<std::size_t>(column)] =
                static_cast<std::int16_t>(own(series));
    DroppedFuture dropped;
    dropped.firstDay = 450;  // column 50 on, 200 days
    for (int day = 0; day < 200; ++day)
        dropped.census.push_back({other(0), other(1), other(2), other(3), other(4)});

    GraphRenderer plot;
    plot.load(s, dropped);
    for (int series = 0; series < kSeries; ++series) {
        SCOPED_TRACE(series);
        const auto k = static_cast<std::size_t>(series);
        EXPECT_EQ(plot.canvas().pixelAt(30, own(series)), kSeriesColour[k]);
        EXPECT_EQ(plot.canvas().pixelAt(30, other(series)), kPlotBackground) << "before it";
        EXPECT_EQ(plot.canvas().pixelAt(80, other(series)), faintOf(kSeriesColour[k]));
        EXPECT_EQ(plot.canvas().pixelAt(80, other(series) + 1), kPlotBackground) << "thin";
        EXPECT_EQ(plot.canvas().pixelAt(200, other(series)), faintOf(kSeriesColour[k]));
        EXPECT_EQ(plot.canvas().pixelAt(260, other(series)), kPlotBackground) << "after it";
        EXPECT_EQ(plot.canvas().pixelAt(80, own(series)), kSeriesColour[k]) << "the run's own";
    }
    plot.load(s);
    EXPECT_EQ(plot.canvas().pixelAt(200, other(0)), kPlotBackground);
}

constexpr Rgb kBlack = 0;
constexpr Rgb kTotal = rgb(255, 192, 128);
constexpr Rgb kFood = rgb(128, 224, 128);
constexpr Rgb kBlue = rgb(0, 255, 255);
constexpr Rgb kRed = rgb(255, 128, 128);
constexpr Rgb kYellow = rgb(255, 255, 128);

// Passes the session's graph calls to the window, as the game does, and remembers them.
class GraphFace : public SessionFace {
  public:
    void drawField(WorldState& s) override { clearDoneBits(s); }
    void showCounts(const WorldState&) override {}
    void graphRestart(const WorldState&) override {
        ++restarts;
        if (window) window->restart();
    }
    void graphColumns(const WorldState&, int first, int last) override {
        columns.push_back({first, last});
        if (window) window->drawColumns(first, last);
    }
    void runChanged(RunState, RunState) override {}
    void reloadBoard() override {}
    void strikeAimed(const Strike&) override {}
    void strikeMoved(std::size_t) override {}
    void strikeImpactComing(int) override {}
    void strikeImpact(int) override {}
    void strikeEnded(bool) override {}
    void timingChanged() override {}

    GraphWindow* window = nullptr;
    int restarts = 0;
    std::vector<std::pair<int, int>> columns;
};

class GraphTest : public ::testing::Test {
  protected:
    GraphTest() : session(host), s(session.world()) {
        s.rng.useSeed(7);
        condDefault(s);
        mtrReset(s);
        window =
            std::make_unique<GraphWindow>(s, session.trend(), session.dropped(), Assets::get());
        host.window = window.get();
    }
    ~GraphTest() override {
        window.reset();
        QApplication::processEvents();
    }

    // What choosing the menu item does for a closed graph.
    void open() {
        window->load();
        window->show();
    }
    // Thirty adults, kinds in turn, each placement followed by its census.
    void placeThirty() {
        for (int i = 0; i < 30; ++i)
            mtrPlace(s, session, 2 + (i * 3) % 31, 2 + (i / 10) * 7, 1 + i % 3);
    }
    void days(int n) {
        for (int d = 0; d < n; ++d) mtrStep(s, session);
    }

    const QImage& image() const { return window->plot()->image(); }
    int height() const { return image().height(); }
    Rgb at(int px, int py) const { return image().pixel(px, py) & 0xFFFFFFu; }
    // Column i of the History lies on pixel column i + 1, value v on pixel row h - 1 - v.
    Rgb plotted(int column, int value) const { return at(column + 1, height() - 1 - value); }
    // Every pixel of the pixel columns from..to (inclusive) is black.
    bool blankColumns(int from, int to) const {
        for (int px = from; px <= to; ++px)
            for (int py = 0; py < height(); ++py)
                if (at(px, py) != kBlack) return false;
        return true;
    }
    // The plot a graph opened now would show, drawn on a copy of the state.
    QImage freshPlot() const {
        WorldState copy = s;
        TrendView trend;
        const DroppedFuture none;
        GraphWindow fresh(copy, trend, none, Assets::get());
        fresh.load();
        return fresh.plot()->image();
    }
    QStringList axis() const {
        return {window->scaleLabel(1)->text(), window->scaleLabel(2)->text(),
                window->scaleLabel(3)->text()};
    }

    GraphFace host;
    Session session;
    WorldState& s;
    std::unique_ptr<GraphWindow> window;
};

TEST_F(GraphTest, DayZeroDrawsNothingAndDayOneJoinsColumnZeroToOne) {
    placeThirty();
    open();
    EXPECT_TRUE(session.trend().fed());
    EXPECT_TRUE(blankColumns(0, image().width() - 1));

    // A placement census on day 0 while the graph is open still has nothing to join.
    mtrPlace(s, session, 30, 20, 2);
    EXPECT_TRUE(host.columns.empty());
    EXPECT_TRUE(blankColumns(0, image().width() - 1));

    days(1);
    ASSERT_EQ(host.columns, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(session.trend().drawnTo(), 1);
    for (int series = 0; series < kSeries; ++series) {
        SCOPED_TRACE(series);
        EXPECT_NE(plotted(0, s.History[series][0]), kBlack);
        EXPECT_NE(plotted(1, s.History[series][1]), kBlack);
    }
    EXPECT_TRUE(blankColumns(0, 0)) << "left of column 0";
    EXPECT_TRUE(blankColumns(3, image().width() - 1)) << "right of column 1";
}

// Five flat series at distinct heights: each lights its value and the row above, in its colour,
// from column 0 to the last recorded column, drawn by the load or by the column drawing the
// census uses.
class KnownHistoryTest : public GraphTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KnownHistoryTest, FlatSeriesLightTwoRowsInTheirColours) {
    struct Series {
        int value;
        Rgb colour;
    };
    const Series table[kSeries] = {
        {10, kTotal}, {40, kFood}, {70, kBlue}, {100, kRed}, {130, kYellow}};
    constexpr int kLast = 5;
    for (int series = 0; series < kSeries; ++series)
        for (int i = 0; i <= kLast; ++i)
            s.History[series][i] = static_cast<std::int16_t>(table[series].value);
    const bool byLoad = GetParam();
    if (byLoad) {
        s.DayCount = kLast;
        open();
    } else {
        open();  // day 0: nothing yet
        window->drawColumns(0, kLast);
    }

    for (int series = 0; series < kSeries; ++series) {
        const auto [v, colour] = table[series];
        for (int i = 0; i <= kLast; ++i) {
            SCOPED_TRACE(testing::Message() << "series " << series << " column " << i);
            EXPECT_EQ(at(i + 1, height() - 1 - v), colour);
            EXPECT_EQ(at(i + 1, height() - 2 - v), colour);
            EXPECT_EQ(plotted(i, v - 1), kBlack);
            EXPECT_EQ(plotted(i, v + 2), kBlack);
        }
    }
    EXPECT_TRUE(blankColumns(0, 0));
    EXPECT_TRUE(blankColumns(kLast + 2, image().width() - 1));
}

INSTANTIATE_TEST_SUITE_P(Graph, KnownHistoryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByLoad" : "ByColumns"; });

TEST_F(GraphTest, ColumnsOuterSeriesInnerDecidesWhereLinesCross) {
    // Yellow climbs steeply from column 0 to column 1 and crosses the flat total there; the
    // total's segment of column 1 is drawn after yellow's segment of column 0, so it stays on top.
    for (int i = 0; i <= 3; ++i) s.History[0][i] = 80;
    s.History[4][0] = 0;
    s.History[4][1] = 100;
    s.History[4][2] = 100;
    s.History[4][3] = 100;
    s.DayCount = 3;
    open();

    EXPECT_EQ(plotted(1, 80), kTotal);
    EXPECT_EQ(plotted(1, 81), kTotal);
    EXPECT_EQ(plotted(1, 70), kYellow) << "yellow's climb passes column 1 below the total";
    EXPECT_EQ(plotted(1, 90), kYellow);
    EXPECT_EQ(plotted(0, 0), kYellow);
    EXPECT_EQ(plotted(0, 1), kYellow);
    EXPECT_EQ(plotted(1, 101), kYellow) << "the second line ends one row higher";
    EXPECT_EQ(plotted(1, 102), kBlack);
}

TEST_F(GraphTest, ValuesAboveThePlotAreClipped) {
    s.History[0][0] = 1000;
    s.History[0][1] = 100;
    s.History[0][2] = 32767;
    s.DayCount = 2;
    open();

    // From 1000 down to 100 the line enters at the top in column 1; from 100 up to 32767 it
    // leaves at the top in column 1 again. Nothing wraps round to the bottom, where the other
    // series lie flat at 0.
    for (int v = 100; v < height(); ++v) ASSERT_EQ(plotted(1, v), kTotal) << v;
    for (int v = 2; v < 100; ++v) ASSERT_EQ(plotted(1, v), kBlack) << v;
    EXPECT_EQ(plotted(1, 0), kYellow);
    for (int v = 2; v < height(); ++v) {
        ASSERT_EQ(plotted(0, v), kBlack) << "column 0 lies above the top " << v;
        ASSERT_EQ(plotted(2, v), kBlack) << "column 2 lies above the top " << v;
    }
}

TEST_F(GraphTest, DrawingStopsAtTheLastHistoryColumn) {
    for (auto& series : s.History) series.fill(50);
    s.DayCount = 1000;  // further than the History reaches
    open();
    EXPECT_EQ(plotted(400, 50), kYellow);
    EXPECT_TRUE(blankColumns(402, image().width() - 1));
}

TEST_F(GraphTest, OpenAtDay449ThenTheCensusScrollsTo450) {
    placeThirty();
    days(449);
    ASSERT_EQ(s.GraphOrigin, 50);
    open();
    EXPECT_EQ(axis(), (QStringList{"50", "250", "450"}));
    EXPECT_EQ(window->scaleLabel(0)->text(), QStringLiteral("経過日数"));
    EXPECT_FALSE(blankColumns(400, 400)) << "column 399 is drawn";
    EXPECT_TRUE(blankColumns(401, image().width() - 1));
    const QImage before = image().copy();

    days(1);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_EQ(axis(), (QStringList{"100", "300", "500"}));
    ASSERT_FALSE(host.columns.empty());
    EXPECT_EQ(host.columns.back(), (std::pair<int, int>{0, 350}));
    EXPECT_EQ(session.trend().drawnTo(), 350);

    // The picture moved 50 columns to the left, and what lay beyond column 350 is gone.
    const QImage kept = before.copy(52, 0, 348, height());
    ASSERT_NE(kept, before.copy(2, 0, 348, height())) << "a run with a flat history proves nothing";
    EXPECT_EQ(image().copy(2, 0, 348, height()), kept);
    EXPECT_FALSE(blankColumns(351, 351)) << "column 350 is day 450";
    EXPECT_TRUE(blankColumns(352, image().width() - 1));
}

TEST_F(GraphTest, DayByDayDrawingMatchesAFreshLoadAcrossScrolls) {
    placeThirty();
    open();
    for (int checkpoint : {120, 400, 437, 450, 463}) {
        days(checkpoint - s.DayCount);
        ASSERT_EQ(image(), freshPlot()) << "day " << checkpoint;
    }
    EXPECT_EQ(host.restarts, 2);
    EXPECT_EQ(axis(), (QStringList{"100", "300", "500"}));
}

// A long game's plot, fed day by day and opened afresh, is the picture the graph window drew
// for the same game before its drawing moved out of the window (tests/data/trend-graph.png):
// the same pixels, lines and colours, across a scroll.
TEST_F(GraphTest, LongGameDrawsTheKeptPicture) {
    const QImage kept(QStringLiteral(TEST_DATA_DIR "/trend-graph.png"));
    ASSERT_FALSE(kept.isNull());
    placeThirty();
    open();
    days(437);
    ASSERT_EQ(s.GraphOrigin, 50);
    const QImage reference = kept.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image().convertToFormat(QImage::Format_RGB32), reference) << "fed day by day";
    EXPECT_EQ(freshPlot().convertToFormat(QImage::Format_RGB32), reference) << "opened";
}

TEST_F(GraphTest, WrapPastTheLastDayClearsAndRelabels) {
    placeThirty();
    days(60);
    s.GraphOrigin += kLastDay - 60;
    s.DayCount = kLastDay;
    open();
    EXPECT_EQ(axis(), (QStringList{"99939", "100139", "100339"}));
    ASSERT_FALSE(blankColumns(0, image().width() - 1));

    days(1);
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_EQ(axis(), (QStringList{"0", "200", "400"}));
    EXPECT_TRUE(blankColumns(0, image().width() - 1));

    days(1);
    EXPECT_FALSE(blankColumns(1, 2));
    EXPECT_TRUE(blankColumns(3, image().width() - 1));
}

// OK, the close box and a close() from the game all end the feeding of the graph.
struct CloseWay {
    const char* name;
    void (*close)(GraphWindow* window);
};

void PrintTo(const CloseWay& way, std::ostream* os) {
    *os << way.name;
}

class CloseTest : public GraphTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CloseTest, ClosingStopsTheCensusDrawing) {
    placeThirty();
    days(3);
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy closed(window.get(), &GraphWindow::closed);
    GetParam().close(window.get());
    EXPECT_FALSE(session.trend().fed());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->isVisible());

    const QImage last = image().copy();
    days(60);
    EXPECT_TRUE(host.columns.empty());
    EXPECT_EQ(image(), last);
}

INSTANTIATE_TEST_SUITE_P(
    Graph, CloseTest,
    ::testing::Values(
        CloseWay{"OkButton",
                 [](GraphWindow* w) {
                     QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")),
                                       Qt::LeftButton);
                 }},
        // The platform's close request, as the window manager sends it for the close box.
        CloseWay{"CloseBox", [](GraphWindow* w) { w->windowHandle()->close(); }},
        CloseWay{"FromOutside", [](GraphWindow* w) { w->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphTest, AfterAResetTheOpenWindowIsNoLongerFed) {
    placeThirty();
    open();
    days(5);
    const std::size_t drawn = host.columns.size();
    const QImage last = image().copy();

    session.newGame();  // a new placement, as a re-place of the board makes one
    placeThirty();
    days(20);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(host.columns.size(), drawn);
    EXPECT_EQ(image(), last);
}

TEST_F(GraphTest, WindowShowsItsControlsAsDesigned) {
    EXPECT_EQ(window->objectName(), QStringLiteral("Form4"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Gragh"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Text {
        const char* name;
        QString text;
    };
    const Text texts[] = {
        {"Label1", QStringLiteral("ぽこぽこ推移グラフ")},
        {"Command1", QStringLiteral("OK")},
        {"Label7_0", QStringLiteral("合計数")},
        {"Label7_1", QStringLiteral("食物料")},
        {"Label7_2", QStringLiteral("Blue")},
        {"Label8_1", QStringLiteral("Red")},
        {"Label9_1", QStringLiteral("Yellow")},
        {"lblScale_0", QStringLiteral("経過日数")},
        {"lblScale_1", QStringLiteral("０")},
        {"lblScale_2", QStringLiteral("２００")},
        {"lblScale_3", QStringLiteral("４００")},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        auto* w = window->findChild<QWidget*>(QLatin1String(t.name));
        ASSERT_NE(w, nullptr);
        auto* l = qobject_cast<QLabel*>(w);
        auto* b = qobject_cast<QPushButton*>(w);
        EXPECT_EQ(l ? l->text() : b->text(), t.text);
    }
    // Each legend is filled with its line's colour, but for food's darker green.
    const std::pair<const char*, QColor> legends[] = {
        {"Label7_0", QColor(255, 192, 128)}, {"Label7_1", QColor(0, 192, 0)},
        {"Label7_2", QColor(0, 255, 255)},   {"Label8_1", QColor(255, 128, 128)},
        {"Label9_1", QColor(255, 255, 128)},
    };
    for (const auto& [name, colour] : legends) {
        SCOPED_TRACE(name);
        auto* l = window->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->autoFillBackground());
        EXPECT_EQ(l->palette().color(QPalette::Window), colour);
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(window->scaleLabel(i)->isEnabled());
        EXPECT_TRUE(window->scaleLabel(i)->alignment() & Qt::AlignHCenter);
    }

    // Every control lies inside the client area; the plot is black and takes no input.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(window->rect().contains(child->geometry()))
            << child->objectName().toStdString();
    EXPECT_EQ(window->plot(), window->findChild<Surface*>(QStringLiteral("picGragh")));
    EXPECT_EQ(window->plot()->geometry(), QRect(63, 63, 407, 281));
    EXPECT_TRUE(blankColumns(0, image().width() - 1));
    EXPECT_TRUE(window->plot()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The plot's text alternative reads the latest value of each series in the window's language,
// and follows the census as the graph draws.
class GraphReaderTest : public GraphTest, public ::testing::WithParamInterface<Language> {
  protected:
    GraphReaderTest() { EXPECT_EQ(useLanguage(GetParam()), QString()); }
    ~GraphReaderTest() override { EXPECT_EQ(useLanguage(Language::Japanese), QString()); }
};

TEST_P(GraphReaderTest, PlotReadsTheLatestValueOfEachSeries) {
    const bool english = GetParam() == Language::English;
    // Built after the language is chosen, as a window opened in that language is.
    window = std::make_unique<GraphWindow>(s, session.trend(), session.dropped(), Assets::get());
    host.window = window.get();
    open();
    placeThirty();
    days(3);
    const auto expected = [&] {
        const QString food = QString::number(static_cast<int>(std::nearbyint(s.FoodSum)));
        const QString pattern =
            english ? QStringLiteral("Total %1, Food %2, Blue %3, Red %4, Yellow %5")
                    : QStringLiteral("合計数 %1、食物料 %2、Blue %3、Red %4、Yellow %5");
        return pattern.arg(s.Population)
            .arg(food)
            .arg(s.KindCount[1])
            .arg(s.KindCount[2])
            .arg(s.KindCount[3]);
    };
    ASSERT_GT(s.Population, 0);
    EXPECT_EQ(window->plot()->accessibleName(),
              english ? QStringLiteral("Pokopoko Trends") : QStringLiteral("ぽこぽこ推移グラフ"));
    EXPECT_EQ(window->plot()->accessibleDescription(), expected());
    const QString before = window->plot()->accessibleDescription();
    days(40);
    EXPECT_EQ(window->plot()->accessibleDescription(), expected());
    EXPECT_NE(window->plot()->accessibleDescription(), before);
}

INSTANTIATE_TEST_SUITE_P(Graph, GraphReaderTest,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return info.param == Language::Japanese ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace poko::test
