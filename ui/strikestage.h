// What a meteor strike plays on: the board in use, as far as a strike may touch it.
#pragma once

class QWidget;

namespace poko {

class Surface;

class StrikeStage {
  public:
    virtual ~StrikeStage() = default;
    // Pixels per cell.
    virtual int cell() const = 0;
    // The field the impact pictures are copied onto, and the overlay the meteor flies in.
    virtual Surface& field() = 0;
    virtual Surface& overlay() = 0;
    // The window whose input waits while the meteor falls.
    virtual QWidget& stageWindow() = 0;
};

}  // namespace poko
