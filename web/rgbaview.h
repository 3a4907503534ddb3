// A canvas's pixels as R, G, B, A bytes for the page's ImageData, kept up to date only where the
// canvas changed: the page puts only that rectangle on its own canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace poko {

class RgbaView final : private CanvasWatcher {
  public:
    explicit RgbaView(Canvas& canvas);
    ~RgbaView() override;
    RgbaView(const RgbaView&) = delete;
    RgbaView& operator=(const RgbaView&) = delete;

    // The pixels changed since the last call, both corners included, brought up to date in
    // bytes(); false when none changed.
    struct Area {
        int left = 0, top = 0, right = -1, bottom = -1;
    };
    bool update(Area& changed);
    // width * height * 4 bytes, row by row.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    void canvasChanged(int left, int top, int right, int bottom) override;
    void canvasResized() override;

    Canvas& canvas_;
    std::vector<std::uint8_t> bytes_;
    Area dirty_;
};

}  // namespace poko
