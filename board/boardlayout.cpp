// The controls of the standard and the mini board, placed by their design tables
// (play/boarddesign.cpp), with the texts they show.
#include "board/boardlayout.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "play/boarddesign.h"
#include "ui/services.h"

namespace poko {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(pixelUnderPointer(*this, *event)))
        emit clicked();
}

namespace {

// The pixels that glyphs with these boxes may cover, drawn at this many device pixels per
// pixel. A glyph's coverage lies within its box, as hinted for the size it is drawn at; across,
// a glyph may be drawn up to a pixel off its place, at a fraction of a pixel. Above one device
// pixel per pixel the glyphs are hinted at their larger size, and the line's ascent is rounded
// at that size: up to two pixels round them (a 12-pixel "Day" stands 1.5 pixels higher at
// twice the pixels).
QRect pixelsOfGlyphs(const QRectF& boxes, qreal devicePixelRatio) {
    const int down = devicePixelRatio == 1.0 ? 0 : 2;
    return boxes.toAlignedRect().adjusted(-1, -down, 1, down);
}

}  // namespace

void Caption::paintEvent(QPaintEvent* event) {
    const QString& shown = text();
    // A disabled caption may be drawn with an etched shadow beside its glyphs: always drawn.
    if (!drawAlways && isEnabled() && !wordWrap() && !shown.contains(QLatin1Char('\n'))) {
        if (shown != inkText_ || size() != inkSize_ || font() != inkFont_) {
            // The line as laid out, and its glyphs' boxes on its baseline.
            const QFontMetrics metrics = fontMetrics();
            const QRect line =
                style()->itemTextRect(metrics, contentsRect(), alignment(), isEnabled(), shown);
            ink_ = metrics.tightBoundingRect(shown).translated(line.left(),
                                                               line.top() + metrics.ascent());
            inkText_ = shown;
            inkSize_ = size();
            inkFont_ = font();
        }
        // Drawn into another device (a picture of the widget) the scale is that device's.
        const QPaintDevice* device = redirected(nullptr);
        const qreal scale = device ? device->devicePixelRatioF() : devicePixelRatioF();
        if (!event->region().intersects(pixelsOfGlyphs(ink_, scale))) return;
    }
    QLabel::paintEvent(event);
}

Counter::Counter(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

void Counter::setText(const QString& text) {
    if (text == text_) return;
    const QRect before = inkOf(text_);
    text_ = text;
    if (fits_) {
        const QFont font = fontFor(text_);
        // A new font repaints the whole counter.
        if (font != this->font()) {
            setFont(font);
            return;
        }
    }
    update(before | inkOf(text_));
}

void Counter::setLargestFont(const QFont& font) {
    largest_ = font;
    fits_ = true;
    fittedKnown_.fill(false);
    setFont(fontFor(text_));
}

QFont Counter::fontFor(const QString& text) {
    const bool number = !text.isEmpty() && text.size() <= kFitted &&
                        std::all_of(text.begin(), text.end(), [](QChar c) {
                            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                        });
    const auto digits = static_cast<std::size_t>(text.size());
    if (number && fittedKnown_[digits]) return fitted_[digits];
    // A number fits when as many of the widest digit fit: its font changes only with its
    // length, as the days go on.
    auto wide = [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        if (!number) return metrics.horizontalAdvance(text);
        qreal widest = 0;
        for (char d = '0'; d <= '9'; ++d)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(d)));
        return widest * static_cast<qreal>(digits);
    };
    QFont font = largest_;
    while (font.pointSizeF() > 6 && wide(font) > width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (number) {
        fitted_[digits] = font;
        fittedKnown_[digits] = true;
    }
    return font;
}

bool Counter::drawsGlyphs(const QString& text) {
    const bool number = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!number || !isEnabled() || layoutDirection() != Qt::LeftToRight) return false;
    if (!looked_) {
        looked_ = true;
        // The font a label lays digits out in: the first of its families, which has them.
        rawFont_ = QRawFont::fromFont(font());
        QList<quint32> glyphs;
        if (rawFont_.isValid())
            glyphs = rawFont_.glyphIndexesForString(QStringLiteral("0123456789"));
        if (glyphs.size() == 10 && !glyphs.contains(0u)) {
            const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(glyphs);
            for (int d = 0; d < 10; ++d)
                digits_[d] = {glyphs[d], advances[d].x(), rawFont_.boundingRect(glyphs[d])};
            ascent_ = rawFont_.ascent();
        } else {
            rawFont_ = QRawFont();
        }
    }
    return rawFont_.isValid();
}

