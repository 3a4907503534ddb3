// The board's client area strokes its outline shapes only where a repaint reaches their lines:
// whatever part of it is repainted must show what stroking every shape there shows. Its
// counters draw numbers from glyphs: they show what a label shows.
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "tests/gui_fixture.h"
#include "ui/language.h"

namespace poko::test {
namespace {

struct PanelCase {
    int board;
    qreal scale;  // device pixels per logical pixel
};

class PanelTest : public GameTest, public ::testing::WithParamInterface<PanelCase> {
  protected:
    // The panel alone (no control over it) with its background, as the scale draws it.
    QImage render(BoardPanel& panel, const QRect& area) {
        const qreal scale = GetParam().scale;
        QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::magenta);
        panel.render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        return image;
    }
};

TEST_P(PanelTest, EveryPartRepaintedShowsWhatStrokingEveryShapeShows) {
    open(GetParam().board);
    auto* panel = dynamic_cast<BoardPanel*>(board()->centralWidget());
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->shapes.empty());

    // The areas that repaint each day, and every pixel on and near each shape's line: on it,
    // just outside (the antialiased edge) and inside, round the rounded corners too; alone,
    // and in twos and threes across.
    std::vector<QRect> parts;
    const BoardControls& c = board()->controls();
    for (Counter* counter :
         {c.totalCount, c.dayCount, c.kindCounts[1], c.kindCounts[2], c.kindCounts[3]})
        parts.push_back(counter->geometry());
    for (const BoardPanel::Shape& shape : panel->shapes) {
        const QRect near = shape.rect.adjusted(-3, -3, 3, 3) & panel->rect();
        const QRect deepInside = shape.rect.adjusted(12, 12, -12, -12);
        for (int y = near.top(); y <= near.bottom(); ++y)
            for (int x = near.left(); x <= near.right(); ++x)
                if (!deepInside.contains(x, y))
                    for (const int size : {1, 2, 3}) parts.emplace_back(x, y, size, size);
    }

    int inked = 0;  // parts that show some of a line: the parts do reach the shapes
    for (const QRect& part : parts) {
        panel->everyShape = true;
        const QImage expected = render(*panel, part);
        panel->everyShape = false;
        const QImage shown = render(*panel, part);
        ASSERT_EQ(shown, expected) << "repainting the area " << part.x() << "," << part.y() << " "
                                   << part.width() << "x" << part.height();
        bool ink = false;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) ink |= qGray(expected.pixel(x, y)) < 128;
        inked += ink;
    }
    EXPECT_GT(inked, 0);
}

INSTANTIATE_TEST_SUITE_P(BothBoardsAtOneAndTwoDevicePixels, PanelTest,
                         ::testing::Values(PanelCase{0, 1}, PanelCase{1, 1}, PanelCase{0, 2},
                                           PanelCase{1, 2}),
                         [](const auto& info) {
                             return std::string(info.param.board ? "Mini" : "Standard") + "At" +
                                    std::to_string(static_cast<int>(info.param.scale));
                         });

// A caption is left undrawn by a repaint that does not reach its text: any part of the board
// round a caption, with everything on it, shows what drawing the caption there shows, in
// either language.
class CaptionTest : public GameTest,
                    public ::testing::WithParamInterface<std::tuple<int, Language, qreal>> {
  protected:
    CaptionTest() { EXPECT_EQ(useLanguage(std::get<1>(GetParam())), QString()); }
    ~CaptionTest() override { EXPECT_EQ(useLanguage(Language::Japanese), QString()); }
};

