// One game without its windows: the world, where the run stands, placement, the strike, the
// pace of the board in use, the trend graph's window of days, opening and saving. A face shows
// what it reports and forwards the player's input; the face's timer calls timer() with the time
// that passed, and the session says when it wants to be called again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "play/rules.h"
#include "play/steppace.h"
#include "play/strike.h"
#include "play/timeline.h"
#include "play/trendview.h"
#include "sim/host.h"
#include "sim/outcome.h"
#include "sim/savedworld.h"
#include "sim/world.h"

namespace poko {

// Where the run stands. Every state names what the run button does and whether time runs.
enum class RunState : std::uint8_t {
    Placing,   // turtles are being placed; the button re-places; no time
    Placed,    // the turtles are placed; the button starts time
    Running,   // a day every interval; the button stops
    Paused,    // stopped by the player; the button resumes
    Held,      // stopped by choosing the board in use: the button still stops, as if it ran
    Striking,  // a meteor strike plays on its own schedule; the button waits for it
};

// What the session asks of the face that shows it.
class SessionFace {
  public:
    virtual ~SessionFace() = default;
    // After a day's step: bring the field up to date and clear every done bit of the area
    // (clearDoneBits, for a face that draws nothing); the next step depends on it.
    virtual void drawField(WorldState& world) = 0;
    // The census has new counts and a new day to show.
    virtual void showCounts(const WorldState& world) = 0;
    // The trend graph starts over from GraphOrigin; then draws the segments of History
    // columns first..last-1, each to the next column.
    virtual void graphRestart(const WorldState& world) = 0;
    virtual void graphColumns(const WorldState& world, int first, int last) = 0;
    // The run went from one state to another (or was set to the one it was in).
    virtual void runChanged(RunState from, RunState to) = 0;
    // A new placement: the board clears its field and runs its load routine, which calls
    // Session::loadBoard(false).
    virtual void reloadBoard() = 0;
    // A strike began (Strike::Frame 2, its flight planned), showed the flight position
    // `move`, is about to step for impact frame `frame`, has stepped and shows that frame,
    // or ended: with its crater (frame 5) or cancelled where it stood.
    virtual void strikeAimed(const Strike& strike) = 0;
    virtual void strikeMoved(std::size_t move) = 0;
    virtual void strikeImpactComing(int frame) = 0;
    virtual void strikeImpact(int frame) = 0;
    virtual void strikeEnded(bool cancelled) = 0;
    // When the next tick is due changed, other than in timer(): start the timer over for
    // Session::wanted(), counting the time from now.
    virtual void timingChanged() = 0;
};

class Session : public Host, public StepPace {
  public:
    explicit Session(SessionFace& face, StrikeTiming timing = {});

    WorldState& world() { return world_; }
    const WorldState& world() const { return world_; }

    RunState run() const { return run_; }
    // A run has been started and not abandoned: the other board takes it over.
    bool runStarted() const { return run_ >= RunState::Running; }

    // ---- The board in use ----
    BoardSize board() const { return board_; }
    int cell() const { return paceOf(board_).cell; }
    // A board opens: fresh at its own pace; resumeRun carries a started run on (the load
    // routine), otherwise the world is reset for placement.
    void openBoard(BoardSize size);
    void loadBoard(bool resumeRun);
    // The player chose a size: the board in use holds the run where it is; the other board
    // takes a started run over at the same speed setting, or starts a placement.
    void chooseSize(BoardSize size);
    // ﾌｧｲﾙ → 始めから: an empty field for placement.
    void newGame();

    // ---- Placement ----
    int selectedKind() const { return selectedKind_; }
    void chooseKind(int kind);
    // Whether a press on (x, y) places a turtle; otherwise the face beeps.
    bool canPlace(int x, int y) const;
    // Whether the highlight may stand on (x, y), a cell of the grid.
    bool canHighlight(int x, int y) const;
    // Places an adult of the chosen kind where canPlace allows it.
    void place(int x, int y);

    // ---- Time ----
    // The run button: re-place, start, stop or resume, as the run stands.
    void pressButton();
    // How long after the last tick the next one is due, in microseconds; none while time
    // stands still. A due of 0 is at once, and later dues count from then.
    std::optional<std::int64_t> nextTick() const;
    // A day, or the strike's next position or frame.
    void tick();

    // ---- The clock ----
    // When the face's timer is to call timer(), in microseconds from the last call or the last
    // timingChanged(); none while time stands still.
    std::optional<std::int64_t> wanted() const;
    // The face's timer: `elapsedUs` passed since the last call or timingChanged(). Runs the tick
    // the timer was started for, then each tick already due, up to maxTicks in all; the next
    // due counts from the last one's due time, so that a timer's slack does not add up.
    // Returns wanted().
    std::optional<std::int64_t> timer(std::int64_t elapsedUs, int maxTicks = 1);

