// The speed window: one bar from 1 (fast) to 10 (slow) that sets the board timer at once.
#pragma once

#include <QWidget>
#include <functional>

#include "play/steppace.h"

class QScrollBar;

namespace poko {

class SpeedWindow : public QWidget {
    Q_OBJECT
  public:
    // pace() gives the pace of the board in use, or nullptr while no board is open.
    explicit SpeedWindow(std::function<StepPace*()> pace, QWidget* parent = nullptr);

    // Sets the bar from the pace of the board in use.
    void load();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void speedChanged(int value);

    std::function<StepPace*()> pace_;
    QScrollBar* bar_ = nullptr;
};

}  // namespace poko
