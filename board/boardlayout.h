// The controls of the two boards, built from their design tables.
#pragma once

#include <QLabel>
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
    struct Shape {
        QRect rect;
        bool rounded;
    };
    using QWidget::QWidget;
    std::vector<Shape> shapes;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Everything a board's code touches, by the names of the design.
struct BoardControls {
    Surface* Matrix = nullptr;
    Surface* picMatrix = nullptr;          // the meteor overlay inside Matrix
    std::array<SpriteBox*, 10> picpoko{};  // 1..9 on the standard board, 1..3 on the mini one
    std::array<ClickLabel*, 3> lblType{};  // standard board only
    QLabel* SumPokoN = nullptr;
    std::array<QLabel*, 4> SumPoko{};  // 1..3
    QLabel* lblAgelabel = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* lblMes = nullptr;  // standard board only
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
