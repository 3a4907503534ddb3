// The one place that knows every window: board switching, New game, closing.
#include "app/game.h"

#include <QTimer>
#include <memory>

#include "ui/services.h"

namespace poko {

Game::Game(const Assets& assets, Services& services, StrikeTiming strikeTiming)
    : assets_(assets), services_(services), session_(*this, strikeTiming) {
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &Game::tick);
    elapsed_.start();
}

Game::~Game() {
    for (auto& b : boards_) delete b.data();
    delete start_.data();
    delete graph_.data();
    delete conditions_.data();
    delete speed_.data();
    delete timeline_.data();
    delete about_.data();
    delete help_.data();
    delete meteor_.data();
}

StartWindow* Game::showStart() {
    start_ = new StartWindow(assets_);
    start_->setAttribute(Qt::WA_DeleteOnClose);
    connect(start_, &StartWindow::startChosen, this, [this] { openBoard(BoardSize::Standard); });
    connect(start_, &StartWindow::helpChosen, this, &Game::showHelp);
    connect(start_, &StartWindow::closedByUser, this, &Game::finished);
    start_->show();
    return start_;
}

BoardWindow* Game::createBoard(BoardSize size, bool resumeRun) {
    auto* b = new BoardWindow(size, session_, face_, assets_, services_);
    face_.boardOpened();
    boards_[index(size)] = b;
    connect(b, &BoardWindow::newGameChosen, this, [this, b] { newGame(b); });
    connect(b, &BoardWindow::openChosen, this, [this, b] { openWorld(b); });
    connect(b, &BoardWindow::saveChosen, this, [this, b] { saveWorld(b); });
    connect(b, &BoardWindow::recordChosen, this, [this, b] { recordField(b); });
    connect(b, &BoardWindow::sizeChosen, this,
            [this, b](int size) { chooseSize(b, static_cast<BoardSize>(size)); });
    connect(b, &BoardWindow::closed, this, [this, b] { boardClosed(b); });
    connect(b, &BoardWindow::graphChosen, this, &Game::openGraph);
    connect(b, &BoardWindow::timelineChosen, this, &Game::openTimeline);
    connect(b, &BoardWindow::conditionsChosen, this, &Game::openConditions);
    connect(b, &BoardWindow::speedChosen, this, &Game::openSpeed);
    connect(b, &BoardWindow::helpChosen, this, [this] { showHelp(1000); });
    connect(b, &BoardWindow::aboutChosen, this, &Game::openAbout);
    b->load(resumeRun);
    return b;
}

BoardWindow* Game::openBoard(BoardSize size) {
    BoardWindow* b = boards_[index(size)];
    if (!b) {
        session_.openBoard(size);
        b = createBoard(size, false);
    }
    b->show();
    return b;
}

void Game::tick() {
    const std::int64_t elapsedUs = elapsed_.nsecsElapsed() / 1000;
    elapsed_.restart();
    arm(session_.timer(elapsedUs));
    // The past has the days just passed only once their step is over.
    showTimeline();
}

void Game::arm(std::optional<std::int64_t> wantedUs) {
    if (!wantedUs) {
        clock_.stop();
        return;
    }
    // The meteor's flight keeps to its pauses; a day may take the timer's usual slack.
    clock_.setTimerType(session_.striking() ? Qt::PreciseTimer : Qt::CoarseTimer);
    clock_.start(static_cast<int>(*wantedUs / 1000));
}

void Game::timingChanged() {
    elapsed_.restart();
    arm(session_.wanted());
}

void Game::drawField(WorldState& world) {
    if (BoardWindow* b = board()) {
        b->mtrDraw();
        // An impact step is recorded once its impact picture is drawn.
        if (const std::optional<int> shown = face_.frameAfterDay()) recordFrame(*shown);
    } else {
        clearDoneBits(world);  // no board to draw on; the next step still needs the bits clear
    }
}

void Game::showCounts(const WorldState&) {
    if (BoardWindow* b = board()) b->showCounts();
}

void Game::graphRestart(const WorldState&) {
    if (graph_) graph_->restart();
}

void Game::graphColumns(const WorldState&, int first, int last) {
    if (graph_) graph_->drawColumns(first, last);
}

void Game::runChanged(RunState from, RunState to) {
    if (BoardWindow* b = board()) b->showRun(from, to);
    showTimeline();
}

void Game::reloadBoard() {
    if (BoardWindow* b = board()) {
        b->clearField();
        b->load(false);
    }
}