    // StepPace: the pace of the board in use.
    int stepInterval() const override { return intervalMs_; }
    void setStepInterval(int milliseconds) override;
    int speedUnit() const override { return paceOf(board_).speedUnitMs; }

    // ---- The strike ----
    bool striking() const { return run_ == RunState::Striking; }
    // The meteor is still in flight (the face holds the board's input back meanwhile).
    bool strikeFalling() const { return striking() && nextMove_ < flight_.size(); }
    const Strike& strike() const { return strike_; }
    const std::vector<StrikeMove>& flight() const { return flight_; }
    const StrikeTiming& strikeTiming() const { return timing_; }
    // A world opened inside a strike (frame 2..4) waits, time stopped, for the run button: the
    // strike then plays on from that frame (the flight, the impact steps still to come, the
    // crater) before the days go on.
    bool strikePending() const { return !striking() && strike_.Frame >= 2 && strike_.Frame <= 4; }
    // Stops a strike where it stands: no further step, no crater.
    void cancelStrike();

    // ---- The trend graph ----
    TrendView& trend() { return trend_; }
    const TrendView& trend() const { return trend_; }

    // ---- Conditions ----
    // The condition window's settings take effect between two days. On a day the player went
    // back to, they start a new future from it (see goTo); the same conditions again change
    // nothing.
    void setConditions(const Conditions& conditions);

    // ---- The past ----
    // Every day of the run so far, from the day it started (or the file it was opened from);
    // a new placement, a new game or an opened file starts a new past, a size switch keeps it.
    const Timeline& past() const { return past_; }
    // The day of the past the world stands on (an index of past()): its last day unless the
    // player went back.
    std::int64_t shownDay() const { return shown_; }
    // Whether the player may go to another day of the past: time stopped by the player.
    bool canGoBack() const { return run_ == RunState::Paused && !past_.empty(); }
    // Puts the world back exactly as it was on day `index` of the past (first()..last()), time
    // stopped; the face then shows it as an opened world. The days after it stay until the run
    // goes on from there (Start, a size switch, or a change of conditions): then they are
    // dropped, and the first of them kept as the dropped future.
    void goTo(std::int64_t index);
    // What the last branch dropped, for the trend graph to show beside the new future until a
    // new past starts: the census of the day it branched on and of up to kDroppedDays after it.
    static constexpr int kDroppedDays = 800;
    const DroppedFuture& dropped() const { return dropped_; }

    // ---- Files ----
    // The world as a saved file holds it, a strike still pending included; nothing while a
    // strike plays (the game does not save then).
    std::optional<SavedWorld> saved() const;
    // Takes over a world read from a file, time stopped; one saved inside a strike goes on
    // with it when time starts (strikePending).
    void open(const SavedWorld& saved);

    // Host: what the world asks during a step.
    void mtrDraw(WorldState& s) override;
    void showCounts(const WorldState& s) override;
    void graphRestart(const WorldState& s) override;
    void historyRecorded(const WorldState& s, int column) override;
    void meteoStart(WorldState& s) override;

  private:
    void setRun(RunState run);
    // The next tick's due counts from now; the face starts its timer over.
    void timingChanged();
    void reset();
    void start();
    void stop();
    void replace();
    void strikeTick();
    // Plays strike_ from its frame: the flight at frame 2, the frames after it.
    void playStrike();
    // A day's step has been taken: the past gains it.
    void dayPassed();
    // The run goes on from the day shown: the days after it are dropped.
    void branch();
    void forgetPast();

    SessionFace& face_;
    StrikeTiming timing_;
    WorldState world_;
    RunState run_ = RunState::Placing;
    BoardSize board_ = BoardSize::Standard;
    int intervalMs_ = paceOf(BoardSize::Standard).intervalMs;
    int selectedKind_ = 1;
    TrendView trend_;
    Strike strike_;
    std::vector<StrikeMove> flight_;
    std::size_t nextMove_ = 0;
    // Microseconds from the last call of timer() (or the last timingChanged()) to the next
    // tick's due time; negative when the timer fired late. None while time stands still.
    std::optional<std::int64_t> untilDue_;
    bool inTimer_ = false;
    // The crater of a strike that ended after the last census: a save records it, so that
    // the stale counts and the crater's grass are read back as what they are.
    std::optional<Strike> crater_;
    Timeline past_;
    std::int64_t shown_ = 0;
    // The latest day as it stood when the player went back from it.
    std::optional<SavedWorld> present_;
    DroppedFuture dropped_;
};

}  // namespace poko
