// Plain pixels and the rectangles and points they are drawn with: no window system needed.
#pragma once

#include <cstdint>
#include <vector>

namespace poko {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

// A rectangle by its top-left corner and its size.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width - 1; }
    int bottom() const { return top + height - 1; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A picture, row by row, each pixel 0xAARRGGBB; alpha is 0 (none) or 255 in the game's pictures.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace poko
