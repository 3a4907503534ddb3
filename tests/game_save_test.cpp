// Saving and opening worlds in the game: exact continuation to and from pokosim, across the
// two boards, and every refusal leaving the game as it was.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/worldfiles.h"
#include "tests/file_game_fixture.h"
#include "ui/language.h"

namespace poko::test {
namespace {

class GameSaveTest : public FileGameTest {
  protected:
    GameSaveTest() : FileGameTest("game_save") {}
    void saveAs(const char* name) {
        dialogs.saveName = path(name);
        trigger("mnuFileSave");
    }
    void openFile(const QString& file) {
        dialogs.openName = file;
        trigger("mnuFileOpen");
    }
    // Starts the run, steps it until at least `days` more days have passed, and stops it.
    // Returns the days that passed (the board's own timer may add one).
    int runDays(int days) {
        const int from = s.DayCount;
        clickButton();
        EXPECT_EQ(button()->text(), QStringLiteral("Stop"));
        while (s.DayCount - from < days) game->tick();
        clickButton();
        return s.DayCount - from;
    }
    int pokosim(const std::string& args) {
        return std::system((std::string(POKOSIM_PATH) + " " + args + " >/dev/null").c_str());
    }
    std::string bytes(const char* name) const { return slurp(dir / name); }
};

TEST_F(GameSaveTest, AGameSavedGoesOnInPokosimExactly) {
    open(0);
    placeThirty();
    runDays(60);
    const std::string before = encodeWorld(SavedWorld{s, false, {}});
    saveAs("game.poko");
    ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_TRUE(encodeWorld(SavedWorld{s, false, {}}) == before) << "saving changed the game";

    const int more = runDays(40);
    saveAs("later.poko");
    ASSERT_EQ(pokosim("--load " + (dir / "game.poko").string() + " --days " + std::to_string(more) +
                      " --save " + (dir / "pokosim.poko").string()),
              0);
    EXPECT_TRUE(bytes("later.poko") == bytes("pokosim.poko"));
}

TEST_F(GameSaveTest, APokosimWorldOpensOnEitherBoardAndGoesOnTheSame) {
    const std::string saved = (dir / "day300.poko").string();
    ASSERT_EQ(pokosim("--seed 5 --meteor off --days 300 --save " + saved), 0);
    // Opened on the standard board, saved there, then opened on the mini board of a new game.
    BoardWindow* standard = open(0);
    placeThirty();
    runDays(5);  // a run under way is replaced
    openFile(path("day300.poko"));
    ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_EQ(s.DayCount, 300);
    EXPECT_EQ(standard->controls().dayCount->text(), QStringLiteral("300"));
    EXPECT_EQ(standard->controls().totalCount->text(), QString::number(s.Population));
    EXPECT_EQ(button()->text(), QStringLiteral("Start")) << "ready to resume";
    EXPECT_EQ(run(), RunState::Paused);
    EXPECT_FALSE(game->ticking());
    const int first = runDays(20);
    saveAs("standard.poko");

    Game second(Assets::get(), services);
    WorldState* other = &second.world();
    second.setFileDialogs(&dialogs);
    BoardWindow* mini = second.openBoard(BoardSize::Mini);
    dialogs.openName = path("standard.poko");
    mini->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
    ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    QTest::mouseClick(mini->controls().runButton, Qt::LeftButton);
    const int from = other->DayCount;
    while (other->DayCount - from < 30) second.tick();
    QTest::mouseClick(mini->controls().runButton, Qt::LeftButton);
    const int second_days = other->DayCount - from;
    dialogs.saveName = path("mini.poko");
    mini->findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();

    ASSERT_EQ(pokosim("--load " + saved + " --days " + std::to_string(first + second_days) +
                      " --save " + (dir / "pokosim.poko").string()),
              0);
    EXPECT_TRUE(bytes("mini.poko") == bytes("pokosim.poko"));
}

// pokopoko --open FILE [--mini] [--speed N] [--run], as main hands it to a game just made.
TEST_F(GameSaveTest, TheCommandLineOpensAWorldOnItsBoardAtItsSpeedAndRunsIt) {
    ASSERT_EQ(pokosim("--seed 5 --meteor off --days 300 --save " + (dir / "day300.poko").string()),
              0);
    const struct {
        const char* file;
        int board;
        std::optional<int> speed;
        bool run;
        int interval;  // the board's step interval, ms
        RunState state;
        bool opens;
    } cases[] = {
        {"day300.poko", 1, 1, true, 200, RunState::Running, true},
        {"day300.poko", 0, 3, true, 300, RunState::Running, true},
        {"day300.poko", 0, std::nullopt, false, 500, RunState::Paused, true},
        {"missing.poko", 0, 1, true, 500, RunState::Placing, false},
        {"missing.poko", 1, std::nullopt, false, 1000, RunState::Placing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" board ") + std::to_string(c.board));
        Game fresh(Assets::get(), services);
        WorldState* world = &fresh.world();
        CommandLine line;
        line.open = path(c.file);
        line.board = c.board;
        line.speed = c.speed;
        line.run = c.run;
        services.messages.clear();
        const QString error = fresh.openFromCommandLine(line);
        EXPECT_EQ(error.isEmpty(), c.opens) << error.toStdString();
        if (!c.opens) {
            // No board: the start screen, and over it a message that says why.
            EXPECT_EQ(fresh.board(), nullptr);
            ASSERT_NE(fresh.startWindow(), nullptr);
            EXPECT_TRUE(fresh.startWindow()->isVisible());
            EXPECT_TRUE(spinUntil([&] { return !services.messages.isEmpty(); }));
            ASSERT_EQ(services.messages.size(), 1);
            EXPECT_EQ(services.messages[0], error);
            EXPECT_TRUE(error.contains(line.open)) << error.toStdString();
            continue;
        }
        BoardWindow* b = fresh.board();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->boardSize(), static_cast<BoardSize>(c.board));
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(world->DayCount, c.opens ? 300 : 0);
        EXPECT_EQ(fresh.session().run(), c.state);
        EXPECT_EQ(fresh.ticking(), c.state == RunState::Running);
        EXPECT_EQ(fresh.session().stepInterval(), c.interval);
        if (c.state == RunState::Running) {
            fresh.tick();
            EXPECT_EQ(world->DayCount, 301);
        }
    }
}

