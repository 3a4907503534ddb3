// A game with its field drawn and no window: the session and the field of the board in use,
// driven as the desktop drives them. A face that is not Qt's (the page, a recording, a test)
// derives from it, shows the field's pixels and the session's counts, and keeps the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "play/facemodel.h"
#include "play/session.h"
#include "render/fieldrenderer.h"
#include "render/graphrenderer.h"

namespace poko {

class FieldGame : public SessionFace {
  public:
    explicit FieldGame(StrikeTiming timing = {});

    Session& session() { return session_; }
    const Session& session() const { return session_; }
    FaceModel& face() { return face_; }
    const FaceModel& face() const { return face_; }
    // The field of the board in use; none before a board opens.
    FieldRenderer* field() { return field_.get(); }
    const FieldRenderer* field() const { return field_.get(); }

    // A board opens fresh for placement (the start screen's Start).
    void openBoard(BoardSize size);
    // The player chose a board size: the board in use holds the run; the other board replaces
    // it and takes a started run over.
    void chooseSize(BoardSize size);
    // ﾌｧｲﾙ → 始めから.
    void newGame();
    // Takes over a saved world on the board in use and shows it, time stopped (a strike it was
    // saved inside plays on when time starts).
    void open(const SavedWorld& saved);
    // Goes back (or on) to day `index` of the run's past, time stopped by the player
    // (Session::canGoBack), and shows it as an opened world: the field, the counts and the graph.
    void goTo(std::int64_t index);

    // The trend graph's plot, drawn while the graph is open: opening it (or a world while it
    // is open) draws every column recorded so far, and the census draws the new ones.
    GraphRenderer& graph() { return graph_; }
    const GraphRenderer& graph() const { return graph_; }
    void openGraph();
    void closeGraph();

    // The pointer over the field, in the field's logical pixels.
    void pointerMoved(Point logical);
    void pointerLeft();
    // A press on the field: false when it places nothing (the face beeps).
    bool press(Point logical);
    // A key on the field, as the face model reads it; the highlight then stands on the cursor's
    // cell. False when it was to place and placed nothing (the face beeps).
    bool key(FieldKey key);

    // SessionFace: the field's and the graph's part is drawn here; counts and the clock are
    // the deriving face's, and do nothing by default.
    void drawField(WorldState& world) override;
    void showCounts(const WorldState&) override { face_.countsShown(); }
    void graphRestart(const WorldState& world) override;
    void graphColumns(const WorldState& world, int first, int last) override;
    void runChanged(RunState from, RunState to) override;
    void reloadBoard() override;
    void strikeAimed(const Strike&) override {}
    void strikeMoved(std::size_t move) override;
    void strikeImpactComing(int frame) override;
    void strikeImpact(int frame) override;
    void strikeEnded(bool) override {}
    void timingChanged() override {}

  private:
    // The world the session now holds, shown afresh as an opened one.
    void showWorld();
    // The board of this size, fresh, with its load routine run.
    void loadBoard(BoardSize size, bool resumeRun);

    Session session_;
    FaceModel face_{session_};
    std::unique_ptr<FieldRenderer> field_;
    GraphRenderer graph_;
    bool graphShown_ = false;
};

}  // namespace poko
