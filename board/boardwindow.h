// A board window, standard or mini: the field, the counters, placement and the Start/Stop button.
#pragma once

#include <QMainWindow>
#include <cstdint>

#include "board/boardlayout.h"
#include "play/cellinfo.h"
#include "play/facemodel.h"
#include "play/session.h"
#include "render/fieldrenderer.h"
#include "sim/world.h"
#include "ui/services.h"
#include "ui/strikestage.h"

class QAction;

namespace poko {

// A face of the session: it draws the field, and shows the controls and counters as the face
// model derives them; it forwards the mouse, the field's keys, the kind choice and the button.
// Time is the game's to keep.
class BoardWindow : public QMainWindow, public StrikeStage {
    Q_OBJECT
  public:
    BoardWindow(BoardSize size, Session& session, FaceModel& face, const Assets& assets,
                Services& services = Services::desktop());

    BoardSize boardSize() const { return size_; }
    int cell() const override { return spec_.cell; }
    const BoardControls& controls() const { return c_; }

    // The load routine: sizes and centres the window, draws the frame, and has the session
    // either resume the run (resumeRun) or reset the world for placement.
    void load(bool resumeRun);

    // StrikeStage: what a meteor strike may touch.
    FieldRenderer& renderer() override { return renderer_; }
    Surface& field() override { return *c_.field; }
    Surface& overlay() override { return *c_.meteorOverlay; }
    QWidget& stageWindow() override { return *this; }

    // Brings Matrix up to date with the cells and clears the done bit of every cell (see
    // FieldRenderer::drawDay).
    void mtrDraw() { renderer_.drawDay(s_); }
    // Repaints every cell on every call: the picture to compare the day's drawing against.
    void setRedrawAll(bool all) { renderer_.setRedrawAll(all); }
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
    // A key on the field (it takes the keyboard's focus): the arrows move the cursor's cell,
    // Enter or Space place a turtle there, 1-3 choose the kind. False for another key.
    bool fieldKey(int key);

    // The cell under a point of the cell area, as this board computes it.
    QPoint cellAt(QPoint logical) const;
    QPoint highlight() const { return {renderer_.highlight().x, renderer_.highlight().y}; }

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
    void timelineChosen();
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
    // The inspector's tip beside the pointer at this point of the cell area, while the field may
    // be looked into; hidden elsewhere.
    void showInspector(QPoint logical);
    // The highlight and the inspector on the keyboard's cell.
    void pointCursor();
    void setControlsEnabled(bool enabled);
    void setMessage(const QString& text);
    // What screen readers read: the counters' numbers, the field, the chosen kind.
    void showSpoken();
    // Tells screen readers of an event of the game through the window's description.
    void announce(const QString& text);
    // A key on a kind's picture: Space or Enter choose it, the arrows the kind beside it.
    bool kindKey(int kind, int key);
    Counters lastCounts_;
    bool cursorSpoken_ = false;  // the keyboard's cursor shows on the field

    BoardSize size_;
    const BoardSpec& spec_;
    Session& session_;
    FaceModel& face_;
    WorldState& s_;
    const Assets& assets_;
    Services& services_;
    BoardPanel* panel_;
    BoardControls c_;
    FieldRenderer renderer_;
    QAction* record_ = nullptr;
};

}  // namespace poko