template <typename Place>
void Counter::placeDigits(const QString& number, Place place) const {
    qreal width = 0;
    for (const QChar c : number) width += digits_[c.unicode() - '0'].advance;
    // Right-aligned: the last digit's advance ends at the right edge; the top of the line is
    // the top of the widget.
    QPointF pen(this->width() - width, ascent_);
    for (const QChar c : number) {
        const Digit& digit = digits_[c.unicode() - '0'];
        place(digit, pen);
        pen.rx() += digit.advance;
    }
}

QGlyphRun Counter::glyphsOf(const QString& number) const {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(number.size());
    positions.reserve(number.size());
    placeDigits(number, [&](const Digit& digit, QPointF at) {
        glyphs.push_back(digit.glyph);
        positions.push_back(at);
    });
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

QRect Counter::inkOf(const QString& text) {
    if (text.isEmpty()) return {};
    if (!drawsGlyphs(text)) return rect();
    QRectF ink;
    placeDigits(text, [&](const Digit& digit, QPointF at) { ink |= digit.box.translated(at); });
    return pixelsOfGlyphs(ink, devicePixelRatioF()) & rect();
}

void Counter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) looked_ = false;
    QWidget::changeEvent(event);
}

void Counter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (drawsGlyphs(text_)) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawGlyphRun(QPointF(), glyphsOf(text_));
    } else {
        style()->drawItemText(&painter, rect(), Qt::AlignRight | Qt::AlignTop, palette(),
                              isEnabled(), text_, foregroundRole());
    }
}

QRegion BoardPanel::inkOf(const Shape& shape) {
    const QRect& r = shape.rect;
    // The line runs along the rectangle's edge, one pixel wide. A square one is drawn without
    // antialiasing, which above scale 1 may put it half a pixel inwards: a pixel more is kept
    // for it. A rounded one is antialiased on the pixel grid, and bends inwards at the corners,
    // within a corner's radius.
    const int edge = shape.rounded ? 1 : 2;
    const int bend = shape.rounded ? kCornerRadius + 1 : 0;
    const QRegion inside = QRegion(r.adjusted(edge, edge + bend, -edge, -edge - bend)) |
                           QRegion(r.adjusted(edge + bend, edge, -edge - bend, -edge));
    // And a pixel outside for good measure.
    return QRegion(r.adjusted(-1, -1, 1, 1)) - inside;
}

void BoardPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    for (const Shape& shape : shapes) {
        // Most repaints are of a counter inside a frame: stroking a shape whose line the area
        // does not reach, only to clip all of it away, would cost more than the counter.
        if (!everyShape && !event->region().intersects(inkOf(shape))) continue;
        const QRect r = shape.rect.adjusted(0, 0, -1, -1);
        if (shape.rounded) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, 0.5, 0.5), kCornerRadius,
                                    kCornerRadius);
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            painter.drawRect(r);
        }
    }
}