TEST_F(GameSaveTest, ASaveDuringPlacementOpensForMorePlacing) {
    open(0);
    for (int i = 0; i < 4; ++i) press(3 + i, 5);
    saveAs("placing.poko");
    auto saved = std::make_unique<SavedWorld>();
    ASSERT_TRUE(readWorldFile((dir / "placing.poko").string(), *saved).ok());
    EXPECT_TRUE(saved->placing);
    EXPECT_EQ(saved->world.Population, 4);

    placeThirty();
    saveAs("placed.poko");
    runDays(3);
    openFile(path("placing.poko"));
    EXPECT_EQ(run(), RunState::Placing);
    EXPECT_EQ(button()->text(), QStringLiteral("再配置"));
    EXPECT_EQ(s.DayCount, 0);
    EXPECT_EQ(s.Population, 4);
    press(20, 20);
    EXPECT_EQ(s.Population, 5) << "placing goes on";

    // Placed in full but never started: it waits for Start.
    openFile(path("placed.poko"));
    ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_EQ(run(), RunState::Placed);
    EXPECT_EQ(s.Population, 30);
    clickButton();
    EXPECT_EQ(run(), RunState::Running);
}

// A placement saved and opened again must look and go on exactly as the one made by hand:
// a white field (the grass shows only once time runs), sprites and dots as a press draws them.
TEST_F(GameSaveTest, AnOpenedPlacementIsTheSamePictureAsTheOnePlacedByHand) {
    const struct {
        int mode;
        int turtles;  // 30: placed in full, waiting for Start
    } cases[] = {{0, 5}, {1, 5}, {0, 30}, {1, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.mode) + ", " + std::to_string(c.turtles));
        game = std::make_unique<Game>(Assets::get(), services, StrikeTiming{0.0, 100});
        game->setFileDialogs(&dialogs);
        open(c.mode);
        if (c.turtles == 30) {
            placeThirty();
        } else {
            // Every kind, with the grass of the field differing from cell to cell.
            for (int i = 0; i < c.turtles; ++i) {
                clickKind(1 + i % 3);
                press(3 + 5 * i, 4 + 4 * i);
            }
        }
        moveTo(1, 1);  // the highlight stands on a free cell when the file is saved
        saveAs("placing.poko");
        ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();

        Game second(Assets::get(), services, StrikeTiming{0.0, 100});
        WorldState* world = &second.world();
        second.setFileDialogs(&dialogs);
        BoardWindow* opened = second.openBoard(static_cast<BoardSize>(c.mode));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        dialogs.openName = path("placing.poko");
        opened->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
        Surface* theirs = opened->controls().field;
        // The hand's highlight goes as the mouse leaves the field, to save from the menu.
        board()->mouseOutsideMatrix();
        EXPECT_TRUE(theirs->image() == matrix()->image()) << "as opened";
        EXPECT_EQ(theirs->pixelAt(0, 0), rgb(255, 255, 255)) << "the field is white";

        if (c.turtles == 30) {
            // Time starts on both and the first day draws the grass on both alike.
            clickButton();
            QTest::mouseClick(opened->controls().runButton, Qt::LeftButton);
            game->tick();
            second.tick();
            EXPECT_NE(theirs->pixelAt(0, 0), rgb(255, 255, 255)) << "grass after a day";
        } else {
            // One more turtle of the same kind on the same cell, the mouse coming the same way
            // (the two windows lie one over the other: the board's own handlers take the mouse).
            for (BoardWindow* b : {board(), opened}) {
                b->chooseKind(1);
                const int cell = b->cell();
                b->matrixMove(QPoint(19 * cell + 1, 12 * cell + 1));
                b->matrixMove(QPoint(20 * cell + 1, 12 * cell + 1));
                b->matrixPress(QPoint(20 * cell + 1, 12 * cell + 1));
            }
            EXPECT_EQ(world->Population, c.turtles + 1);
        }
        EXPECT_TRUE(theirs->image() == matrix()->image()) << "after going on";
        game.reset();
    }
}