void Game::strikeAimed(const Strike&) {
    BoardWindow* b = board();
    if (!b) return;
    meteor_ = new MeteorWindow(session_, face_, *b);
    meteor_->aimed();
}

void Game::strikeMoved(std::size_t move) {
    if (meteor_) meteor_->moved(move);
}

void Game::strikeImpactComing(int frame) {
    if (meteor_) meteor_->impactComing(frame);
}

void Game::strikeImpact(int frame) {
    if (meteor_) meteor_->impact(frame);
    recordFrame(face_.frameAfterImpact());
}

void Game::strikeEnded(bool cancelled) {
    if (!meteor_) return;
    MeteorWindow* ended = meteor_;
    meteor_ = nullptr;
    ended->ended(cancelled);
    ended->deleteLater();
}

void Game::newGame(BoardWindow* b) {
    session_.cancelStrike();
    closeDialogs();
    session_.newGame();
    b->clearField();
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
    if (QString error = WorldFiles::read(path, *saved); !error.isEmpty()) return error;
    showWorld(*saved);
    return {};
}

void Game::showWorld(const SavedWorld& saved) {
    // Closed first: it would otherwise show the conditions of the world being replaced.
    if (conditions_) conditions_->close();
    session_.open(saved);
    showReplacedWorld();
}

void Game::showReplacedWorld() {
    if (BoardWindow* inUse = board()) inUse->showOpenedWorld();
    if (graph_) graph_->load();
    showTimeline();
}

void Game::goToDay(std::int64_t index) {
    if (!session_.canGoBack()) {
        showTimeline();  // the bar back on the day shown
        return;
    }
    // Closed first, as for an opened world: it would show the conditions of another day.
    if (conditions_) conditions_->close();
    session_.goTo(index);
    showReplacedWorld();
}

void Game::showTimeline() {
    if (timeline_) timeline_->load();
}

QString Game::openFromCommandLine(const CommandLine& line) {
    auto saved = std::make_unique<SavedWorld>();
    if (QString error = WorldFiles::read(line.open, *saved); !error.isEmpty()) {
        // Started from a launcher, the player sees no terminal: the start screen says why.
        StartWindow* start = showStart();
        QTimer::singleShot(0, start, [this, start, error] { refuse(start, error); });
        return error;
    }
    openBoard(static_cast<BoardSize>(line.board));
    showWorld(*saved);
    if (line.speed) setSpeed(session_, *line.speed);
    const bool startable = session_.run() == RunState::Placed || session_.run() == RunState::Paused;
    if (line.run && startable) session_.pressButton();
    return {};
}

void Game::saveWorld(BoardWindow* b) {
    if (!face_.board().saveAllowed) {
        services_.beep();
        return;
    }
    // The world is taken as the dialog opens: its name says that day, and time may run on
    // while the player chooses.
    const std::optional<SavedWorld> saved = session_.saved();
    if (!saved) {
        services_.beep();
        return;
    }
    const QString path = dialogs_->fileToSave(b, WorldFiles::proposedName(saved->world.DayCount));
    if (path.isEmpty()) return;
    if (const QString error = WorldFiles::write(path, *saved); !error.isEmpty()) refuse(b, error);
}

void Game::recordField(BoardWindow* b) {
    if (recording_.active()) {
        endRecording(b);
        return;
    }
    // The frames start with the day the dialog opens on, as its name says: those of the days
    // that pass while the player chooses are kept until the file is known.
    const QSize size = b->fieldSize();
    recording_.begin(size.width(), size.height());
    recorded_ = b;
    face_.setRecording(true);
    const QString path =
        dialogs_->fileToRecord(b, FieldRecording::proposedName(session_.world().DayCount));
    // The board may have closed while the dialog was open, and its recording with it.
    if (path.isEmpty() || recorded_ != b || boards_[index(b->boardSize())] != b) {
        recording_.cancel();
        face_.setRecording(false);
        recorded_ = nullptr;
        return;
    }
    if (const QString error = recording_.writeTo(path); !error.isEmpty()) {
        face_.setRecording(false);
        recorded_ = nullptr;
        refuse(b, error);
        return;
    }
    b->showRecording(face_.recording());
}

void Game::recordFrame(int milliseconds) {
    BoardWindow* b = board();
    if (!recording_.active() || !b || b != recorded_) return;
    if (const QString error = recording_.add(b->fieldPixels(), milliseconds); !error.isEmpty()) {
        face_.setRecording(false);
        b->showRecording(face_.recording());
        recorded_ = nullptr;
        // Told once the step is over: the day finishes as it would without a recording.
        tellLater(b, error);
    }
}

