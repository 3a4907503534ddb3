// The kept image is drawn into directly; the widget repaints what changed once per burst of
// changes.
#include "ui/surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace poko {

QPoint pixelUnderPointer(const QWidget& widget, const QMouseEvent& event) {
    QPointF at = event.position();
    // Above scale 1 the window system reports fractions of a logical pixel. Qt rounds them in
    // the widget's position, which gives the right half of a pixel to its neighbour, but keeps
    // them in the window's scene position. An event made for the widget alone carries the
    // widget's own position there instead; it is told apart by lying more than half a pixel off.
    const QPointF exact = widget.mapFrom(widget.window(), event.scenePosition());
    if (std::abs(exact.x() - at.x()) <= 0.5 && std::abs(exact.y() - at.y()) <= 0.5) at = exact;
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

Surface::Surface(QWidget* parent, Rgb background) : QWidget(parent), background_(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setMouseTracking(true);
}

void Surface::setSurfaceSize(int width, int height) {
    setFixedSize(width, height);
    image_ = QImage(width, height, QImage::Format_RGB32);
    width_ = width;
    height_ = height;
    // The old tiles say nothing of the new image, which the clear below changes whole.
    tilesAcross_ = (width + kTile - 1) / kTile;
    dirty_.assign(static_cast<std::size_t>(tilesAcross_) * ((height + kTile - 1) / kTile), 0);
    dirtyLeft_ = dirtyTop_ = 0;
    dirtyRight_ = dirtyBottom_ = -1;
    clear();
}

void Surface::setCoordinates(QPoint topLeft, bool yUp) {
    topLeft_ = topLeft;
    yUp_ = yUp;
    ++drawCount_;  // the same logical point is another pixel now
}

QPoint Surface::toPixel(int x, int y) const {
    return {x - topLeft_.x(), yUp_ ? topLeft_.y() - y : y - topLeft_.y()};
}

QPoint Surface::toLogical(QPoint p) const {
    return {p.x() + topLeft_.x(), yUp_ ? topLeft_.y() - p.y() : p.y() + topLeft_.y()};
}

void Surface::clear() {
    image_.fill(QColor::fromRgb(0xFF000000u | background_));
    changed(image_.rect());
}

void Surface::put(int px, int py, QRgb colour) {
    if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return;
    QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(py));
    row[px] =
        pen_ == Pen::Xor ? (row[px] ^ (colour & 0xFFFFFF)) | 0xFF000000u : colour | 0xFF000000u;
}

void Surface::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    QPoint a = toPixel(x1, y1), b = toPixel(x2, y2);
    const int left = std::max(std::min(a.x(), b.x()), 0);
    const int right = std::min(std::max(a.x(), b.x()), image_.width() - 1);
    const int top = std::max(std::min(a.y(), b.y()), 0);
    const int bottom = std::min(std::max(a.y(), b.y()), image_.height() - 1);
    if (left > right || top > bottom) return;
    const QRgb c = 0xFF000000u | colour;
    uchar* bits = image_.bits();  // one detach check for the whole box
    const qsizetype stride = image_.bytesPerLine();
    for (int py = top; py <= bottom; ++py) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + py * stride);
        if (pen_ == Pen::Xor) {
            for (int px = left; px <= right; ++px) row[px] = (row[px] ^ colour) | 0xFF000000u;
        } else {
            std::fill(row + left, row + right + 1, c);
        }
    }
    changed(left, top, right, bottom);
}

void Surface::outlineBox(int x1, int y1, int x2, int y2, Rgb colour) {
    QPoint a = toPixel(x1, y1), b = toPixel(x2, y2);
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    // Each pixel once, so that an XOR outline drawn twice leaves nothing behind.
    for (int px = left; px <= right; ++px) {
        put(px, top, colour);
        if (bottom != top) put(px, bottom, colour);
    }
    for (int py = top + 1; py < bottom; ++py) {
        put(left, py, colour);
        if (right != left) put(right, py, colour);
    }
    changed(left, top, right, bottom);
}

void Surface::line(int x1, int y1, int x2, int y2, Rgb colour) {
    const QPoint a = toPixel(x1, y1), b = toPixel(x2, y2);
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(x, y, colour);
        if (x == b.x() && y == b.y()) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    changed(QRect(a, b).normalized());
}

void Surface::pixel(int x, int y, Rgb colour) {
    const QPoint p = toPixel(x, y);
    put(p.x(), p.y(), colour);
    changed(p.x(), p.y(), p.x(), p.y());
}

void Surface::stretchCopy(const QImage& source, QRect from, QRect to) {
    const QPoint a = toPixel(to.left(), to.top());
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(a, to.size()), source.convertToFormat(QImage::Format_RGB32), from);
    changed(QRect(a, to.size()));
}

const QRgb* Surface::composedSprite(const QImage& icon, int size, Rgb background) {
    std::vector<QRgb>& square = sprites_[icon.cacheKey()][std::uint64_t{background} << 32 |
                                                          static_cast<std::uint32_t>(size)];
    if (!square.empty()) return square.data();
    const QRgb bg = 0xFF000000u | background;
    square.assign(static_cast<std::size_t>(size) * size, bg);
    const int w = std::min(size, icon.width()), h = std::min(size, icon.height());
    for (int sy = 0; sy < h; ++sy) {
        const QRgb* src = reinterpret_cast<const QRgb*>(icon.constScanLine(sy));
        QRgb* row = square.data() + sy * size;
        for (int sx = 0; sx < w; ++sx) {
            const QRgb s = src[sx];
            const int alpha = qAlpha(s);
            if (alpha == 255) {
                row[sx] = s;
            } else if (alpha != 0) {
                auto mix = [alpha](int over, int under) {
                    return (over * alpha + under * (255 - alpha)) / 255;
                };
                row[sx] = qRgb(mix(qRed(s), qRed(bg)), mix(qGreen(s), qGreen(bg)),
                               mix(qBlue(s), qBlue(bg)));
            }
        }
    }
    return square.data();
}

