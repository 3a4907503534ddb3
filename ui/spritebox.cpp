// Sprite boxes double as the kind buttons on the boards.
#include "ui/spritebox.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/surface.h"

namespace poko {

SpriteBox::SpriteBox(QWidget* parent, const QImage& icon, Rgb background)
    : QWidget(parent),
      icon_(icon.convertToFormat(QImage::Format_ARGB32)),
      background_(background) {}

void SpriteBox::setBackground(Rgb background) {
    if (background == background_) return;
    background_ = background;
    update();
}

QImage SpriteBox::picture() const {
    QImage out(icon_.size(), QImage::Format_RGB32);
    out.fill(QColor::fromRgb(0xFF000000u | background_));
    QPainter painter(&out);
    painter.drawImage(0, 0, icon_);
    return out;
}

void SpriteBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Pixel art: scaled up above scale 1 in whole blocks, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), QColor::fromRgb(0xFF000000u | background_));
    painter.drawImage(0, 0, icon_);
}

void SpriteBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(pixelUnderPointer(*this, *event)))
        emit clicked();
}

}  // namespace poko
