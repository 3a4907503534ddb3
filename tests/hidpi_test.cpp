// The game at twice the pixel density (QT_SCALE_FACTOR=2): every pixel of a kept image shows
// as a crisp 2 x 2 block, and the mouse, which reports half pixels at this scale, lands on the
// cell drawn under it.
#include <QApplication>
#include <QPixmap>
#include <QWindow>
#include <string>

#include "render/pictures.h"
#include "tests/gui_fixture.h"

namespace poko::test {
namespace {

constexpr int kScale = 2;
constexpr Rgb kWhite = rgb(255, 255, 255);

QImage grabbed(QWidget* w) {
    const QPixmap shot = w->grab();
    EXPECT_EQ(shot.devicePixelRatio(), kScale);
    EXPECT_EQ(shot.size(), w->size() * kScale);
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

Rgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// More than one colour: a comparison that a blur or a shift could fail.
bool varied(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    return false;
}

// Where the device image differs from `kept` scaled by two, pixel for pixel; empty when every
// kept pixel inside `area` shows as a 2 x 2 block of its own colour.
std::string blockMismatch(const QImage& kept, const QImage& device, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const Rgb want = at(kept, x, y);
            for (int dy = 0; dy < kScale; ++dy) {
                for (int dx = 0; dx < kScale; ++dx) {
                    const Rgb got = at(device, kScale * x + dx, kScale * y + dy);
                    if (got != want) {
                        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") device (+" + std::to_string(dx) + ", +" + std::to_string(dy) +
                               "): " + std::to_string(got) + " != " + std::to_string(want);
                    }
                }
            }
        }
    }
    return {};
}

class HiDpiTest : public GameTest, public ::testing::WithParamInterface<int> {
  protected:
    // Delivers a pointer event the way the window system does: at the position of a device
    // pixel, which at this scale is a logical position on a half pixel. `pos` is in the
    // widget's coordinates.
    void pointer(QWidget* widget, QEvent::Type type, QPointF pos) {
        QWindow* window = board()->windowHandle();
        const QPointF local = widget->mapTo(board(), pos);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        // Far apart in time, so that no two presses make a double click.
        timestamp_ += 10000;
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, button, type, {},
                            timestamp_);
    }
    void clickAt(QWidget* widget, QPointF pos) {
        pointer(widget, QEvent::MouseMove, pos);
        pointer(widget, QEvent::MouseButtonPress, pos);
        pointer(widget, QEvent::MouseButtonRelease, pos);
    }

    // The widget positions of a cell's corners: its first logical pixel, its last, and the
    // last device pixel of the last logical pixel.
    enum class Edge { FirstPixel, LastPixel, LastDevicePixel };
    QPointF cellEdge(int x, int y, Edge edge) {
        const int c = board()->cell();
        const QPoint first = matrix()->toPixel(x * c, y * c);
        const QPointF last = first + QPointF(c - 1, c - 1);
        switch (edge) {
            case Edge::FirstPixel:
                return first;
            case Edge::LastPixel:
                return last;
            case Edge::LastDevicePixel:
                return last + QPointF(0.5, 0.5);
        }
        return {};
    }

  private:
    int timestamp_ = 0;
};

