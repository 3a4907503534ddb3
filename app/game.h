// Wires the world to its windows: the board in use, the meteor, the graph and the dialogs.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

#include "app/commandline.h"
#include "app/worldfiles.h"
#include "board/boardwindow.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/conditionwindow.h"
#include "dialogs/helpwindow.h"
#include "dialogs/speedwindow.h"
#include "dialogs/startwindow.h"
#include "graph/graphwindow.h"
#include "meteor/meteorwindow.h"
#include "sim/host.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/services.h"

namespace poko {

class Game : public QObject, public Host {
    Q_OBJECT
  public:
    Game(State& state, const Assets& assets, Services& services = Services::desktop(),
         MeteorTiming meteorTiming = {});
    ~Game() override;

    State& state() { return s_; }
    // The start screen; its "Start" opens the standard board, its close box ends the program.
    StartWindow* showStart();
    // Opens the board of this size (the start screen opens the standard one).
    BoardWindow* openBoard(int mode);
    // The board SizeMode names, if it is open.
    BoardWindow* board() const { return boards_[s_.SizeMode]; }
    BoardWindow* board(int mode) const { return boards_[mode]; }

    // Host: what the world asks of the windows.
    void mtrDraw(State& s) override;
    void showCounts(const State& s) override;
    void graphRestart(const State& s) override;
    void graphColumns(const State& s, int first, int last) override;
    void meteoStart(State& s) override;

    // The strike in progress, if any.
    MeteorWindow* meteor() const { return meteor_; }
    // New game, a re-place, a size choice or closing the board stop a strike where it is:
    // its remaining frames must not step or blast a world the player has just replaced.
    void cancelStrike();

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
    // ﾌｧｲﾙ → 保存: writes the world to a file the player chooses; never while a strike plays.
    // The game goes on untouched.
    void saveWorld(BoardWindow* board);
    // Tests answer the file dialogs themselves; nullptr gives back the platform's.
    void setFileDialogs(WorldFileDialogs* dialogs);
    void openGraph();
    void openConditions();
    void openSpeed();
    void openAbout();
    void showHelp(int context);

    // The other windows, when open.
    StartWindow* startWindow() const { return start_; }
    GraphWindow* graph() const { return graph_; }
    ConditionWindow* conditions() const { return conditions_; }
    SpeedWindow* speed() const { return speed_; }
    AboutWindow* about() const { return about_; }
    HelpWindow* help() const { return help_; }
    void chooseSize(BoardWindow* board, int mode);

  signals:
    // The last board closed: the program ends.
    void finished();

  private:
    BoardWindow* createBoard(int mode, bool resumeRun);
    // Reads a saved world the windows can take over, or says why not.
    QString readWorld(const QString& path, SavedWorld& saved);
    // Replaces the world with a saved one and shows it on the board in use, time stopped.
    void showWorld(const SavedWorld& saved);
    void boardClosed(BoardWindow* board);
    void closeDialogs();
    // Tells the player why a file could not be opened or saved.
    void refuse(QWidget* over, const QString& message);
    template <typename Window>
    bool raiseIfOpen(Window* window);
    template <typename Window, typename Make>
    void openOnce(QPointer<Window>& slot, Make make);
    void boardShow();

    State& s_;
    const Assets& assets_;
    Services& services_;
    MeteorTiming meteorTiming_;
    PlatformWorldFileDialogs platformDialogs_;
    WorldFileDialogs* dialogs_ = &platformDialogs_;
    // The crater of a strike that ended after the last census: a save records it, so that
    // the stale counts and the crater's grass are read back as what they are.
    std::optional<Strike> crater_;
    std::array<QPointer<BoardWindow>, 2> boards_;
    QPointer<MeteorWindow> meteor_;
    QPointer<StartWindow> start_;
    QPointer<GraphWindow> graph_;
    QPointer<ConditionWindow> conditions_;
    QPointer<SpeedWindow> speed_;
    QPointer<AboutWindow> about_;
    QPointer<HelpWindow> help_;
};

}  // namespace poko