// The other board loads during placement and empties the field without a census: the counts
// are the last census's until a turtle is placed, and a save then still opens.
TEST_F(GameSaveTest, ASaveAfterASizeSwitchDuringPlacementOpens) {
    open(0);
    for (int i = 0; i < 5; ++i) press(3 + i, 5);
    trigger("mnuSizeItem1");
    ASSERT_EQ(board()->boardSize(), BoardSize::Mini);
    ASSERT_EQ(s.Population, 5) << "no census since the field was emptied";
    saveAs("switched.poko");
    openFile(path("switched.poko"));
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_EQ(run(), RunState::Placing);
    press(10, 10);
    EXPECT_EQ(s.Population, 1);
}

TEST_F(GameSaveTest, AnOpenedRunIsTakenOverByTheOtherBoard) {
    const std::string saved = (dir / "day300.poko").string();
    ASSERT_EQ(pokosim("--seed 5 --meteor off --days 300 --save " + saved), 0);
    open(0);
    openFile(path("day300.poko"));
    ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    const int population = s.Population;
    ASSERT_GT(population, 0);
    // A run not yet resumed is still a run: the mini board carries it on, not a new placement.
    trigger("mnuSizeItem1");
    ASSERT_EQ(board()->boardSize(), BoardSize::Mini);
    EXPECT_EQ(run(), RunState::Running);
    EXPECT_EQ(s.DayCount, 300);
    EXPECT_EQ(s.Population, population);
}

TEST_F(GameSaveTest, AnOpenGraphShowsTheLoadedHistory) {
    const std::string saved = (dir / "day900.poko").string();
    ASSERT_EQ(pokosim("--seed 8 --days 900 --save " + saved), 0);
    open(0);
    trigger("mnuGragh");
    ASSERT_NE(game->graph(), nullptr);
    openFile(path("day900.poko"));
    ASSERT_NE(game->graph(), nullptr) << "the graph stays open";
    EXPECT_TRUE(game->session().trend().fed());
    EXPECT_EQ(game->graph()->findChild<QLabel*>(QStringLiteral("lblScale_1"))->text(),
              QString::number(s.GraphOrigin));
    EXPECT_EQ(s.GraphOrigin, 550);
}

