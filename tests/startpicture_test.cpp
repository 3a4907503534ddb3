// The start screen's picture: drawn by the renderer with the name written over it by the
// window, it is the picture the window painted itself before, pixel for pixel.
#include "render/startpicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "dialogs/startwindow.h"
#include "render/canvas.h"
#include "ui/assets.h"
#include "ui/services.h"

namespace poko {
namespace {

// How the window painted the picture with QPainter before the renderer drew it; without the
// name, the picture the renderer is to draw.
QImage paintedPicture(const QString* name) {
    const Assets& assets = Assets::get();
    QImage image(357, 234, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor sky[4] = {QColor(118, 186, 242), QColor(136, 198, 246), QColor(156, 210, 250),
                           QColor(178, 222, 252)};
    for (int i = 0; i < 4; ++i) p.fillRect(0, i * 40, 357, 40, sky[i]);
    p.fillRect(0, 150, 357, 84, QColor(120, 200, 72));
    p.fillRect(0, 150, 357, 6, QColor(96, 176, 56));
    for (int x = 6; x < 357; x += 23) p.fillRect(x, 170 + (x * 7) % 50, 3, 3, QColor(86, 160, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 120));
    p.drawEllipse(QPoint(318, 30), 18, 18);
    p.setBrush(Qt::white);
    for (QPoint c : {QPoint(60, 118), QPoint(250, 128)}) {
        p.drawEllipse(c, 22, 10);
        p.drawEllipse(c + QPoint(18, -6), 16, 10);
        p.drawEllipse(c + QPoint(-18, 2), 14, 8);
    }
    if (name) {
        QFont font = windowFont(34, true);
        font.setPixelSize(46);
        QPainterPath text;
        while (QFontMetrics(font).horizontalAdvance(*name) > 357 - 24 && font.pixelSize() > 12)
            font.setPixelSize(font.pixelSize() - 2);
        const int width = QFontMetrics(font).horizontalAdvance(*name);
        text.addText((357 - width) / 2.0, 78, font, *name);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 60, 140), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(text);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 220));
        p.drawPath(text);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    for (int k = 1; k <= 3; ++k) {
        const QImage sprite = assets.sprites[k].copy(0, 0, 16, 17).scaled(48, 51);
        p.drawImage(52 + (k - 1) * 100, 162 + (k == 2 ? -8 : 0), sprite);
    }
    for (int k = 1; k <= 3; ++k) {
        const QImage egg = assets.sprites[3 + k].copy(0, 0, 16, 17).scaled(32, 34);
        p.drawImage(110 + (k - 1) * 34, 196, egg);
    }
    return image;
}

// The first pixels that differ, for the failure's message.
std::string firstDifferences(const QImage& a, const QImage& b) {
    std::string out;
    int n = 0;
    for (int y = 0; y < a.height() && n < 8; ++y)
        for (int x = 0; x < a.width() && n < 8; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                out += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                ++n;
            }
    return out;
}

// The canvas's filled ellipse is the one QPainter fills without antialiasing, at every size
// up to the sun's and the clouds' and beyond, on both pens.
TEST(StartPictureTest, FilledEllipsesAreQPaintersAtEverySize) {
    for (int rx = 1; rx <= 30; ++rx)
        for (int ry = 1; ry <= 30; ++ry) {
            SCOPED_TRACE(testing::Message() << rx << " x " << ry);
            QImage painted(70, 70, QImage::Format_RGB32);
            painted.fill(Qt::black);
            QPainter p(&painted);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 236, 120));
            p.drawEllipse(QPoint(35, 34), rx, ry);
            p.end();
            Canvas canvas(0);
            canvas.setSize(70, 70);
            canvas.fillEllipse(35, 34, rx, ry, rgb(255, 236, 120));
            const QImage drawn(reinterpret_cast<const uchar*>(canvas.pixels()), 70, 70,
                               QImage::Format_RGB32);
            ASSERT_EQ(drawn, painted) << firstDifferences(drawn, painted);
            // Under the XOR pen each pixel is drawn once: twice leaves nothing.
            canvas.setPen(Canvas::Pen::Xor);
            canvas.fillEllipse(35, 34, rx, ry, rgb(255, 236, 120));
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 70; ++x) ASSERT_EQ(canvas.pixelAt(x, y), 0u) << x << ", " << y;
        }
}

TEST(StartPictureTest, RendererDrawsThePaintedPictureWithoutTheName) {
    Canvas canvas(0);
    startpicture::draw(canvas);
    ASSERT_EQ(canvas.width(), 357);
    ASSERT_EQ(canvas.height(), 234);
    const QImage drawn(reinterpret_cast<const uchar*>(canvas.pixels()), canvas.width(),
                       canvas.height(), QImage::Format_RGB32);
    const QImage painted = paintedPicture(nullptr);
    EXPECT_EQ(drawn, painted) << firstDifferences(drawn, painted);
}

TEST(StartPictureTest, WindowPictureWithTheNameIsThePaintedOne) {
    // The Japanese name, an English one and one too long for the width, which steps the type
    // down until it fits.
    for (const QString& name : {QStringLiteral("ぽこぽこどん太"), QStringLiteral("Pokopoko Donta"),
                                QStringLiteral("A name far too long for the picture's width")}) {
        SCOPED_TRACE(name.toStdString());
        const QImage shown = StartWindow::titlePicture(name);
        const QImage painted = paintedPicture(&name);
        EXPECT_EQ(shown, painted) << firstDifferences(shown, painted);
    }
}

}  // namespace
}  // namespace poko
