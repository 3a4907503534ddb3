// The field: the load routine's frame, the cells day by day, placement and the strike.
#include "render/fieldrenderer.h"

#include <algorithm>
#include <cmath>

#include "render/pictures.h"
#include "sim/palette.h"

namespace poko {
namespace {

constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr Rgb kFrameGrey = rgb(170, 170, 170);
// The overlay's own colour before anything is drawn on it.
constexpr Rgb kOverlayBackground = rgb(224, 224, 224);
// What each meteor picture is drawn over (index 0 unused).
constexpr std::array<Rgb, 5> kMeteorBackground{kWhite, rgb(144, 192, 0), rgb(144, 192, 0),
                                               rgb(144, 160, 0), rgb(144, 128, 0)};

// Sprite box of a turtle byte (done bit clear): adults 1..3, eggs 4..6, young 7..9.
int spriteBoxOf(std::uint8_t b) {
    const int kind = cell::kindOf(b);
    if (kind == 0 || (b & cell::kOccupied) == 0) return 0;
    switch (b & 0xF0) {
        case cell::kAdult:
            return kind;
        case cell::kEgg:
            return 3 + kind;
        case cell::kYoung:
            return 6 + kind;
        default:
            return 0;
    }
}

// A meteor picture as its sprite box shows it: over the box's background.
const Picture& meteorPicture(int picture) {
    static const std::array<Picture, 5> shown = [] {
        std::array<Picture, 5> pictures;
        for (std::size_t i = 1; i < pictures.size(); ++i) {
            pictures[i] = pictures::meteor(static_cast<int>(i));
            for (std::uint32_t& px : pictures[i].pixels)
                if ((px >> 24) == 0) px = 0xFF000000u | kMeteorBackground[i];
        }
        return pictures;
    }();
    return shown[static_cast<std::size_t>(picture)];
}

}  // namespace

FieldRenderer::FieldRenderer(BoardSize size)
    : size_(size),
      cell_(paceOf(size).cell),
      field_(kWhite),
      overlay_(kOverlayBackground),
      // Before the first clear, the highlight is taken to stand on cell (0, 0) in no colour.
      highlightX_(0),
      highlightY_(0) {}

void FieldRenderer::compose(std::vector<std::uint32_t>& out) const {
    const int w = field_.width(), h = field_.height();
    out.assign(field_.pixels(), field_.pixels() + static_cast<std::size_t>(w) * h);
    if (!overlayShown_) return;
    const int x0 = std::max(overlayAt_.x, 0), x1 = std::min(overlayAt_.x + overlay_.width(), w);
    const int y0 = std::max(overlayAt_.y, 0), y1 = std::min(overlayAt_.y + overlay_.height(), h);
    if (x0 >= x1) return;  // wholly beside the field
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from = overlay_.pixels() +
                                    static_cast<std::size_t>(y - overlayAt_.y) * overlay_.width() +
                                    (x0 - overlayAt_.x);
        std::copy(from, from + (x1 - x0), out.data() + static_cast<std::size_t>(y) * w + x0);
    }
}

void FieldRenderer::composeRgba(std::vector<std::uint8_t>& out) const {
    std::vector<std::uint32_t> words;
    compose(words);
    out.resize(words.size() * 4);
    std::uint8_t* p = out.data();
    for (const std::uint32_t w : words) {
        *p++ = static_cast<std::uint8_t>(w >> 16);
        *p++ = static_cast<std::uint8_t>(w >> 8);
        *p++ = static_cast<std::uint8_t>(w);
        *p++ = 255;
    }
}

void FieldRenderer::load() {
    const int w = kAreaW * cell_ + 5, h = kAreaH * cell_ + 5;
    if (field_.width() != w || field_.height() != h) field_.setSize(w, h);
    field_.setCoordinates({-2, -2});
    drawFrame();
}

void FieldRenderer::drawFrame() {
    const int c = cell_;
    field_.setPen(Canvas::Pen::Xor);
    field_.outlineBox(-1, -1, kAreaW * c + 1, kAreaH * c + 1, kFrameGrey);
    field_.outlineBox(-2, -2, kAreaW * c + 2, kAreaH * c + 2, kFrameGrey);
}

void FieldRenderer::clear() {
    field_.clear();
    highlightX_ = highlightY_ = -1;
}

std::uint16_t FieldRenderer::lookOf(std::uint8_t b, int grass) const {
    const int box = spriteBoxOf(b);
    const int mark = size_ == BoardSize::Standard ? box : box ? cell::kindOf(b) : 0;
    return static_cast<std::uint16_t>(grass | mark << 8);
}

