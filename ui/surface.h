// A drawing surface over a kept image: a handful of pixel operations in logical coordinates.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sim/palette.h"

class QMouseEvent;

namespace poko {

// The widget pixel under the pointer of a mouse event, exact at every scale factor.
QPoint pixelUnderPointer(const QWidget& widget, const QMouseEvent& event);

class Surface : public QWidget {
    Q_OBJECT
  public:
    enum class Pen { Copy, Xor };

    Surface(QWidget* parent, Rgb background);

    // Resizes the widget and its image; the image is cleared to the background.
    void setSurfaceSize(int width, int height);
    // The logical point of the top-left pixel, and whether y grows upwards (the graph's axes).
    void setCoordinates(QPoint topLeft, bool yUp = false);
    void setPen(Pen pen) { pen_ = pen; }
    Pen pen() const { return pen_; }

    void clear();
    // The rectangle between two corners, both included, in one colour under the pen.
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour);
    void outlineBox(int x1, int y1, int x2, int y2, Rgb colour);
    void line(int x1, int y1, int x2, int y2, Rgb colour);
    void pixel(int x, int y, Rgb colour);
    // Copies a source rectangle onto a destination rectangle (logical), scaling it, opaque.
    void stretchCopy(const QImage& source, QRect from, QRect to);
    // What a sprite box with this background shows in its top-left size x size pixels,
    // copied onto (x, y): the background, with the icon's opaque pixels over it.
    void copySprite(const QImage& icon, int x, int y, int size, Rgb background);

    // How many drawing calls (and changes of size or coordinates) have changed the picture so
    // far. A drawer that keeps its own record of what the picture shows compares the count
    // with the one after its last draw: any difference means someone else drew in between.
    std::uint64_t drawCount() const { return drawCount_; }
    // The widget area the last repaint request covered: the pixels changed in one burst of
    // drawing calls.
    const QRegion& lastUpdate() const { return lastUpdate_; }

    Rgb pixelAt(int x, int y) const;  // logical; 0 outside the image
    const QImage& image() const { return image_; }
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
    void put(int px, int py, QRgb colour);  // pixel coordinates, clipped, under the pen
    // Adds pixels (widget coordinates) to the area the next repaint covers.
    void changed(const QRect& pixels);
    void changed(int left, int top, int right, int bottom);  // corners included
    void requestRepaint();

    // The size x size square copySprite writes for an icon over a background, made once:
    // a board draws the same few icons over the same grass colours day after day.
    const QRgb* composedSprite(const QImage& icon, int size, Rgb background);

    // The changed area is kept as tiles of kTile x kTile pixels: marking them costs the same
    // however many calls a burst makes, and the region made of them has few rectangles.
    static constexpr int kTile = 16;

    QImage image_;
    int width_ = 0, height_ = 0;  // image_'s, read on every change
    Rgb background_;
    QPoint topLeft_{0, 0};
    bool yUp_ = false;
    Pen pen_ = Pen::Copy;
    std::uint64_t drawCount_ = 0;
    std::vector<std::uint8_t> dirty_;  // by tile, row by row: changed since the last request
    int tilesAcross_ = 0;
    // The changed pixels' bounding rectangle, corners included; empty while right < left.
    int dirtyLeft_ = 0, dirtyTop_ = 0, dirtyRight_ = -1, dirtyBottom_ = -1;
    QRegion lastUpdate_;
    // By the icon's cache key, then by the background and size (background << 32 | size).
    std::unordered_map<qint64, std::unordered_map<std::uint64_t, std::vector<QRgb>>> sprites_;
    bool repaintPending_ = false;
};

}  // namespace poko
