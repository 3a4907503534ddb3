// The image is drawn into directly; a watcher is told what changed.
#include "render/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace poko {
namespace {
// Draws shapes, pictures and sprites into an array of opaque 0xFFRRGGBB pixels. A drawing call
// first folds itself into callDigest_, then maps its logical coordinates with toPixel(), clips to
// the image, writes pixels and reports the touched rectangle through changed(), which counts it
// and tells the watcher. Sprites are blended over their background once and kept in a hash table,
// so that later copies are plain row copies. setSize() gives the image its pixels and discards
// what was drawn.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// A short run of pixels (a row of one cell), copied in blocks of four of a known size: the
// compiler moves those inline, where a call to copy the run would cost as much as the copying.
void copyPixels(std::uint32_t* to, const std::uint32_t* from, int count) {
    int i = 0;
    // A count of 10 goes as two blocks of four, and the loop below copies the last two pixels.
    for (; i + 4 <= count; i += 4) std::memcpy(to + i, from + i, 4 * sizeof *to);
    for (; i < count; ++i) to[i] = from[i];
}

// A translucent pixel over an opaque one.
std::uint32_t mixOver(std::uint32_t over, std::uint32_t under) {
    const std::uint32_t alpha = over >> 24;
    std::uint32_t out = kOpaque;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t o = over >> shift & 0xFF, u = under >> shift & 0xFF;
        // The two weights sum to 255, so a channel never exceeds 255 or spills into its neighbour.
        // 0x80FF0000 over white gives 0xFFFF7F7F: red stays 255, the others become 255 * 127 / 255
        // = 127.
        out |= (o * alpha + u * (255 - alpha)) / 255 << shift;
    }
    return out;
}
}  // namespace

Canvas::Canvas(Rgb background) : background_(background) {}

// Callers run this before clipping or early returns, so a call that paints nothing still alters
// the digest. Each operation has its own number, which keeps equal arguments of different
// operations apart.
template <typename... Args>
void Canvas::called(int op, Args... args) {
    // FNV-1a over the operation and its arguments, with the pen it draws under.
    auto mix = [this](std::int64_t value) {
        // Each value goes in whole, as 64 bits, not byte by byte. Multiplying after each step
        // makes the order of the values count.
        callDigest_ = (callDigest_ ^ static_cast<std::uint64_t>(value)) * 0x100000001B3u;
    };
    mix(op);
    mix(static_cast<int>(pen_));
    (mix(static_cast<std::int64_t>(args)), ...);
}

// Negative sizes become 0. The old picture is lost, even when the size stays the same, and the
// watcher hears of a resize instead of a changed rectangle.
void Canvas::setSize(int width, int height) {
    called(1, width, height);
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, kOpaque | background_);
    ++drawCount_;
    if (watcher_) watcher_->canvasResized();
}

void Canvas::setCoordinates(Point topLeft, bool yUp) {
    called(2, topLeft.x, topLeft.y, yUp);
    topLeft_ = topLeft;
    yUp_ = yUp;
    ++drawCount_;  // the same logical point is another pixel now
}

// With topLeft_ at (10, 100) and y pointing up, the logical point (12, 97) is pixel (2, 3); with y
// pointing down, (12, 103) is. The result may lie outside the image, so callers clip.
Point Canvas::toPixel(int x, int y) const {
    return {x - topLeft_.x, yUp_ ? topLeft_.y - y : y - topLeft_.y};
}

// The exact inverse of toPixel() under the same coordinates: pixel (2, 3) goes back to (12, 97) in
// the first of its examples.
Point Canvas::toLogical(Point p) const {
    return {p.x + topLeft_.x, yUp_ ? topLeft_.y - p.y : p.y + topLeft_.y};
}

void Canvas::clear() {
    called(3);
    std::fill(pixels_.begin(), pixels_.end(), kOpaque | background_);
    // On an empty image the right or bottom edge is -1, and changed() then only counts the call.
    changed(0, 0, width_ - 1, height_ - 1);
}

// Takes pixel coordinates, not logical ones, and ignores points off the image, so callers need not
// clip. XOR touches only the colour bits, so drawing the same point twice restores it while alpha
// stays 255.
void Canvas::put(int px, int py, std::uint32_t colour) {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
    std::uint32_t& p = pixels_[static_cast<std::size_t>(py) * width_ + px];
    p = pen_ == Pen::Xor ? (p ^ (colour & 0xFFFFFFu)) | kOpaque : colour | kOpaque;
}