// A fill is one pixel larger than the cell, right and below. Drawn over the whole area in
// column order, the following cells cover the overlap: only a fill of the last column or row
// leaves pixels of its own there, on the edge strip. A cell drawn alone is drawn without the
// overlap, so that it does not spoil its neighbours; the edge strip follows in drawEdge.
void FieldRenderer::drawCell(int x, int y, std::uint16_t look, bool withOverlap) {
    const int c = cell_, over = withOverlap ? c : c - 1;
    const Rgb grass = grassColour(look & 0xFF);
    const int mark = look >> 8;
    if (size_ == BoardSize::Standard) {
        if (mark) {
            // What the sprite box shows over the cell's grass colour.
            field_.copySprite(pictures::sprite(mark), x * c, y * c, c, grass);
        } else {
            field_.fillBox(x * c, y * c, x * c + over, y * c + over, grass);
        }
    } else {
        field_.fillBox(x * c, y * c, x * c + over, y * c + over, grass);
        if (mark) {
            field_.fillBox(x * c + 2, y * c + 2, x * c + 3, y * c + 3, kMiniColor[mark]);
            field_.pixel(x * c + 3, y * c + 3, 0);
        }
    }
}

// The edge strip holds what the fills of the last column (or row) wrote there, the later over
// the earlier; a sprite writes nothing there, so the strip beside it keeps an older colour.
// Writing every fill of the column again, in the same order, gives the strip what a full
// repaint would: for the cells that changed, today's colours, and elsewhere the same colours
// as the last time, over which writing them again changes nothing.
void FieldRenderer::drawEdge(bool lastColumn, bool lastRow) {
    const int c = cell_;
    auto fills = [this](int x, int y) {
        const std::uint16_t look = shown_[x * kAreaH + y];
        return size_ == BoardSize::Mini || (look >> 8) == 0;
    };
    auto grass = [this](int x, int y) { return grassColour(shown_[x * kAreaH + y] & 0xFF); };
    if (lastColumn) {
        const int x = kAreaW - 1;
        for (int y = 0; y < kAreaH; ++y)
            if (fills(x, y)) field_.fillBox(x * c + c, y * c, x * c + c, y * c + c, grass(x, y));
    }
    if (lastRow) {
        const int y = kAreaH - 1;
        for (int x = 0; x < kAreaW; ++x)
            if (fills(x, y)) field_.fillBox(x * c, y * c + c, x * c + c, y * c + c, grass(x, y));
    }
}

void FieldRenderer::drawDay(WorldState& world) {
    // A run always draws with the copy pen; keep it so even if called mid-placement.
    const Canvas::Pen pen = field_.pen();
    field_.setPen(Canvas::Pen::Copy);
    shown_.resize(kAreaW * kAreaH, kUnknown);
    // Anything else that drew on the field may have drawn anywhere.
    const bool all = redrawAll_ || field_.drawCount() != drawnAt_;
    bool lastColumn = false, lastRow = false;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            std::uint8_t& b = world.World(x, y);
            b &= static_cast<std::uint8_t>(~cell::kDone);
            const std::uint16_t look = lookOf(b, world.Grass(x, y));
            std::uint16_t& shown = shown_[x * kAreaH + y];
            if (!all && look == shown) continue;
            shown = look;
            drawCell(x, y, look, all);
            lastColumn |= x == kAreaW - 1;
            lastRow |= y == kAreaH - 1;
        }
    }
    if (!all) drawEdge(lastColumn, lastRow);
    field_.setPen(pen);
    drawnAt_ = field_.drawCount();
}

void FieldRenderer::showOpened(Session& session) {
    highlightX_ = highlightY_ = -1;
    const RunState run = session.run();
    if (run == RunState::Placing || run == RunState::Placed) {
        drawPlacement(session.world());
        // Placement draws with the exclusive-or pen; a finished one waits for the first day.
        field_.setPen(run == RunState::Placing ? Canvas::Pen::Xor : Canvas::Pen::Copy);
    } else {
        drawDay(session.world());
    }
}

// Time has not run yet, so the field is what the placing hands drew: white, with each turtle
// drawn as its press drew it. The grass shows from the first day on.
void FieldRenderer::drawPlacement(const WorldState& world) {
    field_.clear();
    drawFrame();
    for (int x = kGridMinX; x <= kGridMaxX; ++x)
        for (int y = kGridMinY; y <= kGridMaxY; ++y)
            if (const int kind = cell::kindOf(world.World(x, y))) drawPlaced(x, y, kind);
}

