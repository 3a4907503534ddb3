// The start screen: the title picture, an introduction button and "Start".
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/assets.h"

class QPushButton;

namespace poko {

class StartWindow : public QWidget {
    Q_OBJECT
  public:
    explicit StartWindow(const Assets& assets, QWidget* parent = nullptr);

    // The title picture, 357 x 234: the game's name in large type over the start picture.
    static QImage titlePicture(const QString& name);

  signals:
    void startChosen();
    void helpChosen(int context);
    void closedByUser();  // the close box: the program ends

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage title_;
    bool starting_ = false;
};

}  // namespace poko