TEST_P(CaptionTest, CaptionsLeftUndrawnShowWhatDrawingThemShows) {
    const auto [boardSize, language, scale] = GetParam();
    open(boardSize);
    auto* panel = dynamic_cast<BoardPanel*>(board()->centralWidget());
    ASSERT_NE(panel, nullptr);
    auto shown = [&](const QRect& area) {
        QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::magenta);
        panel->render(&image, QPoint(), QRegion(area),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return image;
    };
    int captions = 0;
    for (Caption* caption : panel->findChildren<Caption*>()) {
        if (!caption->isVisible() || caption->text().isEmpty()) continue;
        ++captions;
        // Each row and each column of the caption and the pixels just outside it, and the
        // whole of it.
        const QRect r = caption->geometry();
        std::vector<QRect> parts{r};
        for (int y = r.top() - 1; y <= r.bottom() + 1; ++y)
            parts.emplace_back(r.left() - 1, y, r.width() + 2, 1);
        for (int x = r.left() - 1; x <= r.right() + 1; ++x)
            parts.emplace_back(x, r.top() - 1, 1, r.height() + 2);
        for (const QRect& part : parts) {
            Caption::drawAlways = true;
            const QImage expected = shown(part);
            Caption::drawAlways = false;
            ASSERT_EQ(shown(part), expected)
                << caption->text().toStdString() << " in the area " << part.x() << "," << part.y()
                << " " << part.width() << "x" << part.height();
        }
    }
    EXPECT_GE(captions, 5);
}

INSTANTIATE_TEST_SUITE_P(
    BothBoardsBothLanguages, CaptionTest,
    ::testing::Combine(::testing::Values(0, 1),
                       ::testing::Values(Language::Japanese, Language::English),
                       ::testing::Values(1.0, 2.0)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) ? "Mini" : "Standard") +
               (std::get<1>(info.param) == Language::Japanese ? "Japanese" : "English") + "At" +
               std::to_string(static_cast<int>(std::get<2>(info.param)));
    });

const QString kCounterTexts[] = {
    QStringLiteral("0"),      QStringLiteral("1"),       QStringLiteral("7"),
    QStringLiteral("30"),     QStringLiteral("111"),     QStringLiteral("398"),
    QStringLiteral("1000"),   QStringLiteral("4096"),    QStringLiteral("25863"),
    QStringLiteral("987654"), QStringLiteral("1234567"), QStringLiteral("０")};

// A counter draws a number from its digits' glyphs: every number it shows has the very pixels a
// label with the same font, place and alignment shows, and so has any other text.
TEST_P(PanelTest, CountersShowWhatALabelShows) {
    open(GetParam().board);
    const qreal scale = GetParam().scale;
    const BoardControls& c = board()->controls();
    auto shown = [scale](QWidget& widget) {
        QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::magenta);
        widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    for (Counter* counter :
         {c.totalCount, c.dayCount, c.kindCounts[1], c.kindCounts[2], c.kindCounts[3]}) {
        QLabel label(counter->parentWidget());
        label.setGeometry(counter->geometry());
        label.setAlignment(Qt::AlignRight | Qt::AlignTop);
        label.setFont(counter->font());
        label.setPalette(counter->palette());
        for (const QString& text : kCounterTexts) {
            counter->setText(text);
            // In the font the counter chose for the number: its own, or smaller for a long one.
            label.setFont(counter->font());
            label.setText(text);
            const QImage expected = shown(label);
            ASSERT_EQ(shown(*counter), expected)
                << counter->objectName().toStdString() << " showing " << text.toStdString();
            bool ink = false;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    ink |= expected.pixel(x, y) != QColor(Qt::magenta).rgba();
            EXPECT_TRUE(ink) << text.toStdString() << " shows";
        }
    }
}