void Game::endRecording(QWidget* over) {
    if (!recording_.active()) return;
    face_.setRecording(false);
    if (recorded_) recorded_->showRecording(face_.recording());
    recorded_ = nullptr;
    if (const QString error = recording_.stop(); !error.isEmpty()) tellLater(over, error);
}

void Game::tellLater(QWidget* over, const QString& message) {
    QPointer<QWidget> parent = over;
    QTimer::singleShot(0, this, [this, parent, message] { refuse(parent, message); });
}

void Game::refuse(QWidget* over, const QString& message) {
    services_.showMessage(over, tr("ぽこぽこどん太"), message);
}

void Game::chooseSize(BoardWindow* from, BoardSize size) {
    const bool started = session_.runStarted();
    session_.chooseSize(size);
    if (size == from->boardSize()) return;  // the board in use holds the run
    // The other board takes over a started run, paused or not; otherwise it starts afresh.
    createBoard(size, started);
    from->close();
}

void Game::boardClosed(BoardWindow* b) {
    const bool inUse = boards_[index(session_.board())] == b;
    // The recording is of this board's field: it ends with it, its file whole.
    if (b == recorded_) endRecording(board() != b ? board() : nullptr);
    if (inUse) session_.cancelStrike();
    closeDialogs();
    boards_[index(b->boardSize())] = nullptr;
    b->deleteLater();
    if (inUse) {
        clock_.stop();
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
    connect(slot, &Window::closed, this, [this, &slot] {
        slot = nullptr;
        giveBoardTheKeyboard();
    });
    slot->load();
    slot->show();
}

void Game::openGraph() {
    openOnce(graph_, [this] {
        return new GraphWindow(session_.world(), session_.trend(), session_.dropped(), assets_);
    });
}

void Game::openTimeline() {
    openOnce(timeline_, [this] {
        auto* w = new TimelineWindow(face_);
        connect(w, &TimelineWindow::dayChosen, this, &Game::goToDay);
        // ここから続ける is the run button's Start.
        connect(w, &TimelineWindow::playOnChosen, this, [this] {
            if (BoardWindow* b = board()) b->command1Click();
        });
        return w;
    });
}

void Game::openConditions() {
    openOnce(conditions_, [this] {
        return new ConditionWindow(
            session_.world(),
            [this](const Conditions& c) {
                session_.setConditions(c);
                showTimeline();
            },
            assets_, services_);
    });
}

void Game::openSpeed() {
    // The speed acts on the board in use, whichever it is when the bar moves.
    openOnce(speed_, [this] {
        return new SpeedWindow([this]() -> StepPace* { return board() ? &session_ : nullptr; });
    });
}

void Game::openAbout() {
    if (raiseIfOpen(about_.data())) return;
    about_ = new AboutWindow(assets_);
    // The board takes no input while the box is open, however the box is closed; the control
    // that had the keyboard has it again afterwards.
    QPointer<QWidget> had;
    if (BoardWindow* b = board()) {
        had = b->focusWidget();
        b->setEnabled(false);
    }
    connect(about_, &AboutWindow::closed, this, [this, had] {
        about_ = nullptr;
        if (BoardWindow* b = board()) {
            b->setEnabled(true);
            if (had && had->window() == b) had->setFocus(Qt::OtherFocusReason);
        }
        giveBoardTheKeyboard();
    });
    about_->show();
    // The board it replaces as the window in use takes no input: the box must have the
    // keyboard, also where the window manager would leave it with the disabled board.
    about_->raise();
    about_->activateWindow();
}

void Game::showHelp(int context) {
    if (!help_) {
        help_ = new HelpWindow(services_);
        connect(help_, &HelpWindow::closed, this, &Game::giveBoardTheKeyboard);
    }
    help_->showTopic(context);
}

// A tool window closed: the board takes the keyboard back, on the control that had it, else
// on the field.
void Game::giveBoardTheKeyboard() {
    BoardWindow* b = board();
    if (!b || !b->isVisible()) return;
    QWidget* had = b->focusWidget();
    if (!had || had == b || !had->isEnabled() || !had->isVisible())
        b->controls().field->setFocus(Qt::OtherFocusReason);
    b->raise();
    b->activateWindow();
}

void Game::closeDialogs() {
    for (QWidget* w :
         {static_cast<QWidget*>(conditions_.data()), static_cast<QWidget*>(speed_.data()),
          static_cast<QWidget*>(timeline_.data()), static_cast<QWidget*>(graph_.data())}) {
        if (w) w->close();
    }
}

}  // namespace poko
