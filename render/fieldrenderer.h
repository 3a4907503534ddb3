// One board's field drawn as the session reports it, without a window system: the grass, the
// turtles, the placement highlight, the meteor's flight and impact pictures, and the crater.
// The desktop shows its pixels; the page and the recordings take the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "play/rules.h"
#include "play/session.h"
#include "render/canvas.h"
#include "render/picture.h"
#include "sim/world.h"

namespace poko {

class FieldRenderer {
  public:
    explicit FieldRenderer(BoardSize size);

    BoardSize size() const { return size_; }
    int cell() const { return cell_; }

    // The field: (kAreaW * cell + 5) x (kAreaH * cell + 5) pixels once loaded. Logical (0, 0)
    // is the top-left pixel of cell (0, 0); the two-pixel frame lies round the cells.
    Canvas& field() { return field_; }
    const Canvas& field() const { return field_; }
    // The meteor in flight, drawn on a picture of its own that lies over the field, at a pixel
    // of the field, while it is shown.
    Canvas& overlay() { return overlay_; }
    const Canvas& overlay() const { return overlay_; }
    bool overlayShown() const { return overlayShown_; }
    Point overlayAt() const { return overlayAt_; }

    // The field as the player sees it: the overlay, when shown, over the field, clipped to it.
    int width() const { return field_.width(); }
    int height() const { return field_.height(); }
    void compose(std::vector<std::uint32_t>& out) const;     // 0xFFRRGGBB words
    void composeRgba(std::vector<std::uint8_t>& out) const;  // R, G, B, A bytes

    // ---- What the session reports ----
    // The load routine: the field at its size (cleared when new) and its frame drawn.
    void load();
    // A new placement: the field cleared, the highlight forgotten.
    void clear();
    // After a day's step: the cells brought up to date and every done bit of the area cleared.
    // A record of what each cell shows lets only the cells whose look changed be drawn; the
    // picture is the same, pixel for pixel, as drawing every cell would give. Whenever anything
    // else has drawn on the field since the last call (a strike, the highlight, a clear, the
    // load routine) every cell is drawn.
    void drawDay(WorldState& world);
    // Draws every cell on every day, as before the record was kept: the picture to compare the
    // record against.
    void setRedrawAll(bool all) { redrawAll_ = all; }
    // A world just opened: a placement as the placing hands drew it, or the field.
    void showOpened(Session& session);
    // Where the run stands changed.
    void runChanged(RunState from, RunState to);
    // The strike: a position of the flight, the frame about to step, the frame stepped.
    void strikeMoved(const Session& session, std::size_t move);
    void strikeImpactComing(int frame);
    void strikeImpact(const Strike& strike, int frame);

    // ---- Placement, in the field's logical pixels ----
    // The cell under a logical point, as this board computes it.
    static Point cellAt(BoardSize size, Point logical);
    // The highlight follows the pointer over the field, and leaves with it.
    void pointerMoved(const Session& session, Point logical);
    void pointerLeft(const Session& session);
    // A press places a turtle of the chosen kind where the session allows it; false when it
    // places nothing (the face beeps).
    bool press(Session& session, Point logical);
    // The cell the highlight stands on; (-1, -1) when none.
    Point highlight() const { return {highlightX_, highlightY_}; }

  private:
    // What a cell shows: its grass and, for a turtle, its sprite box (standard board) or the
    // kind of its dot (mini board).
    std::uint16_t lookOf(std::uint8_t b, int grass) const;
    void drawCell(int x, int y, std::uint16_t look, bool withOverlap);
    void drawEdge(bool lastColumn, bool lastRow);
    void drawFrame();
    void drawPlaced(int x, int y, int kind);
    void drawPlacement(const WorldState& world);
    void xorBox(int x1, int y1, int x2, int y2, Rgb colour);
    void removeHighlight();

    BoardSize size_;
    int cell_;
    Canvas field_;
    Canvas overlay_;
    bool overlayShown_ = false;
    Point overlayAt_;

    // What each cell of the area showed after the last drawDay, x * kAreaH + y; kUnknown until
    // it is first drawn.
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    std::vector<std::uint16_t> shown_;
    std::uint64_t drawnAt_ = 0;  // the field's draw count after the last drawDay
    bool redrawAll_ = false;

    int highlightX_ = -1, highlightY_ = -1;
    Rgb highlightColour_ = 0;
};

}  // namespace poko
