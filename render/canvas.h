// A kept image and the handful of pixel operations the game draws with, in logical coordinates.
// Pixels are 0xFFRRGGBB words, row by row: the memory of a 32-bit RGB image on every face.
#pragma once

#include <cstdint>
#include <vector>

#include "render/picture.h"
#include "sim/palette.h"

namespace poko {

// Told of every change to a canvas's pixels, to show them (a window repaints that area).
class CanvasWatcher {
  public:
    virtual ~CanvasWatcher() = default;
    // The pixels between two corners, both included, clipped to the image, have changed.
    virtual void canvasChanged(int left, int top, int right, int bottom) = 0;
    // The image has a new size (and is cleared).
    virtual void canvasResized() = 0;
};

class Canvas {
  public:
    enum class Pen { Copy, Xor };

    explicit Canvas(Rgb background);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void watch(CanvasWatcher* watcher) { watcher_ = watcher; }

    // A new size; the image is cleared to the background.
    void setSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    Rgb background() const { return background_; }

    // The logical point of the top-left pixel, and whether y grows upwards (a graph's axes).
    void setCoordinates(Point topLeft, bool yUp = false);
    Point toPixel(int x, int y) const;
    Point toLogical(Point pixel) const;
    void setPen(Pen pen) { pen_ = pen; }
    Pen pen() const { return pen_; }

    void clear();
    // The rectangle between two corners, both included, in one colour under the pen.
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour);
    void outlineBox(int x1, int y1, int x2, int y2, Rgb colour);
    void line(int x1, int y1, int x2, int y2, Rgb colour);
    void pixel(int x, int y, Rgb colour);
    // The ellipse inside the box of width 2 * rx and height 2 * ry round (cx, cy), filled in
    // one colour under the pen: the spans a midpoint walk of its quarter finds, row by row.
    void fillEllipse(int cx, int cy, int rx, int ry, Rgb colour);
    // Copies a rectangle of a picture onto a logical rectangle, scaled to its nearest pixels,
    // opaque (a picture's transparent pixels are drawn black).
    void stretchCopy(const Picture& source, Rect from, Rect to);
    // The same, but over what is drawn: a transparent pixel leaves it, a translucent one is
    // mixed with it.
    void stretchOver(const Picture& source, Rect from, Rect to);
    // What a sprite box with this background shows in its top-left size x size pixels, copied
    // onto (x, y): the background, with the picture's opaque pixels over it.
    void copySprite(const Picture& picture, int x, int y, int size, Rgb background);

    // How many calls (and changes of size or coordinates) have changed the picture so far. A
    // drawer that keeps its own record of what the picture shows compares it with the count
    // after its last draw: any difference means someone else drew in between.
    std::uint64_t drawCount() const { return drawCount_; }
    // A digest of every drawing call so far with its arguments, in order: two canvases that
    // were given the same calls have the same digest.
    std::uint64_t callDigest() const { return callDigest_; }

    Rgb pixelAt(int x, int y) const;  // logical; 0 outside the image
    // The image as R, G, B, A bytes (A = 255), width * height * 4 of them.
    void toRgba(std::uint8_t* out) const;

  private:
    void put(int px, int py, std::uint32_t colour);  // pixel coordinates, clipped, under the pen
    void span(int py, int left, int right, std::uint32_t colour);  // the same, for a row's run
    // The stretch of both copies: opaque, or over what is drawn.
    void stretch(const Picture& source, Rect from, Rect to, bool over);
    void changed(int left, int top, int right, int bottom);  // pixel corners, both included
    template <typename... Args>
    void called(int op, Args... args);
    // The size x size square copySprite writes for a picture over a background, made once: a
    // board draws the same few pictures over the same grass colours day after day.
    const std::uint32_t* composedSprite(const Picture& picture, int size, Rgb background);

    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    Rgb background_;
    Point topLeft_;
    bool yUp_ = false;
    Pen pen_ = Pen::Copy;
    std::uint64_t drawCount_ = 0;
    std::uint64_t callDigest_ = 0xCBF29CE484222325u;
    CanvasWatcher* watcher_ = nullptr;
    // The squares made so far, one after another, found through an open-addressed table by
    // picture, background and size. A board looks one up for most cells of every day: one
    // probe into a flat table keeps that cheap when the day's wake-up finds the caches cold.
    struct SpriteSlot {
        const Picture* picture = nullptr;  // none: the slot is free
        Rgb background = 0;
        int size = 0;
        std::size_t offset = 0;  // of the square in spritePixels_
    };
    std::vector<SpriteSlot> spriteSlots_;
    std::size_t spritesMade_ = 0;
    std::vector<std::uint32_t> spritePixels_;
};

}  // namespace poko