TEST_F(GameSaveTest, RefusedFilesLeaveTheGameAsItWas) {
    open(0);
    placeThirty();
    runDays(10);
    std::ofstream(dir / "text.poko") << "3 4 1\n";
    ASSERT_EQ(pokosim("--seed 2 --days 10 --save " + (dir / "good.poko").string()), 0);
    std::string damaged = bytes("good.poko");
    damaged.resize(damaged.size() / 2);
    std::ofstream(dir / "short.poko", std::ios::binary) << damaged;
    const std::string before = encodeWorld(SavedWorld{s, false, {}});

    const struct {
        QString file;
        const char* reason;
    } cases[] = {
        // In the language of the windows, with the numbers grouped as it writes them.
        {path("text.poko"), "保存したワールドのファイルではありません。"},
        {path("short.poko"), "（11,576 バイトのうち 5,788 バイト）"},
        {path("missing.poko"), "開けません: ファイルかフォルダがありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        services.messages.clear();
        openFile(c.file);
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_TRUE(services.messages[0].contains(c.file)) << services.messages[0].toStdString();
        EXPECT_TRUE(services.messages[0].contains(QString::fromUtf8(c.reason)))
            << services.messages[0].toStdString();
        EXPECT_TRUE(encodeWorld(SavedWorld{s, false, {}}) == before);
        EXPECT_EQ(button()->text(), QStringLiteral("Start"));
    }

    services.messages.clear();
    dialogs.saveName = path("no/such/folder/w.poko");
    trigger("mnuFileSave");
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].contains(dialogs.saveName));
    EXPECT_TRUE(services.messages[0].contains(QStringLiteral("ファイルかフォルダがありません")))
        << services.messages[0].toStdString();

    // Cancelling either dialog does nothing at all.
    services.messages.clear();
    dialogs.openName.clear();
    dialogs.saveName.clear();
    trigger("mnuFileOpen");
    trigger("mnuFileSave");
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_TRUE(encodeWorld(SavedWorld{s, false, {}}) == before);
}

TEST_F(GameSaveTest, ASaveHoldsTheDayItsNameSaysWhileTimeRunsBehindTheDialog) {
    const std::string day300 = (dir / "day300.poko").string();
    ASSERT_EQ(pokosim("--seed 5 --meteor off --days 300 --save " + day300), 0);
    open(0);
    // Days that pass while the player chooses the file.
    for (const int passing : {0, 1, 25}) {
        SCOPED_TRACE(passing);
        openFile(path("day300.poko"));
        ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
        clickButton();
        dialogs.whileOpen = [&] {
            while (s.DayCount < 300 + passing) game->tick();
        };
        saveAs("saved.poko");
        dialogs.whileOpen = nullptr;
        clickButton();
        ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
        EXPECT_EQ(s.DayCount, 300 + passing);
        EXPECT_EQ(dialogs.proposed, QStringLiteral("300日目.poko"));
        EXPECT_TRUE(bytes("saved.poko") == bytes("day300.poko")) << "the world of day 300";
    }
}

