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
    // The old tiles say nothing of the new image, which is changed whole.
    tilesAcross_ = (c.width() + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(tilesAcross_) * ((c.height() + kTile - 1) / kTile), 0);
    dirty_ = stale_ = {};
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
    // Called for every cell a board draws, hundreds a day: the tiles are only marked here. The
    // widget paints from the canvas itself; the image copies the pixels when it is read.
    const int tx0 = left / kTile, tx1 = right / kTile, ty1 = bottom / kTile;
    for (int ty = top / kTile; ty <= ty1; ++ty) {
        std::uint8_t* row = tiles_.data() + ty * tilesAcross_;
        for (int tx = tx0; tx <= tx1; ++tx) row[tx] = kRepaint | kCopy;
    }
    dirty_.widen(left, top, right, bottom);
    stale_.widen(left, top, right, bottom);
    // Many drawing calls, one repaint: the first change asks for it once the current event is
    // handled, with the area that all of them changed by then.
    if (repaintPending_) return;
    repaintPending_ = true;
    QMetaObject::invokeMethod(this, &Surface::requestRepaint, Qt::QueuedConnection);
}

template <typename Run>
void Surface::takeRuns(const Area& area, std::uint8_t what, Run run) const {
    const int x0 = area.left / kTile, x1 = area.right / kTile;
    for (int ty = area.top / kTile; ty <= area.bottom / kTile; ++ty) {
        std::uint8_t* row = tiles_.data() + ty * tilesAcross_;
        for (int tx = x0; tx <= x1;) {
            if (!(row[tx] & what)) {
                ++tx;
                continue;
            }
            const int first = tx;
            for (; tx <= x1 && (row[tx] & what); ++tx) row[tx] &= static_cast<std::uint8_t>(~what);
            run(ty, first, tx - 1);
        }
    }
}

void Surface::syncImage() const {
    if (stale_.left > stale_.right) return;
    // The image keeps its own copy of the pixels, so that a copy of it taken earlier keeps
    // what it showed then. The tiles changed since the last copy are copied, run by run.
    const std::uint32_t* from = canvas_->pixels();
    const int width = canvas_->width();
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    takeRuns(stale_, kCopy, [&](int ty, int first, int last) {
        const int top = std::max(ty * kTile, stale_.top);
        const int bottom = std::min(ty * kTile + kTile - 1, stale_.bottom);
        const int left = std::max(first * kTile, stale_.left);
        const int right = std::min(last * kTile + kTile - 1, stale_.right);
        for (int py = top; py <= bottom; ++py) {
            const std::uint32_t* src = from + static_cast<std::size_t>(py) * width;
            std::copy(src + left, src + right + 1,
                      reinterpret_cast<QRgb*>(bits + py * stride) + left);
        }
    });
    stale_ = {};
}

const QImage& Surface::image() const {
    syncImage();
    return image_;
}

void Surface::requestRepaint() {
    repaintPending_ = false;
    if (dirty_.left > dirty_.right) {  // nothing on the image changed
        lastUpdate_ = QRegion();
        return;
    }
    // The changed tiles, run by run along each row of tiles: rectangles in the order a region
    // keeps them, so that each one is appended, not merged. When they cover most of their
    // bounding rectangle, the rectangle alone repaints faster than their many pieces; it is
    // chosen before any piece is made, as it is on a day that changes most of a board.
    const QRect bounds(QPoint(dirty_.left, dirty_.top), QPoint(dirty_.right, dirty_.bottom));
    const int x0 = dirty_.left / kTile, x1 = dirty_.right / kTile;
    const int y0 = dirty_.top / kTile, y1 = dirty_.bottom / kTile;
    int changedTiles = 0;
    for (int ty = y0; ty <= y1; ++ty) {
        const std::uint8_t* row = tiles_.data() + ty * tilesAcross_;
        for (int tx = x0; tx <= x1; ++tx) changedTiles += row[tx] & kRepaint;
    }
    QRegion region;
    const bool whole = changedTiles * 2 > (x1 - x0 + 1) * (y1 - y0 + 1);
    if (whole) region = bounds;
    takeRuns(dirty_, kRepaint, [&](int ty, int first, int last) {
        if (!whole)
            region += QRect(first * kTile, ty * kTile, (last - first + 1) * kTile, kTile) & bounds;
    });
    dirty_ = {};
    lastUpdate_ = region;
    update(region);
}

void Surface::paintEvent(QPaintEvent* event) {
    // The canvas's own pixels, read in place: a repaint copies nothing first.
    const Canvas& c = *canvas_;
    const QImage shown(reinterpret_cast<const uchar*>(c.pixels()), c.width(), c.height(),
                       static_cast<qsizetype>(c.width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    // Above scale 1 each kept pixel becomes a block of device pixels: never blend neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect& r : event->region()) painter.drawImage(r, shown, r);
}

void Surface::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(toLogical(pixelUnderPointer(*this, *event)));
}

void Surface::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(toLogical(pixelUnderPointer(*this, *event)));
}

}  // namespace poko
