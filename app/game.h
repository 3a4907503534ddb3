// Wires the world to its windows: the board in use, the meteor, the graph and the dialogs.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>

#include "app/commandline.h"
#include "app/fieldrecording.h"
#include "app/worldfiles.h"
#include "board/boardwindow.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/conditionwindow.h"
#include "dialogs/helpwindow.h"
#include "dialogs/speedwindow.h"
#include "dialogs/startwindow.h"
#include "dialogs/timelinewindow.h"
#include "graph/graphwindow.h"
#include "meteor/meteorwindow.h"
#include "play/facemodel.h"
#include "play/session.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/services.h"

namespace poko {

// The Qt face of one session: it makes and closes the windows, shows in them what the session
// reports and the face model derives, and runs the timer the session asks for.
class Game : public QObject, public SessionFace {
    Q_OBJECT
  public:
    explicit Game(const Assets& assets, Services& services = Services::desktop(),
                  StrikeTiming strikeTiming = {});
    ~Game() override;

    Session& session() { return session_; }
    const FaceModel& face() const { return face_; }
    WorldState& world() { return session_.world(); }
    // The start screen; its "Start" opens the standard board, its close box ends the program.
    StartWindow* showStart();
    // Opens the board of this size (the start screen opens the standard one).
    BoardWindow* openBoard(BoardSize size);
    // The board in use, if it is open.
    BoardWindow* board() const { return boards_[index(session_.board())]; }
    BoardWindow* board(BoardSize size) const { return boards_[index(size)]; }

    // The timer: whether the session waits for it, and its call, as the timer makes it.
    bool ticking() const { return clock_.isActive(); }
    void tick();

    // SessionFace: what the session asks of the windows.
    void drawField(WorldState& world) override;
    void showCounts(const WorldState& world) override;
    void graphRestart(const WorldState& world) override;
    void graphColumns(const WorldState& world, int first, int last) override;
    void runChanged(RunState from, RunState to) override;
    void reloadBoard() override;
    void strikeAimed(const Strike& strike) override;
    void strikeMoved(std::size_t move) override;
    void strikeImpactComing(int frame) override;
    void strikeImpact(int frame) override;
    void strikeEnded(bool cancelled) override;
    void timingChanged() override;

    // The strike in progress, if any.
    MeteorWindow* meteor() const { return meteor_; }

    void newGame(BoardWindow* board);
    // ﾌｧｲﾙ → 開く: replaces the world with one from a file the player chooses, or tells why
    // the file cannot be opened and leaves the game as it was.
    void openWorld(BoardWindow* board);
    // Opens the world saved in the file on the board in use, as 開く does; returns an empty
    // string, or why the file cannot be opened (the game is then left as it was).
    QString openWorldFile(const QString& path);
    // --open and what goes with it: opens the board the line names with the saved world, sets
    // its speed and starts time if asked. Returns an empty string, or why the file cannot be
    // opened: the start screen is then shown, with a message box over it that says why.
    QString openFromCommandLine(const CommandLine& line);
    // ﾌｧｲﾙ → 保存: writes the world as it stood when the dialog opened (the day its proposed
    // name says) to a file the player chooses; never while a strike plays. The game goes on
    // untouched.
    void saveWorld(BoardWindow* board);
    // ﾌｧｲﾙ → 録画: starts recording the field of the board in use into a GIF file the player
    // chooses, or ends the recording. The recording starts on the day the dialog opens (the day
    // its proposed name says). Frames are the board's field after each day's step, and
    // after each impact frame of a strike instead of its day (the meteor's flight is not
    // recorded): a headless run's frames, one for one. The recording ends when its board
    // closes. A failure to write ends it and tells the player; the game goes on.
    void recordField(BoardWindow* board);
    bool recording() const { return recording_.active(); }
    // Tests answer the file dialogs themselves; nullptr gives back the platform's.
    void setFileDialogs(WorldFileDialogs* dialogs);
    void openGraph();
    // 表示 → タイムライン: the days of the run's past, to go back to one and play on from it.
    void openTimeline();
    void openConditions();
    void openSpeed();
    void openAbout();
    void showHelp(int context);

    // The other windows, when open.
    StartWindow* startWindow() const { return start_; }
    GraphWindow* graph() const { return graph_; }
    ConditionWindow* conditions() const { return conditions_; }
    SpeedWindow* speed() const { return speed_; }
    TimelineWindow* timeline() const { return timeline_; }
    AboutWindow* about() const { return about_; }
    HelpWindow* help() const { return help_; }
    void chooseSize(BoardWindow* board, BoardSize size);
    // The world put back as it was on day `index` of the past, time stopped, and shown as an
    // opened world is: field, counts, graph.
    void goToDay(std::int64_t index);

  signals:
    // The last board closed: the program ends.
    void finished();

  private:
    static std::size_t index(BoardSize size) { return static_cast<std::size_t>(size); }
    BoardWindow* createBoard(BoardSize size, bool resumeRun);
    // Replaces the world with a saved one and shows it on the board in use, time stopped.
    void showWorld(const SavedWorld& saved);
    // The board and the graph show the world the session now holds, as after opening it.
    void showReplacedWorld();
    // The timeline window, if open, shows the past as it now stands.
    void showTimeline();
    void boardClosed(BoardWindow* board);
    void closeDialogs();
    // Tells the player why a file could not be opened or saved.
    void refuse(QWidget* over, const QString& message);
    template <typename Window>
    bool raiseIfOpen(Window* window);
    // A tool window closed: the board takes the keyboard back.
    void giveBoardTheKeyboard();
    template <typename Window, typename Make>
    void openOnce(QPointer<Window>& slot, Make make);
    void boardShow();
    // The field of the recorded board as the frame just drawn, shown for `milliseconds`.
    void recordFrame(int milliseconds);
    // Ends the recording; tells the player over `over` what went wrong, if anything did.
    void endRecording(QWidget* over);
    void tellLater(QWidget* over, const QString& message);
    // Starts the timer over for when the session wants it, or stops it.
    void arm(std::optional<std::int64_t> wantedUs);

    const Assets& assets_;
    Services& services_;
    Session session_;
    FaceModel face_{session_};
    // One wake-up for each tick: a single-shot timer for when the session wants it; the time
    // since it was started goes to the session, which keeps the due times.
    QTimer clock_;
    QElapsedTimer elapsed_;
    PlatformWorldFileDialogs platformDialogs_;
    WorldFileDialogs* dialogs_ = &platformDialogs_;
    std::array<QPointer<BoardWindow>, 2> boards_;
    FieldRecording recording_;
    QPointer<BoardWindow> recorded_;
    QPointer<MeteorWindow> meteor_;
    QPointer<StartWindow> start_;
    QPointer<GraphWindow> graph_;
    QPointer<ConditionWindow> conditions_;
    QPointer<SpeedWindow> speed_;
    QPointer<TimelineWindow> timeline_;
    QPointer<AboutWindow> about_;
    QPointer<HelpWindow> help_;
};

}  // namespace poko
