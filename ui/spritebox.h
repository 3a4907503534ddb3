// A picture box: an icon at its natural size in the top-left corner, over a background colour.
#pragma once

#include <QImage>
#include <QWidget>

#include "sim/palette.h"

namespace poko {

class SpriteBox : public QWidget {
    Q_OBJECT
  public:
    SpriteBox(QWidget* parent, const QImage& icon, Rgb background);

    void setBackground(Rgb background);
    Rgb background() const { return background_; }
    const QImage& icon() const { return icon_; }
    // What the box shows: the background with the icon over it, at the icon's size.
    QImage picture() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage icon_;
    Rgb background_;
};

}  // namespace poko
