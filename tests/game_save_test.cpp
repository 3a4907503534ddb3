// Saving and opening worlds in the game: exact continuation to and from pokosim, across the
// two boards, and every refusal leaving the game as it was.
#include <QAction>
#include <QLabel>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/worldfiles.h"
#include "tests/gui_fixture.h"

namespace poko::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Answers the game's file questions with the names a test sets.
class ScriptedDialogs : public WorldFileDialogs {
  public:
    QString fileToOpen(QWidget*) override { return openName; }
    QString fileToSave(QWidget*) override { return saveName; }

    QString openName, saveName;
};

class GameSaveTest : public GameTest {
  protected:
    GameSaveTest()
        : dir(fs::temp_directory_path() /
              ("game_save_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(dir);
        game->setFileDialogs(&dialogs);
    }
    ~GameSaveTest() override { fs::remove_all(dir); }

    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    void trigger(const char* action) {
        board()->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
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

    ScriptedDialogs dialogs;
    fs::path dir;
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
        const QString error = fresh.openFromCommandLine(line);
        EXPECT_EQ(error.isEmpty(), c.opens) << error.toStdString();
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
        {path("text.poko"), "not a saved world"},
        {path("short.poko"), "truncated"},
        {path("missing.poko"), "cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        services.messages.clear();
        openFile(c.file);
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_TRUE(services.messages[0].contains(c.file)) << services.messages[0].toStdString();
        EXPECT_TRUE(services.messages[0].contains(QLatin1String(c.reason)))
            << services.messages[0].toStdString();
        EXPECT_TRUE(encodeWorld(SavedWorld{s, false, {}}) == before);
        EXPECT_EQ(button()->text(), QStringLiteral("Start"));
    }

    services.messages.clear();
    dialogs.saveName = path("no/such/folder/w.poko");
    trigger("mnuFileSave");
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].contains(dialogs.saveName));

    // Cancelling either dialog does nothing at all.
    services.messages.clear();
    dialogs.openName.clear();
    dialogs.saveName.clear();
    trigger("mnuFileOpen");
    trigger("mnuFileSave");
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_TRUE(encodeWorld(SavedWorld{s, false, {}}) == before);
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

}  // namespace
}  // namespace poko::test
