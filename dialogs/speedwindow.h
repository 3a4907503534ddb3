// The speed window: one bar from 1 (fast) to 10 (slow) that sets the board timer at once.
#pragma once

#include <QWidget>
#include <functional>

#include "sim/world.h"

class QScrollBar;
class QTimer;

namespace poko {

class SpeedWindow : public QWidget {
    Q_OBJECT
  public:
    // boardTimer(cellSize) gives the timer of the standard board (17) or of the mini board (5),
    // or nullptr while that board is not open.
    SpeedWindow(State& s, std::function<QTimer*(int cellSize)> boardTimer,
                QWidget* parent = nullptr);

    // Sets the bar from the timer of the board that CellSize names.
    void load();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void speedChanged(int value);

    State& s_;
    std::function<QTimer*(int)> boardTimer_;
    QScrollBar* bar_ = nullptr;
};

}  // namespace poko
