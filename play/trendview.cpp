// Which History columns the trend graph draws after each census.
#include "play/trendview.h"

#include <algorithm>

namespace poko {

std::pair<int, int> TrendView::recorded(int column, int lastColumn) {
    if (!fed_) return {0, 0};
    // Every recorded column not yet drawn, up to the one just written.
    const int last = std::min(column, lastColumn);
    if (drawnTo_ >= last) return {0, 0};
    const std::pair<int, int> span{drawnTo_, last};
    drawnTo_ = last;
    return span;
}

}  // namespace poko