void FieldRenderer::runChanged(RunState from, RunState to) {
    if (from == RunState::Striking) overlayShown_ = false;
    switch (to) {
        case RunState::Placing:
            // Placement draws with the exclusive-or pen.
            field_.setPen(Canvas::Pen::Xor);
            break;
        case RunState::Placed:
        case RunState::Paused:
            field_.setPen(Canvas::Pen::Copy);
            break;
        case RunState::Running:
            if (from != RunState::Striking) field_.setPen(Canvas::Pen::Copy);
            break;
        case RunState::Held:
        case RunState::Striking:
            break;
    }
}

void FieldRenderer::strikeMoved(const Session& session, std::size_t move) {
    const StrikeMove& m = session.flight()[move];
    if (overlay_.width() != m.width || overlay_.height() != m.height)
        overlay_.setSize(m.width, m.height);
    if (m.picture) {
        const Picture& picture = meteorPicture(m.picture);
        overlay_.stretchCopy(picture, {0, 0, picture.width, picture.height},
                             {m.atX, m.atY, m.width, m.height});
    }
    // The overlay lies in the field's drawing coordinates; the field clips it.
    overlayAt_ = field_.toPixel(m.left, m.top);
    overlayShown_ = true;
}

void FieldRenderer::strikeImpactComing(int frame) {
    if (frame > 3) overlayShown_ = false;
}

void FieldRenderer::strikeImpact(const Strike& strike, int frame) {
    const int c = cell_;
    const Picture& picture = meteorPicture(frame);
    field_.stretchCopy(picture, {0, 0, picture.width, picture.height},
                       {strike.HitX * c, strike.HitY * c, 8 * c, 8 * c});
}

Point FieldRenderer::cellAt(BoardSize size, Point p) {
    const int c = paceOf(size).cell;
    if (size == BoardSize::Standard) return {p.x / c, p.y / c};  // truncates toward zero
    return {static_cast<int>(std::floor(p.x / double(c))),
            static_cast<int>(std::floor(p.y / double(c)))};
}

void FieldRenderer::xorBox(int x1, int y1, int x2, int y2, Rgb colour) {
    const Canvas::Pen pen = field_.pen();
    field_.setPen(Canvas::Pen::Xor);
    field_.fillBox(x1, y1, x2, y2, colour);
    field_.setPen(pen);
}

void FieldRenderer::removeHighlight() {
    const int c = cell_;
    if (highlightX_ != -1 || highlightY_ != -1)
        xorBox(highlightX_ * c, highlightY_ * c, highlightX_ * c + c - 1, highlightY_ * c + c - 1,
               highlightColour_);
}

void FieldRenderer::pointerMoved(const Session& session, Point logical) {
    Point at = cellAt(size_, logical);
    // Drags report positions far outside the board; keep the lookup inside the grid.
    if (at.x > kGridMaxX || at.x < kGridMinX) at.x = -3;
    if (at.y > kGridMaxY || at.y < kGridMinY) at.y = -3;
    if (!session.canHighlight(at.x, at.y)) return;
    removeHighlight();
    const int c = cell_;
    const Rgb colour = kCursorColor[session.selectedKind()];
    xorBox(at.x * c, at.y * c, at.x * c + c - 1, at.y * c + c - 1, colour);
    highlightX_ = at.x;
    highlightY_ = at.y;
    highlightColour_ = colour;
}

void FieldRenderer::pointerLeft(const Session& session) {
    if (session.run() != RunState::Placing) return;
    removeHighlight();
    highlightX_ = highlightY_ = -1;
}

bool FieldRenderer::press(Session& session, Point logical) {
    const Point at = cellAt(size_, logical);
    if (!session.canPlace(at.x, at.y)) return false;
    const int c = cell_;
    const int kind = session.selectedKind();
    if (size_ == BoardSize::Standard) {
        if (highlightX_ != -1 || highlightY_ != -1)
            xorBox(highlightX_ * c, highlightY_ * c, highlightX_ * c + c - 1,
                   highlightY_ * c + c - 1, kWhite);
    } else {
        removeHighlight();
    }
    drawPlaced(at.x, at.y, kind);
    highlightX_ = highlightY_ = -1;
    session.place(at.x, at.y);
    return true;
}

void FieldRenderer::drawPlaced(int x, int y, int kind) {
    const int c = cell_;
    if (size_ == BoardSize::Standard) {
        // The sprite box's picture on white covers a highlight standing on the cell.
        field_.copySprite(pictures::sprite(kind), x * c, y * c, c, kWhite);
    } else {
        xorBox(x * c + 2, y * c + 2, x * c + 5, y * c + 5, kCursorColor[kind]);
        field_.setPen(Canvas::Pen::Copy);
        field_.pixel(x * c + 4, y * c + 4, 0);
        field_.setPen(Canvas::Pen::Xor);
    }
}

}  // namespace poko
