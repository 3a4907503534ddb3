// The order of things is the desktop's: a board loads its field before the session loads the
// board, and a new game clears the field before the load routine runs again.
#include "render/fieldgame.h"

namespace poko {
namespace {

Point at(FieldPoint p) {
    return {p.x, p.y};
}

}  // namespace

FieldGame::FieldGame(StrikeTiming timing) : session_(*this, timing) {}

void FieldGame::loadBoard(BoardSize size, bool resumeRun) {
    field_ = std::make_unique<FieldRenderer>(size);
    face_.boardOpened();
    field_->load();
    session_.loadBoard(resumeRun);
}

void FieldGame::openBoard(BoardSize size) {
    session_.openBoard(size);
    loadBoard(size, false);
}

void FieldGame::chooseSize(BoardSize size) {
    const bool started = session_.runStarted();
    const BoardSize from = session_.board();
    session_.chooseSize(size);
    if (size != from) loadBoard(size, started);
}

void FieldGame::newGame() {
    session_.cancelStrike();
    session_.newGame();
    reloadBoard();
}

void FieldGame::open(const SavedWorld& saved) {
    session_.open(saved);
    showWorld();
}

void FieldGame::goTo(std::int64_t index) {
    session_.goTo(index);
    showWorld();
}

void FieldGame::showWorld() {
    if (field_) field_->showOpened(session_);
    face_.countsShown();
    if (graphShown_) openGraph();  // the graph on screen takes up the opened world's History
}

void FieldGame::openGraph() {
    graphShown_ = true;
    session_.trend().open();
    graph_.load(session_.world(), session_.dropped());
}

void FieldGame::closeGraph() {
    graphShown_ = false;
    session_.trend().stopFeeding();
}

void FieldGame::graphRestart(const WorldState&) {
    graph_.clear(session_.world(), session_.dropped());
}

void FieldGame::graphColumns(const WorldState& world, int first, int last) {
    graph_.drawColumns(world, first, last);
}

void FieldGame::pointerMoved(Point logical) {
    if (field_) field_->pointerMoved(session_, logical);
}

void FieldGame::pointerLeft() {
    if (field_) field_->pointerLeft(session_);
}

bool FieldGame::press(Point logical) {
    return field_ && field_->press(session_, logical);
}

bool FieldGame::key(FieldKey key) {
    const bool placed = !face_.key(key, session_) || press(at(face_.cursorPoint()));
    pointerMoved(at(face_.cursorPoint()));
    return placed;
}

void FieldGame::drawField(WorldState& world) {
    if (field_) {
        field_->drawDay(world);
    } else {
        clearDoneBits(world);  // nothing to draw on; the next step still needs the bits clear
    }
}

void FieldGame::runChanged(RunState from, RunState to) {
    if (field_) field_->runChanged(from, to);
}

void FieldGame::reloadBoard() {
    if (!field_) return;
    field_->clear();
    field_->load();
    session_.loadBoard(false);
}

void FieldGame::strikeMoved(std::size_t move) {
    if (field_) field_->strikeMoved(session_, move);
}

void FieldGame::strikeImpactComing(int frame) {
    if (field_) field_->strikeImpactComing(frame);
}

void FieldGame::strikeImpact(int frame) {
    if (field_) field_->strikeImpact(session_.strike(), frame);
}

}  // namespace poko
