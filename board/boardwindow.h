// A board window, standard or mini: the field, the counters, placement and the Start/Stop button.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include "board/boardlayout.h"
#include "sim/host.h"
#include "sim/world.h"

class QAction;

namespace poko {

class BoardWindow : public QMainWindow {
    Q_OBJECT
  public:
    enum Size { Standard = 0, Mini = 1 };

    BoardWindow(Size size, State& state, Host& host, const Assets& assets);

    Size boardSize() const { return size_; }
    int cell() const { return spec_.cell; }
    QTimer& timer() { return timer_; }
    const BoardControls& controls() const { return c_; }

    // The load routine: sizes and centres the window, draws the frame, and either resumes a
    // started run or resets the world for placement.
    void load();
    // Repaints every cell of the area into Matrix and clears the done bits.
    void mtrDraw();
    void showCounts();
    void clearMatrix() { c_.Matrix->clear(); }

    // Player actions (also driven directly by tests).
    void chooseKind(int kind);
    void command1Click();
    void matrixMove(QPoint logical);
    void matrixPress(QPoint logical);
    void mouseOutsideMatrix();
    void tick();  // the board timer

    // The cell under a point of the cell area, as this board computes it.
    QPoint cellAt(QPoint logical) const;
    QPoint highlight() const { return {HiX, HiY}; }

  signals:
    void newGameChosen();
    void sizeChosen(int mode);
    void graphChosen();
    void conditionsChosen();
    void speedChosen();
    void helpChosen();
    void aboutChosen();
    void closed();
    void placementRestarted();  // the re-place cleared the field

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void xorBox(int x1, int y1, int x2, int y2, Rgb colour);
    void removeHighlight();
    void setControlsEnabled(bool enabled);
    void setMessage(const QString& text);
    void replace();
    void start();
    void stop();

    Size size_;
    const BoardSpec& spec_;
    State& s_;
    Host& host_;
    const Assets& assets_;
    BoardPanel* panel_;
    BoardControls c_;
    QTimer timer_;

    int CurX = 0, CurY = 0, HiX = 0, HiY = 0;
    Rgb HiColor = 0;
    Rgb CellColor = 0;
};

}  // namespace poko
