// A board window, standard or mini: the field, the counters, placement and the Start/Stop button.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <vector>

#include "board/boardlayout.h"
#include "play/cellinfo.h"
#include "play/session.h"
#include "sim/world.h"
#include "ui/services.h"
#include "ui/strikestage.h"

class QAction;

namespace poko {

// A face of the session: it draws the field and the counters the session reports and
// forwards the mouse, the kind choice and the button to it. Time is the game's to keep.
class BoardWindow : public QMainWindow, public StrikeStage {
    Q_OBJECT
  public:
    BoardWindow(BoardSize size, Session& session, const Assets& assets,
                Services& services = Services::desktop());

    BoardSize boardSize() const { return size_; }
    int cell() const override { return spec_.cell; }
    const BoardControls& controls() const { return c_; }

    // The load routine: sizes and centres the window, draws the frame, and has the session
    // either resume the run (resumeRun) or reset the world for placement.
    void load(bool resumeRun);

    // StrikeStage: what a meteor strike may touch.
    Surface& field() override { return *c_.field; }
    Surface& overlay() override { return *c_.meteorOverlay; }
    QWidget& stageWindow() override { return *this; }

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
    // Where the run stands changed: the button, the controls, the message and the pen.
    void showRun(RunState from, RunState to);
    // The field cleared for a new placement, the highlight forgotten.
    void clearField();
    // Shows a world just opened from a file: its field, counts and day.
    void showOpenedWorld();

    // Player actions (also driven directly by tests).
    void chooseKind(int kind);
    void command1Click();
    void matrixMove(QPoint logical);
    void matrixPress(QPoint logical);
    void mouseOutsideMatrix();

    // The inspector's tip for a cell, in the interface's language.
    static QString describeCell(const CellInfo& info);

    // The cell under a point of the cell area, as this board computes it.
    QPoint cellAt(QPoint logical) const;
    QPoint highlight() const { return {highlightX_, highlightY_}; }

    // The menu item of the recording: checked while the field is being recorded.
    void showRecording(bool on);
    // The field's pixels as a recording takes them: 0xFFRRGGBB words, row by row.
    QSize fieldSize() const;
    const std::uint32_t* fieldPixels() const;

  signals:
    void newGameChosen();
    void openChosen();
    void saveChosen();
    void recordChosen();
    void sizeChosen(int mode);
    void graphChosen();
    void conditionsChosen();
    void speedChosen();
    void helpChosen();
    void aboutChosen();
    void closed();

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
    // The inspector's tip beside the pointer at this point of the cell area, while the field may
    // be looked into; hidden elsewhere.
    void showInspector(QPoint logical);
    void removeHighlight();
    void setControlsEnabled(bool enabled);
    void setMessage(const QString& text);

    BoardSize size_;
    const BoardSpec& spec_;
    Session& session_;
    WorldState& s_;
    const Assets& assets_;
    Services& services_;
    BoardPanel* panel_;
    BoardControls c_;

    // What each cell of the area showed after the last mtrDraw, x * kAreaH + y; kUnknown
    // until it is first drawn.
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    std::vector<std::uint16_t> shown_;
    std::uint64_t drawnAt_ = 0;  // Matrix's draw count after the last mtrDraw
    bool redrawAll_ = false;

    int cursorX_ = 0, cursorY_ = 0, highlightX_ = 0, highlightY_ = 0;
    Rgb highlightColour_ = 0;
    QAction* record_ = nullptr;
};

}  // namespace poko