namespace {

// The texts of the control tables, translated in one context of their own.
struct BoardLayout {
    Q_DECLARE_TR_FUNCTIONS(poko::BoardLayout)
};

// Where a line of text's glyphs lie in the label as it lays the line out.
QRect inkIn(const QLabel& label, const QFont& font) {
    const QFontMetrics metrics(font);
    const QRect line = label.style()->itemTextRect(metrics, label.contentsRect(), label.alignment(),
                                                   true, label.text());
    return metrics.tightBoundingRect(label.text())
        .translated(line.left(), line.top() + metrics.ascent());
}

// A caption shows its text whole in its box, in any language: a glyph leaning out before the
// line's start (an italic, a "T") moves the line in by as much, and a text too wide or too
// tall (a descender below a short box) takes a smaller font.
void fitInk(QLabel* label) {
    if (label->text().trimmed().isEmpty() || label->wordWrap()) return;
    QFont font = label->font();
    const auto fits = [&] {
        const QRect ink = inkIn(*label, font);
        if (ink.left() < 0 && label->alignment().testFlag(Qt::AlignLeft))
            label->setContentsMargins(label->contentsMargins().left() - ink.left(), 0, 0, 0);
        return label->rect().contains(inkIn(*label, font));
    };
    if (fits()) return;
    // Whole pixels: the glyphs then lie where they lie at twice the pixels too.
    int pixels = QFontInfo(font).pixelSize();
    for (font.setPixelSize(pixels); !fits() && pixels > 8;) font.setPixelSize(--pixels);
    label->setFont(font);
}

QLabel* label(QWidget* parent, const char* name, QRect geometry, const QString& text,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* l = new Caption(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setAlignment(align);
    fitFont(l);
    fitInk(l);
    // Plain labels let mouse moves through to the window, which removes the highlight.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

Counter* counter(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* l = new Counter(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setLargestFont(l->font());
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

SpriteBox* spriteBox(QWidget* parent, int index, QRect geometry, const QImage& icon, bool visible) {
    auto* box = new SpriteBox(parent, icon, rgb(255, 255, 255));
    box->setObjectName(QStringLiteral("picpoko%1").arg(index));
    box->setGeometry(geometry);
    box->setVisible(visible);
    return box;
}

ClickLabel* kindLabel(QWidget* parent, int index, QRect geometry, const QString& text,
                      Rgb background) {
    auto* l = new ClickLabel(text, parent);
    l->setObjectName(QStringLiteral("lblType%1").arg(index));
    l->setGeometry(geometry);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, qcolor(background));
    l->setPalette(palette);
    l->setFont(windowFont(12, true, true));
    fitInk(l);
    return l;
}

QPushButton* button(QWidget* parent, QRect geometry, double points) {
    auto* b = new QPushButton(BoardLayout::tr("再配置"), parent);
    b->setObjectName(QStringLiteral("Command1"));
    b->setGeometry(geometry);
    b->setFont(windowFont(points, true));
    return b;
}

// Matrix, with the meteor overlay inside it; the load routine sizes and places Matrix.
void field(BoardPanel* panel, BoardControls& c, QRect overlay) {
    c.field = new Surface(panel, rgb(255, 255, 255));
    c.field->setObjectName(QStringLiteral("Matrix"));
    c.meteorOverlay = new Surface(c.field, rgb(224, 224, 224));
    c.meteorOverlay->setObjectName(QStringLiteral("picMatrix"));
    c.meteorOverlay->setGeometry(overlay);
    c.meteorOverlay->setSurfaceSize(overlay.width(), overlay.height());
    c.meteorOverlay->hide();
}

QRect twipsRect(const Twips& t) {
    return poko::twipsRect(t.left, t.top, t.width, t.height);
}

const char* const kKindNames[3] = {QT_TRANSLATE_NOOP("poko::BoardLayout", "Blue"),
                                   QT_TRANSLATE_NOOP("poko::BoardLayout", "Red"),
                                   QT_TRANSLATE_NOOP("poko::BoardLayout", "Yellow")};
const char* const kCountNames[3] = {"SumPoko1", "SumPoko2", "SumPoko3"};

BoardControls buildStandard(BoardPanel* p, const Assets& a) {
    const BoardDesign& d = boardDesign(BoardSize::Standard);
    BoardControls c;
    auto* picture = new QLabel(p);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(QPixmap::fromImage(a.boardPicture));
    picture->setGeometry(QRect(twipsRect(d.picture).topLeft(), a.boardPicture.size()));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    label(p, "Label1", twipsRect(d.turtlesLabel), BoardLayout::tr("カメの数"));
    label(p, "Label2", twipsRect(d.totalLabel), BoardLayout::tr("合計"));
    c.totalCount = counter(p, "SumPokoN", twipsRect(d.totalCount), QString::fromUtf8(kFreshTotal));
    label(p, "Label3", twipsRect(d.totalUnit), BoardLayout::tr("匹"));
    p->shapes = {{twipsRect(d.frames[0]), false},
                 {twipsRect(d.frames[1]), false},
                 {twipsRect(d.frames[2]), d.dayFrameRounded}};

    for (int i = 0; i < 3; ++i) {
        const BoardDesign::Kind& k = d.kinds[static_cast<std::size_t>(i)];
        c.kindLabels[i] = kindLabel(p, i, twipsRect(k.label), BoardLayout::tr(kKindNames[i]),
                                    kKindLabelColour[static_cast<std::size_t>(i) + 1]);
        c.kindPictures[i + 1] = spriteBox(p, i + 1, twipsRect(k.box), a.sprites[i + 1], true);
        c.kindCounts[i + 1] = counter(p, kCountNames[i], twipsRect(k.count), QStringLiteral("0"));
        label(p, "Label4", twipsRect(k.unit), BoardLayout::tr("匹"));
    }
    c.runButton = button(p, twipsRect(d.runButton), d.runButtonPoints);
    c.message = label(p, "lblMes", twipsRect(d.message), QString());
    c.message->setWordWrap(true);
    c.message->setAutoFillBackground(true);
    QPalette white = c.message->palette();
    white.setColor(QPalette::Window, Qt::white);
    c.message->setPalette(white);
    c.message->setFont(windowFont(9));

    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        c.kindPictures[4 + i] =
            spriteBox(p, 4 + i, twipsRect(d.eggBoxes[k]), a.sprites[4 + i], false);
        c.kindPictures[7 + i] =
            spriteBox(p, 7 + i, twipsRect(d.youngBoxes[k]), a.sprites[7 + i], false);
    }
    label(p, "Label5", twipsRect(d.dayLabel), BoardLayout::tr(d.dayText));
    c.dayCount = counter(p, "lblAgelabel", twipsRect(d.dayCount), QStringLiteral("0"));
    label(p, "Label5", twipsRect(d.dayUnit), BoardLayout::tr("日"));
    field(p, c, twipsRect(d.meteorOverlay));
    return c;
}

BoardControls buildMini(BoardPanel* p, const Assets& a) {
    const BoardDesign& d = boardDesign(BoardSize::Mini);
    BoardControls c;
    auto* image = new QLabel(p);
    image->setObjectName(QStringLiteral("Image1"));
    const QRect imageRect = twipsRect(d.picture);
    // Pixel art: shrunk by dropping pixels, never by blending them into new colours.
    image->setPixmap(QPixmap::fromImage(
        a.icon.scaled(imageRect.size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    image->setGeometry(imageRect);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    label(p, "Label2", twipsRect(d.totalLabel), BoardLayout::tr("合計"));
    c.totalCount = counter(p, "SumPokoN", twipsRect(d.totalCount), QString::fromUtf8(kFreshTotal));
    label(p, "Label3", twipsRect(d.totalUnit), BoardLayout::tr("匹"));
    p->shapes = {{twipsRect(d.frames[0]), false},
                 {twipsRect(d.frames[1]), false},
                 {twipsRect(d.frames[2]), d.dayFrameRounded}};
    for (int i = 0; i < 3; ++i) {
        const BoardDesign::Kind& k = d.kinds[static_cast<std::size_t>(i)];
        c.kindPictures[i + 1] = spriteBox(p, i + 1, twipsRect(k.box), a.sprites[i + 1], true);
        c.kindCounts[i + 1] = counter(p, kCountNames[i], twipsRect(k.count), QStringLiteral("0"));
        label(p, "Label4", twipsRect(k.unit), BoardLayout::tr("匹"));
    }
    c.runButton = button(p, twipsRect(d.runButton), d.runButtonPoints);
    label(p, "Label5", twipsRect(d.dayLabel), BoardLayout::tr(d.dayText));
    c.dayCount = counter(p, "lblAgelabel", twipsRect(d.dayCount), QStringLiteral("0"));
    label(p, "Label5", twipsRect(d.dayUnit), BoardLayout::tr("日"));
    field(p, c, twipsRect(d.meteorOverlay));
    return c;
}

}  // namespace

// The window's name and sizes from the design, with the pace of its steps.
const BoardSpec& standardSpec() {
    const BoardDesign& d = boardDesign(BoardSize::Standard);
    static const BoardSpec design{"Form1",      d.caption,           d.cell,
                                  d.panelWidth, d.matrixRightMargin, 500,
                                  100,          d.fontPoints,        buildStandard};
    return design;
}

const BoardSpec& miniSpec() {
    const BoardDesign& d = boardDesign(BoardSize::Mini);
    static const BoardSpec design{"Form10",     d.caption,           d.cell,
                                  d.panelWidth, d.matrixRightMargin, 1000,
                                  200,          d.fontPoints,        buildMini};
    return design;
}

}  // namespace poko
