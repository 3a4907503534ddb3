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

Surface::Surface(QWidget* parent, Rgb background) : QWidget(parent), own_(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setMouseTracking(true);
    own_.watch(this);
}

Surface::~Surface() {
    canvas_->watch(nullptr);
}

void Surface::showCanvas(Canvas& canvas) {
    canvas_->watch(nullptr);
    canvas_ = &canvas;
    canvas_->watch(this);
    canvasResized();
}

void Surface::setSurfaceSize(int width, int height) {
    canvas_->setSize(width, height);
}

void Surface::canvasResized() {
    const Canvas& c = *canvas_;
    setFixedSize(c.width(), c.height());
    image_ = QImage(c.width(), c.height(), QImage::Format_RGB32);
    canvasChanged(0, 0, c.width() - 1, c.height() - 1);
}

void Surface::setCoordinates(QPoint topLeft, bool yUp) {
    canvas_->setCoordinates({topLeft.x(), topLeft.y()}, yUp);
}

void Surface::setPen(Pen pen) {
    canvas_->setPen(pen == Pen::Xor ? Canvas::Pen::Xor : Canvas::Pen::Copy);
}

Surface::Pen Surface::pen() const {
    return canvas_->pen() == Canvas::Pen::Xor ? Pen::Xor : Pen::Copy;
}

QPoint Surface::toPixel(int x, int y) const {
    const Point p = canvas_->toPixel(x, y);
    return {p.x, p.y};
}

QPoint Surface::toLogical(QPoint p) const {
    const Point l = canvas_->toLogical({p.x(), p.y()});
    return {l.x, l.y};
}

void Surface::clear() {
    canvas_->clear();
}

void Surface::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    canvas_->fillBox(x1, y1, x2, y2, colour);
}

void Surface::outlineBox(int x1, int y1, int x2, int y2, Rgb colour) {
    canvas_->outlineBox(x1, y1, x2, y2, colour);
}

void Surface::line(int x1, int y1, int x2, int y2, Rgb colour) {
    canvas_->line(x1, y1, x2, y2, colour);
}

void Surface::pixel(int x, int y, Rgb colour) {
    canvas_->pixel(x, y, colour);
}

void Surface::canvasChanged(int left, int top, int right, int bottom) {
    if (left > right || top > bottom) return;
    // The image keeps its own copy of the pixels, so that a copy of it taken earlier keeps
    // what it showed then.
    const std::uint32_t* from = canvas_->pixels();
    const int width = canvas_->width();
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int py = top; py <= bottom; ++py) {
        const std::uint32_t* row = from + static_cast<std::size_t>(py) * width;
        std::copy(row + left, row + right + 1, reinterpret_cast<QRgb*>(bits + py * stride) + left);
    }
    const int across = (image_.width() + kTile - 1) / kTile;
    const auto tiles = static_cast<std::size_t>(across * ((image_.height() + kTile - 1) / kTile));
    if (tilesAcross_ != across || dirty_.size() != tiles) {
        // A new size: the old tiles say nothing of the new image, which is changed whole.
        tilesAcross_ = across;
        dirty_.assign(tiles, 0);
    }
    for (int ty = top / kTile; ty <= bottom / kTile; ++ty) {
        std::uint8_t* row = dirty_.data() + ty * across;
        for (int tx = left / kTile; tx <= right / kTile; ++tx) row[tx] = 1;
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
    // The changed tiles, run by run along each row of tiles: rectangles in the order a region
    // keeps them, so that each one is appended, not merged. When they cover most of their
    // bounding rectangle, the rectangle alone repaints faster than their many pieces.
    QRegion region;
    const QRect bounds(QPoint(dirtyLeft_, dirtyTop_), QPoint(dirtyRight_, dirtyBottom_));
    const int x0 = dirtyLeft_ / kTile, x1 = dirtyRight_ / kTile;
    const int y0 = dirtyTop_ / kTile, y1 = dirtyBottom_ / kTile;
    int changedTiles = 0;
    for (int ty = y0; ty <= y1; ++ty) {
        std::uint8_t* row = dirty_.data() + ty * tilesAcross_;
        for (int tx = x0; tx <= x1;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int from = tx;
            while (tx <= x1 && row[tx]) row[tx++] = 0;
            changedTiles += tx - from;
            region += QRect(from * kTile, ty * kTile, (tx - from) * kTile, kTile) & bounds;
        }
    }
    if (changedTiles * 2 > (x1 - x0 + 1) * (y1 - y0 + 1)) region = bounds;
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