TEST_P(HiDpiTest, KeptImagesShowAsCrispPixelBlocks) {
    BoardWindow* b = open(GetParam());
    ASSERT_EQ(b->devicePixelRatio(), kScale) << "the scale factor did not take effect";
    fillGrassAndTurtles();
    b->mtrDraw();  // the frame, grass of every shade and, on the standard board, sprites

    Surface* field = matrix();
    ASSERT_TRUE(varied(field->image()));
    const QImage fieldShot = grabbed(field);
    EXPECT_EQ(blockMismatch(field->image(), fieldShot, field->image().rect()), "");
    // The frame line, by name.
    EXPECT_EQ(at(fieldShot, 2 * 1, 2 * 100 + 1), rgb(85, 85, 85));

    // A repaint of a part at an odd offset, as the meteor asks for, lands on the same blocks
    // and leaves the rest alone.
    const QRect part(37, 21, 23, 19);
    QPixmap partial(field->size() * kScale);
    partial.setDevicePixelRatio(kScale);
    partial.fill(Qt::magenta);
    field->render(&partial, part.topLeft(), QRegion(part), QWidget::DrawChildren);
    const QImage partShot = partial.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(blockMismatch(field->image(), partShot, part), "");
    EXPECT_EQ(at(partShot, 2 * part.left() - 1, 2 * part.top()), rgb(255, 0, 255));
    EXPECT_EQ(at(partShot, 2 * (part.right() + 1), 2 * part.bottom() + 1), rgb(255, 0, 255));

    // The meteor overlay, stretched from a meteor picture as a strike draws it.
    Surface* overlay = b->controls().meteorOverlay;
    const Picture& meteor = pictures::meteor(1);
    overlay->canvas().setSize(61, 61);
    overlay->canvas().stretchCopy(meteor, {0, 0, meteor.width, meteor.height}, {0, 0, 61, 61});
    overlay->show();
    ASSERT_TRUE(varied(overlay->image()));
    EXPECT_EQ(blockMismatch(overlay->image(), grabbed(overlay), overlay->image().rect()), "");
    overlay->hide();

    // The kind buttons: the icon over the box's background, cut to the box.
    for (int k = 1; k <= 3; ++k) {
        SpriteBox* box = b->controls().kindPictures[k];
        const QImage picture = box->picture();
        ASSERT_TRUE(varied(picture.copy(picture.rect() & box->rect())));
        const QImage shot = grabbed(box);
        EXPECT_EQ(blockMismatch(picture, shot, picture.rect() & box->rect()), "") << "kind " << k;
    }

    // The trend graph's plot after a few days of the turtles drawn above.
    game->openGraph();
    ASSERT_NE(game->graph(), nullptr);
    for (int day = 0; day < 30; ++day) mtrStep(s, game->session());
    Surface* plot = game->graph()->plot();
    ASSERT_TRUE(varied(plot->image()));
    const QImage plotShot = grabbed(plot);
    EXPECT_EQ(blockMismatch(plot->image(), plotShot, plot->image().rect()), "");
}

TEST_P(HiDpiTest, PressOnACellEdgePlacesOnThatCell) {
    open(GetParam());
    const struct {
        int x, y;
        Edge edge;
        int kind;
    } cases[] = {
        {4, 6, Edge::FirstPixel, 1},        {5, 6, Edge::LastPixel, 2},
        {6, 6, Edge::LastDevicePixel, 3},   {7, 7, Edge::FirstPixel, 2},
        {8, 8, Edge::LastPixel, 3},         {9, 9, Edge::LastDevicePixel, 1},
        {0, 0, Edge::FirstPixel, 3},        {34, 24, Edge::LastPixel, 1},
        {33, 23, Edge::LastDevicePixel, 2},
    };
    int placed = 0;
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + " edge " +
                                  std::to_string(static_cast<int>(c.edge));
        // A kind button pressed inside and released on its last device pixel was clicked.
        SpriteBox* box = board()->controls().kindPictures[c.kind];
        pointer(box, QEvent::MouseButtonPress, box->rect().center());
        pointer(box, QEvent::MouseButtonRelease, QPointF(box->width() - 0.5, box->height() - 0.5));
        clickAt(matrix(), cellEdge(c.x, c.y, c.edge));
        ++placed;
        ASSERT_EQ(s.World(c.x, c.y), cell::adult(c.kind)) << where;
        EXPECT_EQ(s.Population, placed) << where << ": the press went to another cell";
    }
}

TEST_P(HiDpiTest, HighlightCoversExactlyTheCellUnderThePointer) {
    BoardWindow* b = open(GetParam());
    const int c = b->cell();
    clickKind(2);
    const Rgb shown = kWhite ^ kCursorColor[2];
    const struct {
        int x, y;
        Edge edge;
    } cases[] = {
        {4, 6, Edge::FirstPixel},       {4, 6, Edge::LastDevicePixel}, {10, 3, Edge::LastPixel},
        {11, 3, Edge::LastDevicePixel}, {20, 15, Edge::FirstPixel},
    };
    for (const auto& k : cases) {
        const std::string where = std::to_string(k.x) + "," + std::to_string(k.y) + " edge " +
                                  std::to_string(static_cast<int>(k.edge));
        pointer(matrix(), QEvent::MouseMove, cellEdge(k.x, k.y, k.edge));
        ASSERT_EQ(b->highlight(), QPoint(k.x, k.y)) << where;

        // The device pixels of the highlight colour fill exactly the cell's 2c x 2c block.
        const QImage shot = grabbed(matrix());
        QRect covered;
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (at(shot, x, y) != shown) continue;
                covered |= QRect(x, y, 1, 1);
                ++count;
            }
        }
        const QPoint corner = matrix()->toPixel(k.x * c, k.y * c) * kScale;
        EXPECT_EQ(covered, QRect(corner, QSize(c, c) * kScale)) << where;
        EXPECT_EQ(count, c * kScale * c * kScale) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(BothBoards, HiDpiTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Standard" : "Mini"; });

}  // namespace
}  // namespace poko::test

int main(int argc, char** argv) {
    // Before the application exists: the scale is fixed when the first screen appears.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