void Canvas::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    called(4, x1, y1, x2, y2, colour);
    const Point a = toPixel(x1, y1), b = toPixel(x2, y2);
    // The corners may come in any order, and an upward y axis swaps top and bottom, so they are
    // sorted before clipping. Both corners belong to the box.
    const int left = std::max(std::min(a.x, b.x), 0);
    const int right = std::min(std::max(a.x, b.x), width_ - 1);
    const int top = std::max(std::min(a.y, b.y), 0);
    const int bottom = std::min(std::max(a.y, b.y), height_ - 1);
    if (left > right || top > bottom) return;
    for (int py = top; py <= bottom; ++py) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(py) * width_;
        if (pen_ == Pen::Xor) {
            for (int px = left; px <= right; ++px) row[px] = (row[px] ^ colour) | kOpaque;
        } else {
            std::fill(row + left, row + right + 1, kOpaque | colour);
        }
    }
    changed(left, top, right, bottom);
}

void Canvas::outlineBox(int x1, int y1, int x2, int y2, Rgb colour) {
    called(5, x1, y1, x2, y2, colour);
    const Point a = toPixel(x1, y1), b = toPixel(x2, y2);
    const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    // Each pixel once, so that an XOR outline drawn twice leaves nothing behind.
    for (int px = left; px <= right; ++px) {
        put(px, top, colour);
        if (bottom != top) put(px, bottom, colour);
    }
    // The top and bottom rows already hold the corners, so the sides run strictly between them.
    for (int py = top + 1; py < bottom; ++py) {
        put(left, py, colour);
        if (right != left) put(right, py, colour);
    }
    changed(left, top, right, bottom);
}

// Bresenham's walk over all directions, both end points included and each point drawn once. From
// (0, 0) to (4, 2) it visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
void Canvas::line(int x1, int y1, int x2, int y2, Rgb colour) {
    called(6, x1, y1, x2, y2, colour);
    const Point a = toPixel(x1, y1), b = toPixel(x2, y2);
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - x), dy = -std::abs(b.y - y);
    const int sx = x < b.x ? 1 : -1, sy = y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(x, y, colour);
        if (x == b.x && y == b.y) break;
        // Both tests use the error from before this step, so that x and y can move together for a
        // diagonal step.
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
    changed(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

void Canvas::pixel(int x, int y, Rgb colour) {
    called(7, x, y, colour);
    const Point p = toPixel(x, y);
    put(p.x, p.y, colour);
    changed(p.x, p.y, p.x, p.y);
}

// Fills one pixel row from left to right, both included, after clipping. It does not call
// changed(); the caller reports the whole shape once.
void Canvas::span(int py, int left, int right, std::uint32_t colour) {
    if (py < 0 || py >= height_) return;
    left = std::max(left, 0);
    right = std::min(right, width_ - 1);
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(py) * width_;
    for (int px = left; px <= right; ++px)
        row[px] = pen_ == Pen::Xor ? (row[px] ^ (colour & 0xFFFFFFu)) | kOpaque : colour | kOpaque;
}

void Canvas::fillEllipse(int cx, int cy, int rx, int ry, Rgb colour) {
    called(10, cx, cy, rx, ry, colour);
    if (rx <= 0 || ry <= 0) {
        ++drawCount_;
        return;
    }
    const Point c = toPixel(cx, cy);
    // The walk visits the quarter's points from the top (0, ry) down to the widest row; each
    // row's half-width is the first point it reaches there. Row dy spans c.x - half to
    // c.x + half - 1, for dy and -dy: the box is 2 * rx wide and 2 * ry - 1 rows high.
    std::vector<int> half(static_cast<std::size_t>(ry) + 1, -1);
    // Held as doubles because the products of squared radii below would soon overflow an int.
    const double a2 = double(rx) * rx, b2 = double(ry) * ry;
    int x = 0, y = ry;
    auto reach = [&] {
        if (half[static_cast<std::size_t>(y)] < 0) half[static_cast<std::size_t>(y)] = x;
    };
    reach();
    double d = b2 - a2 * ry + a2 / 4;
    // In the flat part of the arc x moves at each step, and y drops only when the midpoint test d
    // finds the next point outside the ellipse.
    while (a2 * (y - 0.5) > b2 * (x + 1)) {
        if (d < 0) {
            d += b2 * (2 * x + 3);
        } else {
            d += b2 * (2 * x + 3) + a2 * (-2 * y + 2);
            --y;
        }
        ++x;
        reach();
    }
    // In the steep part y moves at each step instead, so d is worked out afresh for the midpoint
    // between the two candidates of the row below.
    d = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1.0) * (y - 1.0) - a2 * b2;
    while (y > 0) {
        if (d < 0) {
            d += b2 * (2 * x + 2) + a2 * (-2 * y + 3);
            ++x;
        } else {
            d += a2 * (-2 * y + 3);
        }
        --y;
        reach();
    }
    for (int dy = 0; dy <= ry; ++dy) {
        const int h = half[static_cast<std::size_t>(dy)];
        // The topmost row is reached at x = 0 and has no width, which is why the shape has 2 * ry
        // - 1 rows. Radii 2 and 2 give half-widths 2, 2, 0: three rows of four pixels.
        if (h <= 0) continue;
        span(c.y + dy, c.x - h, c.x + h - 1, colour);
        // The middle row is its own mirror image; drawing it twice would cancel it under an XOR
        // pen.
        if (dy) span(c.y - dy, c.x - h, c.x + h - 1, colour);
    }
    changed(c.x - rx, c.y - ry + 1, c.x + rx - 1, c.y + ry - 1);
}

