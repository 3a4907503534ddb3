// The field repainted cell by cell from the board's record: after every day it must show
// exactly what repainting every cell shows, whatever else drew on it in between, and a quiet
// day must repaint little of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/game.h"
#include "app/worldfiles.h"
#include "play/headless.h"
#include "sim/world.h"
#include "tests/recording_services.h"
#include "ui/assets.h"

namespace poko::test {
namespace {

namespace fs = std::filesystem;

// One game of the two.
struct Player {
    explicit Player(bool redrawAll)
        : redrawAll(redrawAll),
          // Strikes come only when the test starts them, and play without pauses.
          game(std::make_unique<Game>(Assets::get(), services, StrikeTiming{0.0, 1})),
          s(game->world()) {
        s.rng.useSeed(7);
        condDefault(s);
        mtrReset(s);
        s.MeteorOn = 0;
    }
    BoardWindow* board() const { return game->board(); }
    Surface& field() const { return *board()->controls().field; }
    // Every board this game opens draws the way it was told to; its own timer never runs a
    // day by itself (the test runs them).
    void adopt() {
        board()->setRedrawAll(redrawAll);
        game->session().setStepInterval(1000000);
    }

    bool redrawAll;
    RecordingServices services;
    std::unique_ptr<Game> game;
    WorldState& s;
};

class RepaintTest : public ::testing::TestWithParam<int> {
  protected:
    RepaintTest()
        : dir(fs::temp_directory_path() /
              ("repaint_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()))) {
        fs::create_directories(dir);
    }
    ~RepaintTest() override {
        players[0].reset();
        players[1].reset();
        QApplication::processEvents();
        fs::remove_all(dir);
    }

    // The same action on both games: the incremental one first, then the reference.
    template <typename Action>
    void both(Action action) {
        for (auto& p : players) action(*p);
    }
    Player& inc() { return *players[0]; }
    Player& ref() { return *players[1]; }

    void open(int mode) {
        both([mode](Player& p) {
            p.game->openBoard(static_cast<BoardSize>(mode));
            p.adopt();
        });
    }
    // Places up to `count` turtles through the board's mouse handlers, the cursor passing over
    // other cells first, with turtles on the last column and the last row.
    void place(int count) {
        const QPoint cells[] = {{34, 0},  {34, 24}, {0, 24},  {33, 24}, {34, 12}, {17, 24},
                                {34, 23}, {1, 1},   {20, 10}, {5, 20},  {30, 3},  {12, 12}};
        both([&](Player& p) {
            BoardWindow* b = p.board();
            const int c = b->cell();
            for (int i = 0; i < count; ++i) {
                const QPoint at =
                    i < std::ssize(cells) ? cells[i] : QPoint(2 + (i * 3) % 31, 2 + (i / 10) * 7);
                b->chooseKind(1 + i % 3);
                b->matrixMove({(at.x() + 1) % 35 * c + 1, at.y() * c + 1});
                b->matrixMove({at.x() * c + 1, at.y() * c + 1});
                b->matrixPress({at.x() * c + 1, at.y() * c + 1});
            }
        });
    }
    void start() {
        both([](Player& p) {
            if (p.game->session().run() != RunState::Running) p.board()->command1Click();
        });
    }
    // Runs the days one by one on both games, comparing the fields after each.
    void days(int n, const char* stage) {
        for (int d = 0; d < n; ++d) {
            both([](Player& p) { p.game->tick(); });
            if (!sameField(stage)) return;
        }
    }
    bool sameField(const char* stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(inc().s.DayCount, ref().s.DayCount);
        const QImage& a = inc().field().image();
        const QImage& b = ref().field().image();
        EXPECT_EQ(a.size(), b.size());
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    ADD_FAILURE() << "day " << inc().s.DayCount << ": pixel " << x << "," << y
                                  << " is " << std::hex << a.pixel(x, y) << ", repainting every"
                                  << " cell gives " << b.pixel(x, y);
                    return false;
                }
        return true;
    }
    void strike() {
        both([](Player& p) { p.game->session().meteoStart(p.s); });
        QElapsedTimer clock;
        clock.start();
        while ((inc().game->meteor() || ref().game->meteor()) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(inc().game->meteor(), nullptr);
        ASSERT_EQ(ref().game->meteor(), nullptr);
        sameField("after the strike");
    }

    fs::path dir;
    std::unique_ptr<Player> players[2] = {std::make_unique<Player>(false),
                                          std::make_unique<Player>(true)};
};

TEST_P(RepaintTest, EveryDayShowsWhatRepaintingEveryCellShows) {
    const int mode = GetParam();
    open(mode);
    place(30);
    ASSERT_TRUE(sameField("placed"));
    start();
    // The first days the grass grows nearly everywhere; later little changes.
    days(160, "first run");
    strike();
    days(40, "after a strike");

    // Saved now, opened again after a new game.
    SavedWorld saved;
    saved.world = inc().s;
    const QString file = QString::fromStdString((dir / "mid.poko").string());
    ASSERT_EQ(WorldFiles::write(file, saved), QString());

    // A new game, twelve turtles, then the re-place button clears the field for thirty.
    both([](Player& p) { p.game->newGame(p.board()); });
    place(12);
    ASSERT_TRUE(sameField("placed again"));
    both([](Player& p) { p.board()->command1Click(); });
    ASSERT_EQ(inc().game->session().run(), RunState::Placing);
    place(30);
    start();
    days(30, "after a re-place");

    // The other board takes the run over, then this one again, each made anew.
    both([mode](Player& p) {
        p.game->chooseSize(p.board(), static_cast<BoardSize>(1 - mode));
        p.adopt();
    });
    days(30, "on the other board");
    both([mode](Player& p) {
        p.game->chooseSize(p.board(), static_cast<BoardSize>(mode));
        p.adopt();
    });
    start();
    days(30, "back on the first board");

    both([&file](Player& p) { EXPECT_EQ(p.game->openWorldFile(file), QString()); });
    ASSERT_TRUE(sameField("opened"));
    start();
    days(30, "after opening a saved world");
}

TEST_P(RepaintTest, AQuietDayRepaintsFewPixels) {
    open(GetParam());
    // Full grass and three turtles: a day changes a few cells around them.
    auto quiet = std::make_unique<WorldState>(inc().s);
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) quiet->Grass(x, y) = 235;
    quiet->World(5, 5) = cell::adult(1);
    quiet->World(20, 12) = cell::adult(2);
    quiet->World(30, 20) = cell::adult(3);
    HeadlessHost host;
    mtrCensus(*quiet, host);
    SavedWorld saved;
    saved.world = *quiet;
    const QString file = QString::fromStdString((dir / "quiet.poko").string());
    ASSERT_EQ(WorldFiles::write(file, saved), QString());
    Player& p = inc();
    ASSERT_EQ(p.game->openWorldFile(file).toStdString(), "");
    p.board()->command1Click();
    QCoreApplication::processEvents();  // the repaint of the opened world
    Surface& field = p.field();
    for (int day = 0; day < 5; ++day) {
        p.game->tick();
        QCoreApplication::processEvents();
        qint64 area = 0;
        for (const QRect& r : field.lastUpdate()) area += qint64(r.width()) * r.height();
        EXPECT_GT(area, 0) << "day " << day;
        EXPECT_LT(area, qint64(field.width()) * field.height() / 10) << "day " << day;
        EXPECT_TRUE(field.rect().contains(field.lastUpdate().boundingRect()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothBoards, RepaintTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Mini" : "Standard"; });

}  // namespace
}  // namespace poko::test
