// The rules of play: the run's states and what moves between them, placement, the strike's
// schedule, the pace, the trend graph's feed, and the world a file holds.
#include "play/session.h"

#include <algorithm>
#include <cassert>

namespace poko {
namespace {

// The turtles standing where a turtle may be placed.
int turtlesOnField(const WorldState& s) {
    int n = 0;
    for (int x = kGridMinX; x <= kGridMaxX; ++x)
        for (int y = kGridMinY; y <= kGridMaxY; ++y) n += (s.World(x, y) & cell::kOccupied) != 0;
    return n;
}

}  // namespace

Session::Session(SessionFace& face, StrikeTiming timing) : face_(face), timing_(timing) {
    condDefault(world_);
    mtrReset(world_);
}

void Session::setRun(RunState run) {
    const RunState from = run_;
    run_ = run;
    face_.runChanged(from, run);
    timingChanged();
}

void Session::timingChanged() {
    // The timer's call goes on with the due time it counts from.
    if (inTimer_) return;
    untilDue_ = nextTick();
    face_.timingChanged();
}

void Session::reset() {
    forgetPast();
    mtrReset(world_);
    strike_ = {};
    selectedKind_ = 1;
    // The graph window may stay on screen, but a new placement no longer feeds it.
    trend_.stopFeeding();
}

void Session::openBoard(BoardSize size) {
    board_ = size;
    intervalMs_ = paceOf(size).intervalMs;
}

void Session::loadBoard(bool resumeRun) {
    setRun(RunState::Placing);
    if (resumeRun) {
        start();
    } else {
        reset();
    }
}

void Session::chooseSize(BoardSize size) {
    cancelStrike();
    if (size == board_) {
        if (run_ == RunState::Running) setRun(RunState::Held);
        return;
    }
    intervalMs_ = carriedInterval(intervalMs_, size);
    board_ = size;
}

void Session::newGame() {
    cancelStrike();
    reset();
    mtrCensus(world_, *this);
}

void Session::chooseKind(int kind) {
    assert(kind >= 1 && kind <= 3);
    selectedKind_ = kind;
}

bool Session::canPlace(int x, int y) const {
    return run_ == RunState::Placing && inGrid(x, y) && (world_.World(x, y) & cell::kOccupied) == 0;
}

bool Session::canHighlight(int x, int y) const {
    return run_ == RunState::Placing && (world_.World(x, y) & cell::kOccupied) == 0;
}

void Session::place(int x, int y) {
    assert(canPlace(x, y));
    mtrPlace(world_, *this, x, y, selectedKind_);
    if (world_.Population == kTurtlesToPlace) setRun(RunState::Placed);
}

void Session::pressButton() {
    switch (run_) {
        case RunState::Placing:
            replace();
            break;
        case RunState::Placed:
        case RunState::Paused:
            start();
            break;
        case RunState::Running:
        case RunState::Held:
            stop();
            break;
        case RunState::Striking:
            break;  // the button waits for the strike
    }
}

void Session::start() {
    if (past_.empty()) {
        // The run's first day: the world as placed.
        SavedWorld first = *saved();
        past_.begin(first);
        shown_ = 0;
    } else {
        branch();
    }
    setRun(RunState::Running);
    // A world opened inside a strike goes on with it where the file left it.
    if (strikePending()) {
        setRun(RunState::Striking);
        playStrike();
    }
}

void Session::stop() {
    setRun(RunState::Paused);
    // Nobody left to watch: the run starts over with a placement.
    if (world_.Population == 0) {
        setRun(RunState::Placing);
        replace();
    }
}

void Session::replace() {
    cancelStrike();
    forgetPast();
    strike_ = {};
    crater_.reset();
    // The field and the rows and columns round it the mouse can reach; the census waits for
    // the next turtle placed.
    world_.Population = 0;
    for (int x = -2; x <= kAreaW + 2; ++x)
        for (int y = -2; y <= kAreaH + 2; ++y) world_.World(x, y) = 0;
    face_.reloadBoard();
}

std::optional<std::int64_t> Session::nextTick() const {
    switch (run_) {
        case RunState::Running:
            return std::int64_t{intervalMs_} * 1000;
        case RunState::Striking:
            if (nextMove_ == 0 && !flight_.empty()) return 0;
            if (nextMove_ < flight_.size()) {
                return static_cast<std::int64_t>(flight_[nextMove_ - 1].pause *
                                                 timing_.pauseUnitUs);
            }
            return std::int64_t{timing_.frameIntervalMs} * 1000;
        default:
            return std::nullopt;
    }
}

void Session::tick() {
    if (run_ == RunState::Running) {
        mtrStep(world_, *this);
        dayPassed();
    } else if (run_ == RunState::Striking) {
        strikeTick();
    }
}

void Session::setStepInterval(int milliseconds) {
    intervalMs_ = milliseconds;
    timingChanged();
}

std::optional<std::int64_t> Session::wanted() const {
    if (!untilDue_) return std::nullopt;
    return std::max<std::int64_t>(*untilDue_, 0);
}

std::optional<std::int64_t> Session::timer(std::int64_t elapsedUs, int maxTicks) {
    std::int64_t until = untilDue_.value_or(0) - elapsedUs;
    std::optional<std::int64_t> next;
    inTimer_ = true;
    for (int n = 0; n < maxTicks; ++n) {
        tick();
        next = nextTick();
        if (!next) break;
        // A due of 0 is at once: later dues count from now, not from a time long past.
        until = *next == 0 ? 0 : until + *next;
        if (until > 0) break;
    }
    inTimer_ = false;
    untilDue_ = next ? std::optional(until) : std::nullopt;
    return wanted();
}

void Session::meteoStart(WorldState&) {
    // A strike's own impact steps never start another.
    if (run_ != RunState::Running) return;
    setRun(RunState::Striking);
    meteoAim(world_, strike_);
    playStrike();
}

void Session::playStrike() {
    // At frame 2 the meteor is still to fly; from frame 3 on it has landed.
    flight_ = strike_.Frame == 2 ? planFlight(cell(), strike_) : std::vector<StrikeMove>{};
    nextMove_ = 0;
    face_.strikeAimed(strike_);
    // The meteor shows at once: within the step that drew it, or as time starts on a world
    // opened before its flight.
    if (!flight_.empty()) strikeTick();
}

void Session::strikeTick() {
    if (nextMove_ < flight_.size()) {
        face_.strikeMoved(nextMove_++);
        return;
    }
    const StrikeFrame& next = frameAfter(strike_.Frame);
    strike_.Frame = next.frame;
    if (next.act == StrikeAct::Impact) {
        face_.strikeImpactComing(next.frame);
        mtrStep(world_, *this);  // the impact frames are full days of the world
        dayPassed();
        face_.strikeImpact(next.frame);
        return;
    }
    meteoCrater(world_, strike_);
    crater_ = strike_;
    strike_ = {};
    flight_.clear();
    nextMove_ = 0;
    setRun(RunState::Running);
    face_.strikeEnded(false);
}

void Session::cancelStrike() {
    if (run_ != RunState::Striking) return;
    strike_ = {};
    flight_.clear();
    nextMove_ = 0;
    if (!past_.empty()) past_.changed(world_, true);
    // Time stays as the player's action that cancelled it sets it.
    setRun(RunState::Running);
    face_.strikeEnded(true);
}

std::optional<SavedWorld> Session::saved() const {
    if (striking()) return std::nullopt;
    SavedWorld saved;
    saved.world = world_;
    // Until the run starts the world is still being placed: it opens for placing again.
    saved.placing = !runStarted();
    if (strikePending()) {
        saved.strike = strike_;
    } else if (crater_) {
        saved.strike = *crater_;
    }
    return saved;
}

void Session::open(const SavedWorld& saved) {
    cancelStrike();
    forgetPast();
    // A world opened after its start has its past from here; one still being placed starts
    // it when it starts.
    if (!saved.placing) past_.begin(saved);
    world_ = saved.world;
    strike_ = {};
    crater_.reset();
    if (saved.strike.Frame == 5) crater_ = saved.strike;
    if (saved.strike.Frame >= 2 && saved.strike.Frame <= 4) strike_ = saved.strike;
    // Placement ends with the thirtieth turtle; a world placed fuller is ready to start. The
    // turtles are those on the field: a census may be older than the field (the other board
    // empties it and the census waits for the next turtle placed).
    setRun(!saved.placing                             ? RunState::Paused
           : turtlesOnField(world_) < kTurtlesToPlace ? RunState::Placing
                                                      : RunState::Placed);
}

void Session::dayPassed() {
    past_.reached(world_, strike_);
    shown_ = past_.last();
}

void Session::forgetPast() {
    past_.clear();
    shown_ = 0;
    dropped_ = {};
    present_.reset();
}

void Session::branch() {
    present_.reset();
    if (past_.empty() || shown_ == past_.last()) return;
    const std::int64_t last = std::min(past_.last(), shown_ + kDroppedDays);
    dropped_.firstDay = past_.dayOf(shown_);
    dropped_.census = past_.census(shown_, last);
    past_.truncate(shown_);
    // The graph starts over, to show the dropped days beside the days up to this one, which it
    // draws again at once: no census comes until time runs.
    if (trend_.restart()) {
        face_.graphRestart(world_);
        historyRecorded(world_, world_.DayCount - world_.GraphOrigin);
    }
}

void Session::goTo(std::int64_t index) {
    assert(canGoBack() && index >= past_.first() && index <= past_.last());
    // The latest day comes back as the player left it, changes made on it included.
    if (!present_) present_ = saved();
    const SavedWorld then = index == past_.last() ? *present_ : past_.at(index);
    if (index == past_.last()) present_.reset();
    world_ = then.world;
    strike_ = {};
    crater_.reset();
    if (then.strike.Frame >= 2 && then.strike.Frame <= 4) strike_ = then.strike;
    if (then.strike.Frame == 5) crater_ = then.strike;
    shown_ = index;
}

void Session::setConditions(const Conditions& conditions) {
    // Confirmed as they stand, they change nothing: the days after the one shown stay.
    if (conditions == Conditions::of(world_)) return;
    branch();
    conditions.applyTo(world_);
    if (!past_.empty()) past_.changed(world_, false);
}

void Session::mtrDraw(WorldState& s) {
    face_.drawField(s);
}

void Session::showCounts(const WorldState& s) {
    crater_.reset();
    face_.showCounts(s);
}

void Session::graphRestart(const WorldState& s) {
    if (trend_.restart()) face_.graphRestart(s);
}

void Session::historyRecorded(const WorldState& s, int column) {
    const auto [first, last] = trend_.recorded(column, kHistoryColumns - 1);
    if (first < last) face_.graphColumns(s, first, last);
}

}  // namespace poko
