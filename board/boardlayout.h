// The controls of the two boards, built from their design tables.
#pragma once

#include <QLabel>
#include <QRegion>
#include <QWidget>
#include <array>
#include <vector>

#include "ui/assets.h"
#include "ui/spritebox.h"
#include "ui/surface.h"

class QPushButton;

namespace poko {

// A label that reports clicks (the kind labels).
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The client area: paints the outline shapes that sit under the controls.
class BoardPanel : public QWidget {
  public:
    // An outline along the edge of the rectangle, with rounded corners or square ones.
    struct Shape {
        QRect rect;
        bool rounded;
    };
    static constexpr int kCornerRadius = 6;
    using QWidget::QWidget;
    std::vector<Shape> shapes;
    // The pixels the outline of a shape can touch; a repaint that reaches none of them leaves
    // the shape undrawn.
    static QRegion inkOf(const Shape& shape);
    // Strokes every shape on every repaint, as the panel did before it looked where its lines
    // run: the picture to compare against.
    bool everyShape = false;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Everything a board's code touches; the design's names stay the controls' object names.
struct BoardControls {
    Surface* field = nullptr;                   // "Matrix": the cells
    Surface* meteorOverlay = nullptr;           // "picMatrix": inside the field
    std::array<SpriteBox*, 10> kindPictures{};  // "picpoko": 1..9 standard, 1..3 mini
    std::array<ClickLabel*, 3> kindLabels{};    // "lblType": standard board only
    QLabel* totalCount = nullptr;               // "SumPokoN"
    std::array<QLabel*, 4> kindCounts{};        // "SumPoko": 1..3
    QLabel* dayCount = nullptr;                 // "lblAgelabel"
    QPushButton* runButton = nullptr;           // "Command1"
    QLabel* message = nullptr;                  // "lblMes": standard board only
};

// The design of one board size.
struct BoardSpec {
    const char* objectName;
    const char* caption;
    int cell;               // pixels per cell
    int panelWidth;         // client width beside the field
    int matrixRightMargin;  // pixels between the field and the right edge
    int timerMs;
    int speedUnitMs;  // interval per step of the speed bar
    double fontPoints;
    BoardControls (*build)(BoardPanel* panel, const Assets& assets);
};

const BoardSpec& standardSpec();
const BoardSpec& miniSpec();

}  // namespace poko