// Worlds pokosim saved inside a strike (its run ended there) open on either board, play the
// rest of the strike from where it stood when time starts, and go on as pokosim goes on.
TEST_F(GameSaveTest, AWorldSavedInsideAStrikePlaysTheRestOfItAndGoesOnAsPokosim) {
    // The meteor draw of day 323 starts a strike: frame 2 after it, 3 and 4 after its impacts.
    const struct {
        int days;
        int frame;
        BoardSize board;
    } cases[] = {
        {323, 2, BoardSize::Standard}, {324, 3, BoardSize::Standard}, {325, 4, BoardSize::Standard},
        {323, 2, BoardSize::Mini},     {324, 3, BoardSize::Mini},     {325, 4, BoardSize::Mini},
    };
    const int until = 340;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " board " << int(c.board));
        const std::string file = (dir / ("strike" + std::to_string(c.days) + ".poko")).string();
        ASSERT_EQ(pokosim("--seed 1 --days " + std::to_string(c.days) + " --save " + file), 0);
        SavedWorld pokosimSaved;
        ASSERT_TRUE(readWorldFile(file, pokosimSaved).ok());
        ASSERT_EQ(pokosimSaved.strike.Frame, c.frame);
        if (!board()) {
            open(static_cast<int>(c.board));
        } else if (board()->boardSize() != c.board) {
            trigger(c.board == BoardSize::Mini ? "mnuSizeItem1" : "mnuSizeItem0");
        }
        ASSERT_EQ(board()->boardSize(), c.board);

        openFile(QString::fromStdString(file));
        ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
        EXPECT_EQ(s.DayCount, c.days);
        EXPECT_EQ(run(), RunState::Paused);
        EXPECT_EQ(button()->text(), QStringLiteral("Start"));
        // Saved again before time starts, it is the same file.
        saveAs("again.poko");
        EXPECT_TRUE(bytes("again.poko") == slurp(file));

        clickButton();
        EXPECT_EQ(run(), RunState::Striking);
        EXPECT_NE(game->meteor(), nullptr);
        EXPECT_EQ(game->session().strikeFalling(), c.frame == 2)
            << "the flight, when still to come";
        int impacts = 0;
        while (game->session().striking()) {
            const int before = s.DayCount;
            game->tick();
            impacts += s.DayCount != before;
        }
        EXPECT_EQ(impacts, 4 - c.frame) << "the impact steps still to come";
        EXPECT_EQ(s.DayCount, 325);
        EXPECT_EQ(s.GrassGrowth, 0) << "the crater is blasted";
        EXPECT_EQ(run(), RunState::Running);
        while (s.DayCount < until) game->tick();
        clickButton();
        saveAs("game.poko");
        ASSERT_EQ(pokosim("--load " + file + " --days " + std::to_string(until - c.days) +
                          " --save " + (dir / "pokosim.poko").string()),
                  0);
        EXPECT_TRUE(bytes("game.poko") == bytes("pokosim.poko"));
        QCoreApplication::processEvents();
    }
}

TEST_F(GameSaveTest, NoSaveWhileAStrikeHoldsInputBack) {
    open(0);
    placeThirty();
    clickButton();
    game->session().meteoStart(s);
    ASSERT_NE(game->meteor(), nullptr);
    const int beeps = services.beeps;
    saveAs("strike.poko");
    EXPECT_FALSE(fs::exists(dir / "strike.poko"));
    EXPECT_EQ(services.beeps, beeps + 1);
    game->session().cancelStrike();
}

// The platform's own dialogs, in a home folder of the test's making.
class FileDialogTest : public ::testing::Test {
  protected:
    FileDialogTest()
        : home(fs::temp_directory_path() / ("file_dialog_" + std::to_string(::getpid()))),
          oldHome(qgetenv("HOME")),
          oldConfig(qgetenv("XDG_CONFIG_HOME")) {
        fs::create_directories(home);
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));
    }
    ~FileDialogTest() override {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        fs::remove_all(home);
    }

    struct Seen {
        std::string folder;
        QString name;
    };
    // Shows a dialog, notes where it starts and what name it proposes, then answers it with
    // `choose` (a file in the home folder) or cancels when that is empty.
    Seen answer(const std::function<QString()>& show, const QString& choose, QString* chosen) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (dialog = qobject_cast<QFileDialog*>(
                                QApplication::activeModalWidget())) != nullptr;
                }))
                return;
            seen.folder = dialog->directory().absolutePath().toStdString();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seen.name = edit->text();
            if (choose.isEmpty()) {
                dialog->reject();
            } else {
                const QFileInfo file(QString::fromStdString(at(home)) + QLatin1Char('/') + choose);
                dialog->setDirectory(file.absolutePath());
                dialog->selectFile(file.fileName());
                static_cast<QDialog*>(dialog)->accept();  // as the Save button does
            }
        });
        *chosen = show();
        return seen;
    }
    std::string at(const fs::path& p) const { return p.string(); }

    fs::path home;
    QByteArray oldHome, oldConfig;
};