// A new number repaints only where the old and the new digits lie: the window then shows what
// drawing the whole board afresh shows, round every counter, from number to number, longer and
// shorter, and to and from a text that is not a number.
class CounterRepaintTest : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(CounterRepaintTest, ACounterRepaintedWhereItsDigitsLieShowsTheWholeBoardsPixels) {
    open(GetParam());
    board()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board()));
    const BoardControls& c = board()->controls();
    auto* panel = board()->centralWidget();
    for (Counter* counter :
         {c.totalCount, c.dayCount, c.kindCounts[1], c.kindCounts[2], c.kindCounts[3]}) {
        const QRect around = counter->geometry().adjusted(-4, -4, 4, 4) & panel->rect();
        const QPoint inWindow = panel->mapTo(board(), around.topLeft());
        for (const QString& text : kCounterTexts) {
            counter->setText(text);
            QCoreApplication::processEvents();  // the repaint, as the window does it
            const QImage onScreen = board()
                                        ->screen()
                                        ->grabWindow(board()->winId(), inWindow.x(), inWindow.y(),
                                                     around.width(), around.height())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
            QImage afresh = panel->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(onScreen.size(), afresh.size());
            ASSERT_EQ(onScreen, afresh)
                << counter->objectName().toStdString() << " showing " << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothBoards, CounterRepaintTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Standard" : "Mini"; });

// Every caption and counter of a board shows whole, inside its own box, and apart from every
// other and from the kinds' pictures, in either language, with every counter at the largest number
// it shows (day 99,999, 99,999 turtles).
class LayoutTest : public GameTest,
                   public ::testing::WithParamInterface<std::tuple<int, Language>> {
  protected:
    LayoutTest() { EXPECT_EQ(useLanguage(std::get<1>(GetParam())), QString()); }
    ~LayoutTest() override { EXPECT_EQ(useLanguage(Language::Japanese), QString()); }
};

TEST_P(LayoutTest, CaptionsAndCountersAtTheirLargestAreWholeAndApart) {
    open(std::get<0>(GetParam()));
    auto* panel = board()->centralWidget();
    struct Ink {
        QString what;
        QRect box;  // the widget, in the panel
        QRect ink;  // its text's glyphs, in the panel
        bool picture = false;
    };
    std::vector<Ink> inks;
    // A line of text as a label lays it out in the widget: its glyphs' boxes on its baseline.
    auto inkOf = [&](QWidget* widget, const QString& text, Qt::Alignment alignment) {
        const QFontMetrics metrics(widget->font());
        const QRect line =
            widget->style()->itemTextRect(metrics, widget->contentsRect(), alignment, true, text);
        const QRect ink =
            metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
        if (ink.isEmpty()) return;  // a blank
        inks.push_back({widget->objectName() + QLatin1Char(' ') + text, widget->geometry(),
                        ink.translated(widget->mapTo(panel, QPoint()))});
    };
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
        inkOf(label, label->text(), label->alignment());
    }
    const BoardControls& c = board()->controls();
    for (Counter* counter :
         {c.totalCount, c.dayCount, c.kindCounts[1], c.kindCounts[2], c.kindCounts[3]}) {
        counter->setText(QStringLiteral("99999"));
        inkOf(counter, counter->text(), Qt::AlignRight | Qt::AlignTop);
    }
    // The kinds' pictures stand apart too.
    for (SpriteBox* picture : panel->findChildren<SpriteBox*>()) {
        if (picture->isVisible())
            inks.push_back({picture->objectName(), picture->geometry(), picture->geometry(), true});
    }
    ASSERT_GE(inks.size(), 10u);
    for (std::size_t i = 0; i < inks.size(); ++i) {
        const Ink& a = inks[i];
        EXPECT_TRUE(a.box.contains(a.ink))
            << a.what.toStdString() << ": the text " << a.ink.x() << "," << a.ink.y() << " "
            << a.ink.width() << "x" << a.ink.height() << " in the box " << a.box.x() << ","
            << a.box.y() << " " << a.box.width() << "x" << a.box.height();
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            if (a.picture && inks[j].picture) continue;  // the mini board's overlap a little
            EXPECT_FALSE(a.ink.intersects(inks[j].ink))
                << a.what.toStdString() << " runs into " << inks[j].what.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothBoardsBothLanguages, LayoutTest,
                         ::testing::Combine(::testing::Values(0, 1),
                                            ::testing::Values(Language::Japanese,
                                                              Language::English)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Mini" : "Standard") +
                                    (std::get<1>(info.param) == Language::Japanese ? "Japanese"
                                                                                   : "English");
                         });

}  // namespace
}  // namespace poko::test
