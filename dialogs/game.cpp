// The one place that knows every window: board switching, New game, closing.
#include "dialogs/game.h"

namespace poko {

Game::Game(State& state, const Assets& assets) : s_(state), assets_(assets) {}

Game::~Game() {
    for (auto& b : boards_) delete b.data();
}

BoardWindow* Game::createBoard(int mode) {
    auto* b =
        new BoardWindow(mode == 0 ? BoardWindow::Standard : BoardWindow::Mini, s_, *this, assets_);
    boards_[mode] = b;
    connect(b, &BoardWindow::newGameChosen, this, [this, b] { newGame(b); });
    connect(b, &BoardWindow::sizeChosen, this, [this, b](int mode) { chooseSize(b, mode); });
    connect(b, &BoardWindow::closed, this, [this, b] { boardClosed(b); });
    connect(b, &BoardWindow::placementRestarted, this, &Game::cancelStrike);
    b->load();
    return b;
}

BoardWindow* Game::openBoard(int mode) {
    s_.SizeMode = static_cast<std::uint8_t>(mode);
    BoardWindow* b = boards_[mode] ? boards_[mode].data() : createBoard(mode);
    b->show();
    return b;
}

void Game::mtrDraw(State& s) {
    if (BoardWindow* b = board()) {
        b->mtrDraw();
    } else {
        clearDoneBits(s);  // no board to draw on; the next step still needs the bits clear
    }
}

void Game::showCounts(const State&) {
    if (BoardWindow* b = board()) b->showCounts();
}

void Game::graphRestart(const State&) {}

void Game::graphColumns(const State&, int, int) {}

void Game::meteoStart(State&) {
    BoardWindow* b = board();
    if (meteor_ || !b) return;  // a strike's own impact steps never start another
    meteor_ = new MeteorWindow(s_, *this, *b, assets_);
    connect(meteor_, &MeteorWindow::finished, this, [this] {
        meteor_->deleteLater();
        meteor_ = nullptr;
    });
    meteor_->start();
}

void Game::cancelStrike() {
    if (!meteor_) return;
    meteor_->cancel();
    meteor_->deleteLater();
    meteor_ = nullptr;
}

void Game::newGame(BoardWindow* b) {
    cancelStrike();
    closeDialogs();
    mtrReset(s_);
    mtrCensus(s_, *this);
    b->clearMatrix();
    b->load();
}

void Game::chooseSize(BoardWindow* from, int mode) {
    cancelStrike();
    from->timer().stop();
    s_.SizeMode = static_cast<std::uint8_t>(mode);
    if (mode == from->boardSize()) return;  // the board in use: the run just pauses
    BoardWindow* to = createBoard(mode);
    // The mini board steps at half the pace for the same speed setting.
    const int interval = from->timer().interval();
    to->timer().setInterval(mode == BoardWindow::Mini ? interval * 2 : interval / 2);
    from->close();
}

void Game::boardClosed(BoardWindow* b) {
    if (boards_[s_.SizeMode] == b) cancelStrike();
    closeDialogs();
    const bool inUse = boards_[s_.SizeMode] == b;
    boards_[b->boardSize()] = nullptr;
    b->deleteLater();
    if (inUse) {
        emit finished();
    } else {
        boardShow();
    }
}

void Game::boardShow() {
    if (BoardWindow* b = board()) b->show();
}

void Game::closeDialogs() {}

}  // namespace poko