TEST_F(FileDialogTest, StartsInDocumentsOrHomeAndThenWhereTheLastFileWas) {
    PlatformWorldFileDialogs dialogs;
    QString chosen;
    const auto save = [&] { return dialogs.fileToSave(nullptr, WorldFiles::proposedName(1234)); };
    const auto load = [&] { return dialogs.fileToOpen(nullptr); };

    // No documents folder: home, and none is made; the name proposed says the day.
    Seen seen = answer(save, {}, &chosen);
    EXPECT_EQ(seen.folder, at(home));
    EXPECT_EQ(seen.name.toStdString(), "1234日目.poko");
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(fs::exists(home / "Documents"));

    fs::create_directories(home / "Documents");
    fs::create_directories(home / "worlds");
    seen = answer(load, {}, &chosen);
    EXPECT_EQ(seen.folder, at(home / "Documents"));
    EXPECT_TRUE(seen.name.isEmpty()) << "an open dialog proposes no name";
    // Cancelled dialogs leave the start where it was; a file saved in another folder moves it.
    seen = answer(save, QStringLiteral("worlds/mine.poko"), &chosen);
    EXPECT_EQ(chosen.toStdString(), at(home / "worlds" / "mine.poko"));
    seen = answer(load, {}, &chosen);
    EXPECT_EQ(seen.folder, at(home / "worlds"));
    // A remembered folder that has gone: the documents folder again.
    fs::remove_all(home / "worlds");
    seen = answer(load, {}, &chosen);
    EXPECT_EQ(seen.folder, at(home / "Documents"));
}

// The dialog's list of files: sizes and dates in the words of the windows' language, whatever
// the system's, and every column after the name as wide as what it holds.
TEST_F(FileDialogTest, TheListSpeaksTheWindowsLanguageAndShowsItsColumnsWhole) {
    const fs::path folder = home / "worlds";
    fs::create_directories(folder);
    std::ofstream(folder / "1234日目.poko", std::ios::binary) << std::string(11576, 'x');
    const QString file = QString::fromStdString((folder / "1234日目.poko").string());
    const struct {
        Language language;
        QLocale locale;
    } cases[] = {
        {Language::Japanese, QLocale(QLocale::Japanese, QLocale::Japan)},
        {Language::English, QLocale(QLocale::English, QLocale::UnitedStates)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        ASSERT_EQ(useLanguage(c.language), QString());
        PlatformWorldFileDialogs dialogs;
        const QString date =
            c.locale.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
        const QString size = c.locale.formattedDataSize(11576);
        QStringList shown;
        bool whole = false;
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            QTreeView* list = nullptr;
            QModelIndex row;
            // The list fills as the folder is read; the date comes with the file's details.
            const bool listed = QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog) return false;
                dialog->setDirectory(QString::fromStdString(folder.string()));
                list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                if (!list || !list->model()) return false;
                const QModelIndex root = list->rootIndex();
                for (int r = 0; r < list->model()->rowCount(root); ++r) {
                    const QModelIndex name = list->model()->index(r, 0, root);
                    if (name.data().toString() == QFileInfo(file).fileName()) row = name;
                }
                return row.isValid() && !row.siblingAtColumn(3).data().toString().isEmpty();
            });
            if (listed) {
                QApplication::processEvents();
                whole = true;
                for (int column = 1; column <= 3; ++column) {
                    const QModelIndex cell = row.siblingAtColumn(column);
                    shown << cell.data().toString();
                    // What the column's cells need: their text and the margins round it.
                    const int needs =
                        static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column);
                    whole = whole && needs > 0 && list->columnWidth(column) >= needs &&
                            list->columnWidth(column) >=
                                list->fontMetrics().horizontalAdvance(cell.data().toString());
                }
            }
            if (dialog) dialog->reject();
        });
        dialogs.fileToOpen(nullptr);
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[0], size);
        EXPECT_EQ(shown[2], date);
        EXPECT_TRUE(whole) << shown.join(QStringLiteral(" | ")).toStdString();
    }
    ASSERT_EQ(useLanguage(Language::Japanese), QString());
}

}  // namespace
}  // namespace poko::test
