// The about box: the icon, the name and version, and the maker's notice.
#pragma once

#include <QWidget>

#include "ui/assets.h"

namespace poko {

class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AboutWindow(const Assets& assets, QWidget* parent = nullptr);

  signals:
    void closed();  // by "OK" or by the close box

  protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace poko
