// The changed area is one rectangle: a day's columns of the graph lie side by side.
#include "web/rgbaview.h"

#include <algorithm>

namespace poko {

RgbaView::RgbaView(Canvas& canvas) : canvas_(canvas) {
    canvas_.watch(this);
    // Marks the whole canvas as changed, so the first update() converts what was drawn before this
    // view began watching.
    canvasResized();
}

RgbaView::~RgbaView() {
    canvas_.watch(nullptr);
}

void RgbaView::canvasResized() {
    bytes_.assign(static_cast<std::size_t>(canvas_.width()) * canvas_.height() * 4, 0);
    // The old rectangle may reach past the new size; merged into the new one, it would send
    // update() outside both buffers.
    dirty_ = {};
    canvasChanged(0, 0, canvas_.width() - 1, canvas_.height() - 1);
}

void RgbaView::canvasChanged(int left, int top, int right, int bottom) {
    if (right < left || bottom < top) return;
    // An empty dirty_ has right -1, so merging with it would wrongly stretch the area to the
    // corner 0, 0.
    if (dirty_.right < dirty_.left) {
        dirty_ = {left, top, right, bottom};
        return;
    }
    // Columns 3..5 and 9..9 merge to 3..9; the untouched ones between are converted again too.
    dirty_ = {std::min(dirty_.left, left), std::min(dirty_.top, top), std::max(dirty_.right, right),
              std::max(dirty_.bottom, bottom)};
}

bool RgbaView::update(Area& changed) {
    changed = dirty_;
    dirty_ = {};
    if (changed.right < changed.left) return false;
    const int w = canvas_.width();
    for (int y = changed.top; y <= changed.bottom; ++y) {
        const std::uint32_t* from = canvas_.pixels() + static_cast<std::size_t>(y) * w;
        std::uint8_t* to = bytes_.data() + (static_cast<std::size_t>(y) * w) * 4;
        for (int x = changed.left; x <= changed.right; ++x) {
            const std::uint32_t p = from[x];
            // Shifts pick the channels whatever the byte order: 0xFF102030 gives 0x10, 0x20, 0x30,
            // then a fixed 255.
            to[x * 4] = static_cast<std::uint8_t>(p >> 16);
            to[x * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
            to[x * 4 + 2] = static_cast<std::uint8_t>(p);
            to[x * 4 + 3] = 255;
        }
    }
    return true;
}

}  // namespace poko