// Replaces the target: a fully transparent source pixel turns black, and a translucent one is
// taken at full strength, without blending. The digest knows the picture by its address, not its
// contents.
void Canvas::stretchCopy(const Picture& source, Rect from, Rect to) {
    called(8, reinterpret_cast<std::intptr_t>(&source), from.left, from.top, from.width,
           from.height, to.left, to.top, to.width, to.height);
    stretch(source, from, to, false);
}

// Lays the picture over the target: transparent pixels leave it alone and translucent ones are
// mixed with it.
void Canvas::stretchOver(const Picture& source, Rect from, Rect to) {
    called(11, reinterpret_cast<std::intptr_t>(&source), from.left, from.top, from.width,
           from.height, to.left, to.top, to.width, to.height);
    stretch(source, from, to, true);
}

// Serves both stretchCopy() and stretchOver(), and writes the same way whichever pen is set. Empty
// source or target rectangles draw nothing but are still counted.
void Canvas::stretch(const Picture& source, Rect from, Rect to, bool over) {
    const Point a = toPixel(to.left, to.top);
    if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) {
        ++drawCount_;
        return;
    }
    // Each target pixel takes the source pixel under its centre, in 16.16 fixed point.
    const std::int64_t stepX = (std::int64_t{from.width} << 16) / to.width;
    const std::int64_t stepY = (std::int64_t{from.height} << 16) / to.height;
    // Only the loop bounds are clipped. Positions are still measured from a, so a target partly
    // off the image shows the matching part of the source.
    const int left = std::max(a.x, 0), right = std::min(a.x + to.width, width_) - 1;
    const int top = std::max(a.y, 0), bottom = std::min(a.y + to.height, height_) - 1;
    for (int py = top; py <= bottom; ++py) {
        const std::int64_t sy = (std::int64_t{from.top} << 16) + stepY / 2 + (py - a.y) * stepY;
        // The clamp is to the picture, not to from, so a source rectangle reaching past the
        // picture repeats its edge pixels.
        const int srcY = std::clamp(static_cast<int>(sy >> 16), 0, source.height - 1);
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(py) * width_;
        for (int px = left; px <= right; ++px) {
            const std::int64_t sx =
                (std::int64_t{from.left} << 16) + stepX / 2 + (px - a.x) * stepX;
            const int srcX = std::clamp(static_cast<int>(sx >> 16), 0, source.width - 1);
            const std::uint32_t s = source.at(srcX, srcY);
            if (!over) {
                row[px] = (s >> 24) ? s | kOpaque : kOpaque;
            } else if ((s >> 24) == 255) {
                row[px] = s;
            } else if (s >> 24) {
                row[px] = mixOver(s, row[px]);
            }
        }
    }
    changed(left, top, right, bottom);
}

