// The one place that knows every window: board switching, New game, closing.
#include "app/game.h"

#include <QDir>
#include <QTimer>
#include <memory>

#include "ui/services.h"

namespace poko {

Game::Game(State& state, const Assets& assets, Services& services, MeteorTiming meteorTiming)
    : s_(state), assets_(assets), services_(services), meteorTiming_(meteorTiming) {}

Game::~Game() {
    for (auto& b : boards_) delete b.data();
    delete start_.data();
    delete graph_.data();
    delete conditions_.data();
    delete speed_.data();
    delete about_.data();
    delete help_.data();
}

StartWindow* Game::showStart() {
    start_ = new StartWindow(assets_);
    start_->setAttribute(Qt::WA_DeleteOnClose);
    connect(start_, &StartWindow::startChosen, this, [this] { openBoard(0); });
    connect(start_, &StartWindow::helpChosen, this, &Game::showHelp);
    connect(start_, &StartWindow::closedByUser, this, &Game::finished);
    start_->show();
    return start_;
}

BoardWindow* Game::createBoard(int mode, bool resumeRun) {
    auto* b = new BoardWindow(mode == 0 ? BoardWindow::Standard : BoardWindow::Mini, s_, *this,
                              assets_, services_);
    boards_[mode] = b;
    connect(b, &BoardWindow::newGameChosen, this, [this, b] { newGame(b); });
    connect(b, &BoardWindow::openChosen, this, [this, b] { openWorld(b); });
    connect(b, &BoardWindow::saveChosen, this, [this, b] { saveWorld(b); });
    connect(b, &BoardWindow::sizeChosen, this, [this, b](int mode) { chooseSize(b, mode); });
    connect(b, &BoardWindow::closed, this, [this, b] { boardClosed(b); });
    connect(b, &BoardWindow::placementRestarted, this, [this] {
        cancelStrike();
        crater_.reset();
    });
    connect(b, &BoardWindow::graphChosen, this, &Game::openGraph);
    connect(b, &BoardWindow::conditionsChosen, this, &Game::openConditions);
    connect(b, &BoardWindow::speedChosen, this, &Game::openSpeed);
    connect(b, &BoardWindow::helpChosen, this, [this] { showHelp(1000); });
    connect(b, &BoardWindow::aboutChosen, this, &Game::openAbout);
    b->load(resumeRun);
    return b;
}

BoardWindow* Game::openBoard(int mode) {
    s_.SizeMode = static_cast<std::uint8_t>(mode);
    BoardWindow* b = boards_[mode] ? boards_[mode].data() : createBoard(mode, false);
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
    crater_.reset();
    if (BoardWindow* b = board()) b->showCounts();
}

void Game::graphRestart(const State&) {
    if (graph_) graph_->restart();
}

void Game::graphColumns(const State&, int first, int last) {
    if (graph_) graph_->drawColumns(first, last);
}

void Game::meteoStart(State&) {
    BoardWindow* b = board();
    if (meteor_ || !b) return;  // a strike's own impact steps never start another
    meteor_ = new MeteorWindow(s_, *this, *b, assets_, meteorTiming_);
    connect(meteor_, &MeteorWindow::finished, this, [this] {
        crater_ = meteor_->strike();
        crater_->Frame = 5;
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
    b->load(false);
}

void Game::setFileDialogs(WorldFileDialogs* dialogs) {
    dialogs_ = dialogs ? dialogs : &platformDialogs_;
}

void Game::openWorld(BoardWindow* b) {
    const QString path = dialogs_->fileToOpen(b);
    if (path.isEmpty()) return;
    if (const QString error = openWorldFile(path); !error.isEmpty()) refuse(b, error);
}

QString Game::openWorldFile(const QString& path) {
    auto saved = std::make_unique<SavedWorld>();
    if (QString error = readWorld(path, *saved); !error.isEmpty()) return error;
    showWorld(*saved);
    return {};
}

QString Game::readWorld(const QString& path, SavedWorld& saved) {
    if (QString error = WorldFiles::read(path, saved); !error.isEmpty()) return error;
    if (saved.strike.Frame >= 2 && saved.strike.Frame <= 4) {
        // pokosim ended its run inside a strike; the windows play a strike only from its start.
        return tr("「%1」は隕石の落下中に保存されたため、開けません。\n"
                  "pokosim --load で続けられます。")
            .arg(QDir::toNativeSeparators(path));
    }
    return {};
}

void Game::showWorld(const SavedWorld& saved) {
    cancelStrike();
    if (conditions_) conditions_->close();
    static_cast<WorldState&>(s_) = saved.world;
    crater_.reset();
    if (saved.strike.Frame == 5) crater_ = saved.strike;
    // Placement ends with the thirtieth turtle; a world placed fuller is ready to start.
    const BoardWindow::Run run = !saved.placing       ? BoardWindow::Run::Paused
                                 : s_.Population < 30 ? BoardWindow::Run::Placing
                                                      : BoardWindow::Run::Placed;
    if (BoardWindow* inUse = board()) inUse->showOpenedWorld(run);
    if (graph_) graph_->load();
}

QString Game::openFromCommandLine(const CommandLine& line) {
    auto saved = std::make_unique<SavedWorld>();
    if (QString error = readWorld(line.open, *saved); !error.isEmpty()) {
        // Started from a launcher, the player sees no terminal: the start screen says why.
        StartWindow* start = showStart();
        QTimer::singleShot(0, start, [this, start, error] { refuse(start, error); });
        return error;
    }
    BoardWindow* b = openBoard(line.board);
    showWorld(*saved);
    if (line.speed) b->setStepInterval(*line.speed * b->speedUnit());
    const bool startable =
        b->runState() == BoardWindow::Run::Placed || b->runState() == BoardWindow::Run::Paused;
    if (line.run && startable) b->command1Click();
    return {};
}

void Game::saveWorld(BoardWindow* b) {
    if (meteor_) {
        services_.beep();
        return;
    }
    const QString path = dialogs_->fileToSave(b, WorldFiles::proposedName(s_.DayCount));
    if (path.isEmpty()) return;
    if (meteor_) {  // a strike began while the dialog was open
        services_.beep();
        return;
    }
    auto saved = std::make_unique<SavedWorld>();
    saved->world = s_;
    // Until the run starts the world is still being placed: it opens for placing again.
    saved->placing = !b->runStarted();
    if (crater_) saved->strike = *crater_;
    if (const QString error = WorldFiles::write(path, *saved); !error.isEmpty()) refuse(b, error);
}

void Game::refuse(QWidget* over, const QString& message) {
    services_.showMessage(over, tr("ぽこぽこどん太"), message);
}

void Game::chooseSize(BoardWindow* from, int mode) {
    cancelStrike();
    from->suspend();
    s_.SizeMode = static_cast<std::uint8_t>(mode);
    if (mode == from->boardSize()) return;  // the board in use: the run just pauses
    // The other board takes over a started run, paused or not; otherwise it starts afresh.
    BoardWindow* to = createBoard(mode, from->runStarted());
    // The mini board steps at half the pace for the same speed setting.
    const int interval = from->stepInterval();
    to->setStepInterval(mode == BoardWindow::Mini ? interval * 2 : interval / 2);
    from->close();
}

void Game::boardClosed(BoardWindow* b) {
    if (boards_[s_.SizeMode] == b) cancelStrike();
    closeDialogs();
    const bool inUse = boards_[s_.SizeMode] == b;
    boards_[b->boardSize()] = nullptr;
    b->deleteLater();
    if (inUse) {
        if (help_) help_->close();
        emit finished();
    } else {
        boardShow();
    }
}

void Game::boardShow() {
    if (BoardWindow* b = board()) b->show();
}

// Choosing a window that is already open only brings it to the front: it is not loaded
// again, so unconfirmed changes in it stay.
template <typename Window>
bool Game::raiseIfOpen(Window* window) {
    if (!window) return false;
    window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

// A window the menus open once: it loads when it is created and is forgotten when it closes.
template <typename Window, typename Make>
void Game::openOnce(QPointer<Window>& slot, Make make) {
    if (raiseIfOpen(slot.data())) return;
    slot = make();
    slot->setAttribute(Qt::WA_DeleteOnClose);
    connect(slot, &Window::closed, this, [&slot] { slot = nullptr; });
    slot->load();
    slot->show();
}

void Game::openGraph() {
    s_.GraphDrawnTo = 0;
    openOnce(graph_, [this] { return new GraphWindow(s_, assets_); });
}

void Game::openConditions() {
    openOnce(conditions_, [this] { return new ConditionWindow(s_, assets_, services_); });
}

void Game::openSpeed() {
    // The speed acts on the board in use, whichever it is when the bar moves.
    openOnce(speed_, [this] { return new SpeedWindow([this]() -> StepPace* { return board(); }); });
}

void Game::openAbout() {
    if (raiseIfOpen(about_.data())) return;
    about_ = new AboutWindow(assets_);
    // The board takes no input while the box is open, however the box is closed.
    if (BoardWindow* b = board()) b->setEnabled(false);
    connect(about_, &AboutWindow::closed, this, [this] {
        about_ = nullptr;
        if (BoardWindow* b = board()) b->setEnabled(true);
    });
    about_->show();
    // The board it replaces as the window in use takes no input: the box must have the
    // keyboard, also where the window manager would leave it with the disabled board.
    about_->raise();
    about_->activateWindow();
}

void Game::showHelp(int context) {
    if (!help_) help_ = new HelpWindow(services_);
    help_->showTopic(context);
}

void Game::closeDialogs() {
    for (QWidget* w :
         {static_cast<QWidget*>(conditions_.data()), static_cast<QWidget*>(speed_.data()),
          static_cast<QWidget*>(graph_.data())}) {
        if (w) w->close();
    }
}

}  // namespace poko
