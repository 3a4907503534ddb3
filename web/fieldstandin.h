// A plain drawing of the field until the shared renderer is built into the page: the grass and
// a square of each turtle's kind. It keeps the renderer's calls, so that the page's face does not
// change when the renderer takes its place.
#pragma once

#include <cstdint>
#include <vector>

#include "play/rules.h"
#include "play/session.h"
#include "sim/palette.h"

namespace poko {

struct Point {
    int x = 0, y = 0;
};

class FieldRenderer {
  public:
    // cell_ must be set before the body runs, because width() and height() use it to size the
    // picture.
    explicit FieldRenderer(BoardSize size) : size_(size), cell_(paceOf(size).cell) {
        pixels_.assign(static_cast<std::size_t>(width() * height()), 0xFFFFFF);
    }
    BoardSize size() const { return size_; }
    int cell() const { return cell_; }
    // The 5 extra pixels are 2 before the cells, where draw() starts, and 3 after them.
    int width() const { return kAreaW * cell_ + 5; }
    int height() const { return kAreaH * cell_ + 5; }
    // Unpacks each colour into four bytes, red first: 0x112233 becomes 0x11, 0x22, 0x33, 255. The
    // last byte makes every pixel opaque.
    void composeRgba(std::vector<std::uint8_t>& out) const {
        out.resize(pixels_.size() * 4);
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            out[i * 4] = static_cast<std::uint8_t>(pixels_[i] >> 16);
            out[i * 4 + 1] = static_cast<std::uint8_t>(pixels_[i] >> 8);
            out[i * 4 + 2] = static_cast<std::uint8_t>(pixels_[i]);
            out[i * 4 + 3] = 255;
        }
    }
    void load() {}
    void clear() { pixels_.assign(pixels_.size(), 0xFFFFFF); }
    // Changes the world as well as the picture, by clearing its done bits after drawing;
    // showOpened() only draws.
    void drawDay(WorldState& world) {
        draw(world);
        clearDoneBits(world);
    }
    void showOpened(const Session& session) { draw(session.world()); }
    void runChanged(RunState, RunState) {}
    void strikeMoved(const Session&, std::size_t) {}
    void strikeImpactComing(int) {}
    void strikeImpact(const Strike&, int) {}
    static Point cellAt(BoardSize size, Point logical) {
        const int c = paceOf(size).cell;
        return {floorDiv(logical.x, c), floorDiv(logical.y, c)};
    }
    void pointerMoved(const Session&, Point) {}
    void pointerLeft(const Session&) {}
    // A refused cell leaves both session and picture alone. A placed one is drawn at once, without
    // waiting for the next day.
    bool press(Session& session, Point logical) {
        const Point at = cellAt(size_, logical);
        if (!session.canPlace(at.x, at.y)) return false;
        session.place(at.x, at.y);
        draw(session.world());
        return true;
    }

  private:
    // Rounds down where plain division rounds towards zero, so a point just outside the left or
    // top edge is not taken for cell 0. With b at 4, -1 and -4 give -1, and -5 gives -2. b must be
    // positive.
    static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    // Repaints every cell but never the margin, which keeps its white fill.
    void draw(const WorldState& w) {
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y) {
                const int kind = cell::kindOf(w.World(x, y));
                // Kind 0 means no turtle, so the grass shows.
                const Rgb colour = kind ? kMiniColor[kind] : grassColour(w.Grass(x, y));
                for (int py = 0; py < cell_; ++py)
                    for (int px = 0; px < cell_; ++px)
                        pixels_[static_cast<std::size_t>((y * cell_ + py + 2) * width() +
                                                         x * cell_ + px + 2)] = colour;
            }
    }
    BoardSize size_;
    int cell_;
    // Rows from the top, width() pixels each.
    std::vector<Rgb> pixels_;
};

}  // namespace poko
