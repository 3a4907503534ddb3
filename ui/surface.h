// A drawing surface over a kept image: a handful of pixel operations in logical coordinates.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/canvas.h"
#include "sim/palette.h"

class QMouseEvent;

namespace poko {

// The widget pixel under the pointer of a mouse event, exact at every scale factor.
QPoint pixelUnderPointer(const QWidget& widget, const QMouseEvent& event);

class Surface : public QWidget, private CanvasWatcher {
    Q_OBJECT
  public:
    enum class Pen { Copy, Xor };

    // A surface over a canvas of its own, cleared to the background.
    Surface(QWidget* parent, Rgb background);
    ~Surface() override;

    // Shows a canvas drawn elsewhere (a board's field) instead of its own; the widget takes
    // the canvas's size.
    void showCanvas(Canvas& canvas);
    Canvas& canvas() { return *canvas_; }
    const Canvas& canvas() const { return *canvas_; }

    // Resizes the widget and its image; the image is cleared to the background.
    void setSurfaceSize(int width, int height);
    // The logical point of the top-left pixel, and whether y grows upwards (the graph's axes).
    void setCoordinates(QPoint topLeft, bool yUp = false);
    void setPen(Pen pen);
    Pen pen() const;

    void clear();
    // The rectangle between two corners, both included, in one colour under the pen.
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour);
    void outlineBox(int x1, int y1, int x2, int y2, Rgb colour);
    void line(int x1, int y1, int x2, int y2, Rgb colour);
    void pixel(int x, int y, Rgb colour);

    // How many drawing calls (and changes of size or coordinates) have changed the picture so
    // far (see Canvas::drawCount).
    std::uint64_t drawCount() const { return canvas_->drawCount(); }
    // The widget area the last repaint request covered: the pixels changed in one burst of
    // drawing calls.
    const QRegion& lastUpdate() const { return lastUpdate_; }

    Rgb pixelAt(int x, int y) const { return canvas_->pixelAt(x, y); }  // logical; 0 outside
    // A copy of the canvas's pixels as an image, brought up to date when it is asked for.
    const QImage& image() const;
    QPoint toPixel(int x, int y) const;
    QPoint toLogical(QPoint pixel) const;

  signals:
    void mouseMoved(QPoint logical);
    void mousePressed(QPoint logical);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // CanvasWatcher: the pixels changed are repainted once the current event is handled.
    void canvasChanged(int left, int top, int right, int bottom) override;
    void canvasResized() override;
    void requestRepaint();
    // A rectangle of pixels, corners included; empty while right < left. An empty one takes
    // any rectangle it is widened by.
    struct Area {
        int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max();
        int right = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::min();
        void widen(int l, int t, int r, int b) {
            left = std::min(left, l), top = std::min(top, t);
            right = std::max(right, r), bottom = std::max(bottom, b);
        }
    };
    // Brings the image up to date with the canvas where it changed.
    void syncImage() const;
    // Calls run(ty, first, last) for each run of tiles first..last in row ty that waits for
    // `what`, within the tiles of the area, and clears it from them.
    template <typename Run>
    void takeRuns(const Area& area, std::uint8_t what, Run run) const;

    // The changed area is kept as tiles of kTile x kTile pixels: marking them costs the same
    // however many calls a burst makes, and the region made of them has few rectangles.
    static constexpr int kTile = 16;
    // What a tile waits for: a repaint, and its pixels copied into the image.
    static constexpr std::uint8_t kRepaint = 1, kCopy = 2;

    Canvas own_;
    Canvas* canvas_ = &own_;
    // The canvas's pixels, copied where they changed when image() is read.
    mutable QImage image_;
    mutable std::vector<std::uint8_t> tiles_;  // by tile, row by row
    int tilesAcross_ = 0;
    Area dirty_;          // the changed pixels' bounds since the last repaint request
    mutable Area stale_;  // and since the last copy into the image
    QRegion lastUpdate_;
    bool repaintPending_ = false;
};

}  // namespace poko
