// A board window, standard or mini: the field, the counters, placement and the Start/Stop button.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <vector>

#include "board/boardlayout.h"
#include "sim/host.h"
#include "sim/world.h"
#include "ui/services.h"
#include "ui/steppace.h"
#include "ui/strikestage.h"

class QAction;

namespace poko {

// The board owns its timer: it alone starts, stops and retimes it, through the verbs below.
class BoardWindow : public QMainWindow, public StepPace, public StrikeStage {
    Q_OBJECT
  public:
    enum Size { Standard = 0, Mini = 1 };
    // Where the run stands; the button's caption and action follow from it.
    enum class Run {
        Placing,  // turtles are being placed; the button re-places
        Placed,   // thirty placed; the button starts time
        Running,  // time runs (or was suspended by choosing the size in use); the button stops
        Paused,   // stopped by the player; the button resumes
    };

    BoardWindow(Size size, State& state, Host& host, const Assets& assets,
                Services& services = Services::desktop());

    Size boardSize() const { return size_; }
    int cell() const override { return spec_.cell; }
    const BoardControls& controls() const { return c_; }
    Run runState() const { return run_; }
    // A run has been started and not abandoned: a board loaded in its place takes it over.
    bool runStarted() const { return run_ == Run::Running || run_ == Run::Paused; }
    // Whether the timer steps the world.
    bool ticking() const { return timer_.isActive(); }

    // The load routine: sizes and centres the window, draws the frame, and either resumes the
    // run (resumeRun) or resets the world for placement.
    void load(bool resumeRun);
    // Stops time and nothing else: the run state, the button and the field stay as they are.
    void suspend();

    // StepPace: the speed window's view of the timer.
    int stepInterval() const override { return timer_.interval(); }
    void setStepInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
    int speedUnit() const override { return spec_.speedUnitMs; }

    // StrikeStage: what a meteor strike may touch.
    Surface& field() override { return *c_.Matrix; }
    Surface& overlay() override { return *c_.picMatrix; }
    QWidget& stageWindow() override { return *this; }
    void pauseForStrike() override;
    void resumeAfterStrike() override;
    void strikeCancelled() override;

    // Brings Matrix up to date with the cells and clears the done bit of every cell. The board
    // keeps a record of what each cell shows and repaints only the cells whose look changed;
    // the picture is the same, pixel for pixel, as repainting every cell would give. Whenever
    // anything else has drawn on Matrix since the last call (a strike, the placement cursor,
    // a clear, the load routine) every cell is repainted.
    void mtrDraw();
    // Repaints every cell on every call, as the board did before it kept its record: the
    // picture to compare the record against.
    void setRedrawAll(bool all) { redrawAll_ = all; }
    void showCounts();
    void clearMatrix() { c_.Matrix->clear(); }
    // Shows a world just opened from a file: its field, counts and day, with time stopped in
    // the given state: Paused (a run to resume; Running is taken as Paused), Placed or Placing.
    void showOpenedWorld(Run run);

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
    void openChosen();
    void saveChosen();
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
    // What a cell shows: its grass and, for a turtle, the sprite box (standard board) or the
    // kind of its dot (mini board).
    std::uint16_t lookOf(std::uint8_t b, int grass) const;
    void drawCell(int x, int y, std::uint16_t look, bool withOverlap);
    // The pixels a cell's fill covers right of and below the area: the last column and row.
    void drawEdge(bool lastColumn, bool lastRow);
    // The two-pixel frame round the cell area, xored on, as the load routine draws it.
    void drawFrame();
    // A turtle as a press during placement draws it, and a whole placement so drawn.
    void drawPlaced(int x, int y, int kind);
    void drawPlacement();
    void xorBox(int x1, int y1, int x2, int y2, Rgb colour);
    void removeHighlight();
    void setControlsEnabled(bool enabled);
    void setMessage(const QString& text);
    void setRun(Run run);
    void replace();
    void start();
    void stop();

    Size size_;
    const BoardSpec& spec_;
    State& s_;
    Host& host_;
    const Assets& assets_;
    Services& services_;
    BoardPanel* panel_;
    BoardControls c_;
    QTimer timer_;
    Run run_ = Run::Placing;

    // What each cell of the area showed after the last mtrDraw, x * kAreaH + y; kUnknown
    // until it is first drawn.
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    std::vector<std::uint16_t> shown_;
    std::uint64_t drawnAt_ = 0;  // Matrix's draw count after the last mtrDraw
    bool redrawAll_ = false;

    int CurX = 0, CurY = 0, HiX = 0, HiY = 0;
    Rgb HiColor = 0;
};

}  // namespace poko