void Surface::copySprite(const QImage& icon, int x, int y, int size, Rgb background) {
    if (size <= 0) return;
    const QPoint origin = toPixel(x, y);
    // Clip once: the part of the size x size square that lies on the image.
    const int sx0 = std::max(0, -origin.x()), sx1 = std::min(size, image_.width() - origin.x());
    const int sy0 = std::max(0, -origin.y()), sy1 = std::min(size, image_.height() - origin.y());
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const QRgb* square = composedSprite(icon, size, background);
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int sy = sy0; sy < sy1; ++sy) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + (origin.y() + sy) * stride) + origin.x();
        std::copy(square + sy * size + sx0, square + sy * size + sx1, row + sx0);
    }
    changed(origin.x() + sx0, origin.y() + sy0, origin.x() + sx1 - 1, origin.y() + sy1 - 1);
}

Rgb Surface::pixelAt(int x, int y) const {
    const QPoint p = toPixel(x, y);
    if (!image_.rect().contains(p)) return 0;
    return image_.pixel(p) & 0xFFFFFFu;
}

void Surface::changed(const QRect& pixels) {
    changed(pixels.left(), pixels.top(), pixels.right(), pixels.bottom());
}

void Surface::changed(int left, int top, int right, int bottom) {
    ++drawCount_;
    // Called for every cell a board draws, hundreds a day: the size is read from beside the
    // image, and the tiles were laid out with it.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    if (left > right || top > bottom) return;
    const int tx0 = left / kTile, tx1 = right / kTile, ty1 = bottom / kTile;
    for (int ty = top / kTile; ty <= ty1; ++ty) {
        std::uint8_t* row = dirty_.data() + ty * tilesAcross_;
        for (int tx = tx0; tx <= tx1; ++tx) row[tx] = 1;
    }
    if (dirtyLeft_ > dirtyRight_) {
        dirtyLeft_ = left, dirtyTop_ = top, dirtyRight_ = right, dirtyBottom_ = bottom;
    } else {
        dirtyLeft_ = std::min(dirtyLeft_, left), dirtyTop_ = std::min(dirtyTop_, top);
        dirtyRight_ = std::max(dirtyRight_, right), dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
    // Many drawing calls, one repaint: the first change asks for it once the current event is
    // handled, with the area that all of them changed by then.
    if (repaintPending_) return;
    repaintPending_ = true;
    QMetaObject::invokeMethod(this, &Surface::requestRepaint, Qt::QueuedConnection);
}

void Surface::requestRepaint() {
    repaintPending_ = false;
    if (dirtyLeft_ > dirtyRight_) {  // nothing on the image changed
        lastUpdate_ = QRegion();
        return;
    }
    // The changed tiles, run by run along each row of tiles: rectangles in the order a region
    // keeps them, so that each one is appended, not merged. When they cover most of their
    // bounding rectangle, the rectangle alone repaints faster than their many pieces; it is
    // chosen before any piece is made, as it is on a day that changes most of a board.
    const QRect bounds(QPoint(dirtyLeft_, dirtyTop_), QPoint(dirtyRight_, dirtyBottom_));
    const int x0 = dirtyLeft_ / kTile, x1 = dirtyRight_ / kTile;
    const int y0 = dirtyTop_ / kTile, y1 = dirtyBottom_ / kTile;
    int changedTiles = 0;
    for (int ty = y0; ty <= y1; ++ty) {
        const std::uint8_t* row = dirty_.data() + ty * tilesAcross_;
        changedTiles += static_cast<int>(std::count(row + x0, row + x1 + 1, std::uint8_t{1}));
    }
    QRegion region;
    if (changedTiles * 2 > (x1 - x0 + 1) * (y1 - y0 + 1)) {
        region = bounds;
        for (int ty = y0; ty <= y1; ++ty) {
            std::uint8_t* row = dirty_.data() + ty * tilesAcross_;
            std::fill(row + x0, row + x1 + 1, std::uint8_t{0});
        }
    } else {
        for (int ty = y0; ty <= y1; ++ty) {
            std::uint8_t* row = dirty_.data() + ty * tilesAcross_;
            for (int tx = x0; tx <= x1;) {
                if (!row[tx]) {
                    ++tx;
                    continue;
                }
                const int from = tx;
                while (tx <= x1 && row[tx]) row[tx++] = 0;
                region += QRect(from * kTile, ty * kTile, (tx - from) * kTile, kTile) & bounds;
            }
        }
    }
    dirtyLeft_ = dirtyTop_ = 0;
    dirtyRight_ = dirtyBottom_ = -1;
    lastUpdate_ = region;
    update(region);
}

void Surface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Above scale 1 each kept pixel becomes a block of device pixels: never blend neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect& r : event->region()) painter.drawImage(r, image_, r);
}

void Surface::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(toLogical(pixelUnderPointer(*this, *event)));
}

void Surface::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(toLogical(pixelUnderPointer(*this, *event)));
}

}  // namespace poko
