// A drawing surface over a kept image: a handful of pixel operations in logical coordinates.
#pragma once

#include <QImage>
#include <QWidget>

#include "sim/world.h"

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
    void changed();

    QImage image_;
    Rgb background_;
    QPoint topLeft_{0, 0};
    bool yUp_ = false;
    Pen pen_ = Pen::Copy;
    bool repaintPending_ = false;
};

}  // namespace poko
