// What a meteor strike plays on: the board in use, as far as a strike may touch it.
#pragma once

class QWidget;

namespace poko {

class FieldRenderer;
class Surface;

class StrikeStage {
  public:
    virtual ~StrikeStage() = default;
    // Pixels per cell.
    virtual int cell() const = 0;
    // What draws the field, the impact pictures and the meteor's flight.
    virtual FieldRenderer& renderer() = 0;
    // The widgets that show the field and the overlay the meteor flies in.
    virtual Surface& field() = 0;
    virtual Surface& overlay() = 0;
    // The window whose input waits while the meteor falls.
    virtual QWidget& stageWindow() = 0;
};

}  // namespace poko
