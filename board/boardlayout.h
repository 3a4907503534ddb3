// The controls of the two boards, built from their design tables.
#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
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

// A caption: a label whose text stays while time runs. A repaint of a control it overlaps (a
// counter's top row) that does not reach its text leaves it undrawn: laying the text out only
// to clip all of it away costs more than the counter itself.
class Caption : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
    // Draws on every repaint, as a label does: the picture to compare against.
    static inline bool drawAlways = false;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Where the text's glyphs lie, found for this text, size and font.
    QRect ink_;
    QString inkText_;
    QSize inkSize_;
    QFont inkFont_;
};

// A counter: a number, right-aligned at the top, that changes every day while time runs. A
// number too wide for the counter in its own font is drawn in a smaller one, the same for
// every number of as many digits, so that it shows whole.
// Laying out a new text is most of what a label's repaint costs, so a number is drawn from the
// digits' glyphs, looked up once for the font and placed one after another from the right
// edge, as a label places them. A new number repaints only the pixels the old and the new
// digits cover, so the controls it overlaps are not drawn again. Any other text is drawn, and
// repainted, as a label draws it.
class Counter : public QWidget {
    Q_OBJECT
  public:
    Counter(const QString& text, QWidget* parent);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The font of the numbers that fit; the counter shows its text in it, or in a smaller one.
    void setLargestFont(const QFont& font);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Whether the text is a number drawn from the digits' glyphs.
    bool drawsGlyphs(const QString& text);
    struct Digit {
        quint32 glyph = 0;
        qreal advance = 0;
        QRectF box;  // of the glyph, from its pen on the baseline
    };
    // Calls place(digit, pen) for each digit of a number, with its pen on the baseline where
    // the widget shows it.
    template <typename Place>
    void placeDigits(const QString& number, Place place) const;
    // The glyphs of a number placed in the widget.
    QGlyphRun glyphsOf(const QString& number) const;
    // The pixels a text covers: its glyphs' boxes, and what drawing them may add round them.
    QRect inkOf(const QString& text);
    // The font the text fits the counter's width in: the largest font, or smaller.
    QFont fontFor(const QString& text);

    QString text_;
    bool looked_ = false;             // the digits were looked up for the font in use
    QRawFont rawFont_;                // invalid: the font has no digits of its own
    std::array<Digit, 10> digits_{};  // '0'..'9' in that font
    qreal ascent_ = 0;
    QFont largest_;
    bool fits_ = false;  // largest_ is known
    // The font found for numbers of each count of digits, 1..kFitted.
    static constexpr int kFitted = 12;
    std::array<QFont, kFitted + 1> fitted_{};
    std::array<bool, kFitted + 1> fittedKnown_{};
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
    Counter* totalCount = nullptr;              // "SumPokoN"
    std::array<Counter*, 4> kindCounts{};       // "SumPoko": 1..3
    Counter* dayCount = nullptr;                // "lblAgelabel"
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