// Returns size x size pixels of the picture over the background, made on first use. The key holds
// the picture's address, so later changes to its pixels do not show. The pointer lasts only until
// another sprite is added, as spritePixels_ may then move.
const std::uint32_t* Canvas::composedSprite(const Picture& picture, int size, Rgb background) {
    // Finds the matching slot, or else the empty one where such a sprite belongs, so it serves
    // both lookup and insertion. It reads the mask anew each time and so works on the table after
    // it has grown.
    auto slotOf = [&](const Picture* p, Rgb bg, int sz) -> SpriteSlot& {
        const std::uint64_t key = reinterpret_cast<std::uintptr_t>(p) ^
                                  (std::uint64_t{bg} << 32 | static_cast<std::uint32_t>(sz));
        const std::size_t mask = spriteSlots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
        while (spriteSlots_[i].picture &&
               (spriteSlots_[i].picture != p || spriteSlots_[i].background != bg ||
                spriteSlots_[i].size != sz))
            i = (i + 1) & mask;
        return spriteSlots_[i];
    };
    if (spriteSlots_.empty()) spriteSlots_.resize(256);
    if (const SpriteSlot& found = slotOf(&picture, background, size); found.picture)
        return spritePixels_.data() + found.offset;

    // Kept at most half full, so that a search ends soon.
    if (2 * (spritesMade_ + 1) > spriteSlots_.size()) {
        // The 129th sprite doubles the first 256 slots to 512. The swap comes before the loop so
        // that slotOf() places the old entries in the new table.
        std::vector<SpriteSlot> old(spriteSlots_.size() * 2);
        old.swap(spriteSlots_);
        for (const SpriteSlot& s : old)
            if (s.picture) slotOf(s.picture, s.background, s.size) = s;
    }
    // An offset is kept instead of a pointer because it stays right when the vector reallocates.
    const std::size_t offset = spritePixels_.size();
    slotOf(&picture, background, size) = {&picture, background, size, offset};
    ++spritesMade_;

    const std::uint32_t bg = kOpaque | background;
    // Filling with the background first covers both transparent pixels and the part of the square
    // beyond a smaller picture; a larger picture is cropped, not scaled.
    spritePixels_.resize(offset + static_cast<std::size_t>(size) * size, bg);
    std::uint32_t* square = spritePixels_.data() + offset;
    const int w = std::min(size, picture.width), h = std::min(size, picture.height);
    for (int sy = 0; sy < h; ++sy) {
        std::uint32_t* row = square + static_cast<std::size_t>(sy) * size;
        for (int sx = 0; sx < w; ++sx) {
            const std::uint32_t s = picture.at(sx, sy);
            const std::uint32_t alpha = s >> 24;
            if (alpha == 255) {
                row[sx] = s;
            } else if (alpha != 0) {
                row[sx] = mixOver(s, bg);
            }
        }
    }
    return square;
}

// Overwrites the whole square, background included, whichever pen is set. A sprite wholly off the
// image returns before it is composed and is not counted in drawCount_.
void Canvas::copySprite(const Picture& picture, int x, int y, int size, Rgb background) {
    called(9, reinterpret_cast<std::intptr_t>(&picture), x, y, size, background);
    if (size <= 0) return;
    const Point origin = toPixel(x, y);
    // Clip once: the part of the size x size square that lies on the image.
    const int sx0 = std::max(0, -origin.x), sx1 = std::min(size, width_ - origin.x);
    const int sy0 = std::max(0, -origin.y), sy1 = std::min(size, height_ - origin.y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const std::uint32_t* square = composedSprite(picture, size, background);
    for (int sy = sy0; sy < sy1; ++sy) {
        std::uint32_t* row =
            pixels_.data() + static_cast<std::size_t>(origin.y + sy) * width_ + origin.x;
        copyPixels(row + sx0, square + sy * size + sx0, sx1 - sx0);
    }
    changed(origin.x + sx0, origin.y + sy0, origin.x + sx1 - 1, origin.y + sy1 - 1);
}

// Gives the colour without alpha. A point off the image reads as 0, the same as black.
Rgb Canvas::pixelAt(int x, int y) const {
    const Point p = toPixel(x, y);
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(p.y) * width_ + p.x] & 0xFFFFFFu;
}

// Writes red, green, blue and 255 for each pixel, top row first; out needs room for 4 * width *
// height bytes.
void Canvas::toRgba(std::uint8_t* out) const {
    for (const std::uint32_t p : pixels_) {
        *out++ = static_cast<std::uint8_t>(p >> 16);
        *out++ = static_cast<std::uint8_t>(p >> 8);
        *out++ = static_cast<std::uint8_t>(p);
        *out++ = 255;
    }
}

// The count rises even if nothing of the rectangle lies on the image, but the watcher is told only
// of a part that does, with inclusive edges.
void Canvas::changed(int left, int top, int right, int bottom) {
    ++drawCount_;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    if (left > right || top > bottom) return;
    if (watcher_) watcher_->canvasChanged(left, top, right, bottom);
}

}  // namespace poko
